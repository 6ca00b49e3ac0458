// The game's sounds: each cue's name, how long it plays, how many may sound at once, and how it is
// drawn with the synthesizer; and the meadow's music loop. Nothing here is recorded or downloaded.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/SoundCues.h"
#include "platform/Synth.h"

namespace mm {

class Sound;

class SoundBank {
public:
    static constexpr double kMusicLength = 24;

    // Tells `sound` every cue's length and voices (cheap: nothing is drawn).
    static void Define(Sound& sound);
    // Every cue at every pitch step the bank draws.
    static std::vector<std::pair<std::string, int>> Cues();
    // `cue` at pitch step `pitch`, drawn at `rate` samples a second; empty when the bank has no such.
    static std::vector<float> DrawCue(std::string_view cue, int pitch, int rate);

    // The music, kMusicLength seconds that loop without a seam, drawn a few notes at a step so that
    // no frame waits for all of it; the same samples, to the bit, as drawn at once.
    class MusicDrawing {
    public:
        explicit MusicDrawing(int rate);
        // Draws the next notes; true once every note is in.
        bool Step();
        // The loop, once Step has said it is whole; once.
        std::vector<float> Take();

    private:
        struct Note {
            double at, length;
            int semitones;
            float gain;
            Synth::Wave wave;
            Synth::Envelope envelope;
        };
        static std::vector<Note> Notes();
        std::vector<Note> notes;  // in the order they are added up: a sample's sum depends on it
        Synth synth;
        size_t next = 0;
    };
};

}  // namespace mm
