// Named sound cues and one music loop, following the player's settings. The base keeps the voices
// and records every cue it lets through (the frame and the pitch step), so a headless run lists
// exactly what a windowed one plays; a backend derives from it and makes the sound.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mm {

struct SoundCue {
    std::string name;
    int64_t frame;
    int pitch;
};

class Sound {
public:
    virtual ~Sound() = default;

    // A cue the game may ask for: how long one plays and how many may sound at once.
    void Define(std::string name, double length, int voices);
    // Plays `cue` at pitch step `pitch` (0 is its own pitch); false when sound is off, the cue is
    // unknown, or all its voices are busy.
    bool Play(std::string_view cue, int pitch = 0);
    // Plays `cue` one pitch step above the last when asked for within `gap` seconds of it, up to
    // `steps` - 1; after a longer pause from its own pitch again.
    bool PlayRising(std::string_view cue, double gap, int steps);
    // The loop that plays while music is on; empty for none.
    void SetMusic(std::string loop);
    const std::string& Music() const { return music; }

    void SetSoundOn(bool on) { soundOn = on; }
    void SetMusicOn(bool on);
    bool SoundOn() const { return soundOn; }
    bool MusicOn() const { return musicOn; }
    // While put away every voice and the music hold where they are.
    void SetPaused(bool paused);
    bool Paused() const { return paused; }

    // True while the device still plays an effect asked for (the music aside); never headless.
    virtual bool Sounding() const { return false; }

    // The game's frame and time, given before each step: voices end on the game's clock.
    void SetClock(int64_t frame, double time);
    // What was let through, oldest first (the newest kMaxRecorded).
    const std::vector<SoundCue>& Played() const { return played; }
    // Goes on from where `earlier` is (a device opened after the start): its cues, the voices
    // still sounding, what was let through, the music and the switches, all as if it had been this one.
    void TakeOver(const Sound& earlier);
    static constexpr size_t kMaxRecorded = 20000;

protected:
    virtual void DoPlay(const std::string& /*cue*/, int /*pitch*/) {}
    virtual void DoMusic(const std::string& /*loop*/) {}  // empty: stop
    virtual void DoPause(bool /*paused*/) {}

private:
    struct Shape {
        double length;
        int voices;
        std::vector<double> ends;  // when each sounding voice ends
        double lastAsked = -1e9;   // for the rising pitch
        int step = 0;
    };
    std::map<std::string, Shape, std::less<>> shapes;
    std::vector<SoundCue> played;
    std::string music;
    bool soundOn = true, musicOn = true, paused = false;
    int64_t frame = 0;
    double time = 0;
};

}  // namespace mm
