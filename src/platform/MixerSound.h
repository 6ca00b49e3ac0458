// Sound through the audio device: each cue's clips and the music loop in one mixer, music on a
// channel of its own. Opened beside the window; without a device the game is silent, not broken.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Sound.h"

struct Mix_Chunk;

namespace mm {

class Log;

class MixerSound : public Sound {
public:
    // Empty, with one line in `log`, when there is no audio device or it refuses to open.
    static std::unique_ptr<MixerSound> Open(Log& log);
    ~MixerSound() override;

    int Rate() const { return rate; }
    // Clips are mono at Rate(); a cue asked for before its clip is added stays silent.
    void AddClip(std::string cue, int pitch, const std::vector<float>& samples);
    void AddLoop(std::string loop, const std::vector<float>& samples);
    bool Sounding() const override;

protected:
    void DoPlay(const std::string& cue, int pitch) override;
    void DoMusic(const std::string& loop) override;
    void DoPause(bool paused) override;

private:
    MixerSound(int rate, int channels);
    struct Clip;
    Clip& Make(const std::vector<float>& samples);

    int rate, channels;
    std::vector<std::unique_ptr<Clip>> clips;
    std::map<std::pair<std::string, int>, Clip*> cues;
    std::map<std::string, Clip*> loops;
};

}  // namespace mm
