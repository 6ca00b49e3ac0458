/*
 * Decides which cues sound by counting each cue's unfinished voices on the game's clock, and hands
 * those let through to the backend's hooks. SetClock must run before a step's cues, since voice
 * ends, rising pitch and the record use its time or frame. A refused cue takes no voice and leaves
 * no record.
 */
#include "platform/Sound.h"

#include <algorithm>

namespace mm {

void Sound::Define(std::string name, double length, int voices) {
    // Defining a name again forgets its sounding voices and its rising step.
    shapes[std::move(name)] = Shape{length, std::max(1, voices), {}};
}

bool Sound::Play(std::string_view cue, int pitch) {
    if (!soundOn || paused)
        return false;
    auto it = shapes.find(cue);
    if (it == shapes.end())
        return false;
    Shape& shape = it->second;
    std::erase_if(shape.ends, [&](double end) { return end <= time; });
    if (static_cast<int>(shape.ends.size()) >= shape.voices)
        return false;
    shape.ends.push_back(time + shape.length);
    // At 20000 entries the oldest 10000 go at once, so the costly shift is rare.
    if (played.size() == kMaxRecorded)
        played.erase(played.begin(), played.begin() + kMaxRecorded / 2);
    played.push_back({it->first, frame, pitch});
    DoPlay(it->first, pitch);
    return true;
}

bool Sound::PlayRising(std::string_view cue, double gap, int steps) {
    auto it = shapes.find(cue);
    if (it == shapes.end())
        return false;
    Shape& shape = it->second;
    // With gap 0.5 and steps 3, asks at 0, 0.4, 0.8 and 1.2 give steps 0, 1, 2, 2. The step moves
    // on even when Play then refuses the cue.
    shape.step = time - shape.lastAsked <= gap ? std::min(shape.step + 1, steps - 1) : 0;
    shape.lastAsked = time;
    return Play(cue, shape.step);
}

void Sound::SetMusic(std::string loop) {
    music = std::move(loop);
    // The name is kept while music is off, so SetMusicOn can start it later.
    DoMusic(musicOn ? music : std::string());
}

void Sound::SetMusicOn(bool on) {
    if (on == musicOn)
        return;
    musicOn = on;
    DoMusic(musicOn ? music : std::string());
}

void Sound::SetPaused(bool p) {
    if (p == paused)
        return;
    paused = p;
    DoPause(paused);
}

void Sound::TakeOver(const Sound& earlier) {
    shapes = earlier.shapes;
    played = earlier.played;
    music = earlier.music;
    soundOn = earlier.soundOn;
    musicOn = earlier.musicOn;
    paused = earlier.paused;
    frame = earlier.frame;
    time = earlier.time;
    DoMusic(musicOn ? music : std::string());
    if (paused)
        DoPause(true);
}

void Sound::SetClock(int64_t f, double t) {
    frame = f;
    time = t;
}

}  // namespace mm
