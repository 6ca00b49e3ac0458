// Sound through the audio device: each cue's clips and the music loop in one mixer, music on a
// channel of its own. Opened beside the window; without a device the game is silent, not broken.
#pragma once

#include <functional>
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
    // Draws the clip of a cue at a pitch step, mono at Rate(); empty when there is no such.
    using ClipSource = std::function<std::vector<float>(const std::string& cue, int pitch)>;
    // Where the cues' clips come from: each is drawn when it is first asked for, unless DrawAhead
    // has drawn it before; `ahead` lists them in the order DrawAhead takes them.
    void SetClipSource(ClipSource source, std::vector<std::pair<std::string, int>> ahead);
    // Draws the next clip of the list not drawn yet; false once every one is.
    bool DrawAhead();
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
    Clip* ClipOf(const std::string& cue, int pitch);

    int rate, channels;
    std::vector<std::unique_ptr<Clip>> clips;
    std::map<std::pair<std::string, int>, Clip*> cues;  // null for one the source has not
    ClipSource source;
    std::vector<std::pair<std::string, int>> ahead;
    size_t nextAhead = 0;
    std::map<std::string, Clip*> loops;
};

}  // namespace mm
