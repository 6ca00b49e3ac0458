// The game's sounds: each cue's name, how long it plays, how many may sound at once, and how it is
// drawn with the synthesizer; and the meadow's music loop. Nothing here is recorded or downloaded.
#pragma once

#include <string_view>
#include <vector>

#include "game/SoundCues.h"

namespace mm {

class Sound;

class SoundBank {
public:
    struct Clip {
        std::string_view cue;
        int pitch;
        std::vector<float> samples;
    };

    static constexpr double kMusicLength = 24;

    // Tells `sound` every cue's length and voices (cheap: nothing is drawn).
    static void Define(Sound& sound);
    // Every cue at every pitch step, drawn at `rate` samples a second.
    static std::vector<Clip> DrawCues(int rate);
    // The music, kMusicLength seconds that loop without a seam.
    static std::vector<float> DrawMusic(int rate);
};

}  // namespace mm
