// Sounds made in code: tones, filtered noise and their envelopes mixed into one mono buffer. Every
// sound of the game is drawn with these, so nothing needs to be recorded, stored or fetched.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace mm {

class Synth {
public:
    enum class Wave { Sine, Triangle, Square, Saw };

    // A rise over `attack` seconds, then a fall to a thousandth over `release` seconds; the end
    // is always faded so nothing clicks.
    struct Envelope {
        double attack = 0.005;
        double release = 0.2;
    };

    Synth(int rate, double length);

    // A tone from `from` Hz gliding to `to` Hz, from `at` for `length` seconds.
    void Tone(double at, double length, double from, double to, float gain, Wave wave, Envelope envelope);
    // Noise through a band from `low` to `high` Hz, both gliding by `glide` (2 doubles them) over its length.
    void Noise(double at, double length, double low, double high, float gain, Envelope envelope,
               double glide = 1);
    // A slow swell of the whole buffer's loudness between `floor` and 1, `rate` times a second.
    void Tremolo(double at, double length, double rate, float floor);

    int Rate() const { return rate; }
    const std::vector<float>& Samples() const { return samples; }
    // The samples moved out, leaving none.
    std::vector<float> TakeSamples() { return std::move(samples); }

private:
    class Shape;

    int rate;
    std::vector<float> samples;
    uint32_t noiseState = 0x1234567u;
};

}  // namespace mm
