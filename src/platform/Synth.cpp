/*
 * Mixes sounds into a buffer whose length is fixed at construction. Tone and Noise take their
 * loudness from a Shape, one sample at a time, and add to what is already there, so parts may
 * overlap; whatever runs past the end is cut. Tremolo multiplies instead, so it affects only what
 * was mixed before it.
 */
#include "platform/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mm {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kEdgeFade = 0.004;  // seconds faded at either end of every part

float WaveAt(Synth::Wave wave, double phase) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Synth::Wave::Sine:
            return static_cast<float>(std::sin(kTwoPi * p));
        case Synth::Wave::Triangle:
            return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Synth::Wave::Square:
            return p < 0.5 ? 1.0f : -1.0f;
        case Synth::Wave::Saw:
            return static_cast<float>(2 * p - 1);
    }
    return 0;
}

// The coefficient of a one-pole filter with its corner at `hz`.
float Pole(double hz, int rate) {
    // The cap keeps the corner below half the sample rate; at 44100 it is 19845 Hz.
    return static_cast<float>(1 - std::exp(-kTwoPi * std::min(hz, rate * 0.45) / rate));
}
}  // namespace

Synth::Synth(int r, double length) : rate(r), samples(static_cast<size_t>(std::max(0.0, length) * r), 0.0f) {}

// The envelope's fall is a multiplication a sample, so long sounds (the music) stay cheap to draw.
class Synth::Shape {
public:
    Shape(Envelope e, double length, int rate)
        : attackSamples(std::max(1.0, e.attack * rate)),
          fall(std::exp(-6.9 / (std::max(1e-4, e.release) * rate))),
          edge(std::max(1.0, kEdgeFade * rate)),
          total(length * rate) {}
    float Next() {
        const double n = static_cast<double>(index++);
        double level = n < attackSamples ? n / attackSamples : (falling *= fall);
        // Ramps up from 0 and back down over `edge` samples, 192 at a rate of 48000. A part
        // shorter than both ramps never reaches full level.
        level *= std::clamp(std::min(n, total - n) / edge, 0.0, 1.0);
        return static_cast<float>(level);
    }

private:
    double attackSamples, fall, edge, total;
    double falling = 1;
    size_t index = 0;
};

void Synth::Tone(double at, double length, double from, double to, float gain, Wave wave, Envelope e) {
    const auto first = static_cast<size_t>(std::max(0.0, at) * rate);
    const auto count = static_cast<size_t>(length * rate);
    Shape shape(e, length, rate);
    // An equal ratio per sample: 200 to 800 Hz over two samples doubles twice. Both frequencies
    // must be above zero.
    const double glide = std::pow(to / from, 1.0 / std::max<size_t>(1, count));
    double phase = 0, hz = from;
    for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
        // Summing the phase keeps the wave continuous while the pitch moves.
        phase += hz / rate;
        hz *= glide;
        samples[first + i] += gain * shape.Next() * WaveAt(wave, phase);
    }
}

void Synth::Noise(double at, double length, double low, double high, float gain, Envelope e, double glide) {
    const auto first = static_cast<size_t>(std::max(0.0, at) * rate);
    const auto count = static_cast<size_t>(length * rate);
    Shape shape(e, length, rate);
    float lowPassed = 0, bandLow = 0;
    for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
        const double bend = std::pow(glide, static_cast<double>(i) / static_cast<double>(count));
        // The state carries over between calls, so a later noise continues the sequence instead of
        // repeating it.
        noiseState = noiseState * 1664525u + 1013904223u;
        const float white = static_cast<float>(noiseState >> 8) / static_cast<float>(1u << 23) - 1.0f;
        lowPassed += Pole(high * bend, rate) * (white - lowPassed);
        // Subtracting this slower filter from the first leaves the band between the two corners.
        bandLow += Pole(low * bend, rate) * (lowPassed - bandLow);
        samples[first + i] += gain * shape.Next() * (lowPassed - bandLow) * 3.0f;
    }
}

void Synth::Tremolo(double at, double length, double hz, float floor) {
    const auto first = static_cast<size_t>(std::max(0.0, at) * rate);
    const auto count = static_cast<size_t>(length * rate);
    for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
        // Starts at 0, so the part begins at `floor`; at 2 Hz it first reaches full loudness after
        // 0.25 seconds.
        const double swell = 0.5 - 0.5 * std::cos(kTwoPi * hz * static_cast<double>(i) / rate);
        samples[first + i] *= floor + (1 - floor) * static_cast<float>(swell);
    }
}

}  // namespace mm
