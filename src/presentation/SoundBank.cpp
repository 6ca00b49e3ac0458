#include "presentation/SoundBank.h"

#include <array>
#include <cmath>

#include "platform/Sound.h"
#include "platform/Synth.h"

namespace mm {

namespace {

using Wave = Synth::Wave;
using Envelope = Synth::Envelope;

double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

struct Recipe {
    std::string_view cue;
    double length;
    int voices;
    int pitches;
    void (*draw)(Synth&, double bend);  // bend: the pitch step as a frequency ratio
};

// Each one shaped for its moment, and no two alike.
const std::array<Recipe, 17> kRecipes{{
    // A soft thud on the grass.
    {cues::kFootstep, 0.09, 2, 1,
     [](Synth& s, double) {
         s.Noise(0, 0.09, 90, 400, 0.16f, {0.008, 0.05});
         s.Tone(0, 0.08, 140, 80, 0.2f, Wave::Sine, {0.006, 0.05});
     }},
    // Rustling leaves, in waves.
    {cues::kGrassShake, 0.6, 2, 1,
     [](Synth& s, double) {
         s.Noise(0, 0.6, 1800, 6000, 0.22f, {0.08, 0.6});
         s.Tremolo(0, 0.6, 9, 0.25f);
     }},
    // A pop and an upward squeak as the monster jumps out.
    {cues::kMonsterBurst, 0.35, 2, 1,
     [](Synth& s, double) {
         s.Noise(0, 0.08, 300, 3000, 0.5f, {0.002, 0.06});
         s.Tone(0.03, 0.3, 300, 1200, 0.3f, Wave::Triangle, {0.01, 0.25});
     }},
    // Two bright notes up: a ball is offered.
    {cues::kOffer, 0.4, 1, 1,
     [](Synth& s, double) {
         s.Tone(0, 0.2, Note(7), Note(7), 0.3f, Wave::Triangle, {0.005, 0.18});
         s.Tone(0.12, 0.28, Note(12), Note(12), 0.3f, Wave::Triangle, {0.005, 0.25});
     }},
    // A whoosh rising as the ball leaves the hand.
    {cues::kThrow, 0.35, 2, 1,
     [](Synth& s, double) {
         s.Noise(0, 0.35, 500, 1500, 0.6f, {0.12, 0.2}, 3.0);
     }},
    // A click and a quick rising sparkle: the ball opens.
    {cues::kBallOpen, 0.3, 2, 1,
     [](Synth& s, double) {
         s.Noise(0, 0.03, 2000, 8000, 0.5f, {0.001, 0.02});
         s.Tone(0.02, 0.28, 800, 2400, 0.22f, Wave::Sine, {0.01, 0.25});
     }},
    // "Gotcha!": a major arpeggio to the octave.
    {cues::kGotcha, 0.8, 1, 1,
     [](Synth& s, double) {
         const std::array<int, 4> steps{3, 7, 10, 15};  // C5 E5 G5 C6
         for (size_t i = 0; i < steps.size(); ++i)
             s.Tone(0.09 * static_cast<double>(i), 0.8 - 0.09 * static_cast<double>(i), Note(steps[i]),
                    Note(steps[i]), 0.16f, Wave::Square, {0.004, 0.35});
     }},
    // A slide down and away: the monster escapes.
    {cues::kEscape, 0.55, 1, 1,
     [](Synth& s, double) {
         s.Tone(0, 0.55, 700, 140, 0.25f, Wave::Saw, {0.01, 0.5});
         s.Tremolo(0, 0.55, 14, 0.4f);
     }},
    // A metallic ping, higher with each step.
    {cues::kCoinLand, 0.2, 6, cues::kCoinPitches,
     [](Synth& s, double bend) {
         s.Tone(0, 0.2, 1500 * bend, 1500 * bend, 0.2f, Wave::Sine, {0.001, 0.15});
         s.Tone(0, 0.12, 4140 * bend, 4140 * bend, 0.1f, Wave::Sine, {0.001, 0.06});
     }},
    // A tick as the balance counts up.
    {cues::kCoinCount, 0.04, 2, 1,
     [](Synth& s, double) {
         s.Tone(0, 0.04, 2600, 2600, 0.12f, Wave::Square, {0.001, 0.03});
     }},
    // Two blips and a bell: bought.
    {cues::kPurchase, 0.5, 1, 1,
     [](Synth& s, double) {
         s.Tone(0, 0.06, 1200, 1200, 0.18f, Wave::Square, {0.002, 0.05});
         s.Tone(0.08, 0.06, 1600, 1600, 0.18f, Wave::Square, {0.002, 0.05});
         s.Tone(0.16, 0.34, Note(24), Note(24), 0.25f, Wave::Sine, {0.002, 0.3});
     }},
    // A low wooden knock for each coin paid into a plot.
    {cues::kPlotPay, 0.12, 3, 1,
     [](Synth& s, double) {
         s.Tone(0, 0.12, 420, 300, 0.35f, Wave::Triangle, {0.001, 0.07});
         s.Noise(0, 0.03, 400, 2000, 0.2f, {0.001, 0.02});
     }},
    // A swelling fanfare: the plot opens.
    {cues::kPlotOpen, 1.2, 1, 1,
     [](Synth& s, double) {
         const std::array<int, 4> steps{-2, 3, 7, 10};  // G4 C5 E5 G5
         for (size_t i = 0; i < steps.size(); ++i)
             s.Tone(0.12 * static_cast<double>(i), 1.2 - 0.12 * static_cast<double>(i), Note(steps[i]),
                    Note(steps[i]), 0.13f, Wave::Triangle, {0.08, 0.9});
         s.Noise(0.4, 0.8, 3000, 9000, 0.08f, {0.2, 0.6});
     }},
    // A quick blip up as a panel opens, and down as it closes.
    {cues::kPopUpOpen, 0.14, 1, 1,
     [](Synth& s, double) {
         s.Tone(0, 0.14, 500, 1100, 0.22f, Wave::Sine, {0.005, 0.12});
     }},
    {cues::kPopUpClose, 0.14, 1, 1,
     [](Synth& s, double) {
         s.Tone(0, 0.14, 1000, 420, 0.22f, Wave::Sine, {0.005, 0.12});
     }},
    // A twinkle of high notes: a new kind for the book.
    {cues::kNewKind, 0.9, 1, 1,
     [](Synth& s, double) {
         const std::array<int, 7> steps{15, 19, 22, 27, 22, 27, 31};
         for (size_t i = 0; i < steps.size(); ++i)
             s.Tone(0.07 * static_cast<double>(i), 0.35, Note(steps[i]), Note(steps[i]), 0.12f, Wave::Sine,
                    {0.003, 0.3});
     }},
    // A soft bell: look over there.
    {cues::kArrowTarget, 0.5, 1, 1,
     [](Synth& s, double) {
         s.Tone(0, 0.5, Note(17), Note(17), 0.18f, Wave::Sine, {0.003, 0.45});
         s.Tone(0, 0.3, Note(17) * 2.01, Note(17) * 2.01, 0.05f, Wave::Sine, {0.003, 0.2});
     }},
}};

}  // namespace

void SoundBank::Define(Sound& sound) {
    for (const Recipe& r : kRecipes)
        sound.Define(std::string(r.cue), r.length, r.voices);
}

std::vector<std::pair<std::string, int>> SoundBank::Cues() {
    std::vector<std::pair<std::string, int>> all;
    for (const Recipe& r : kRecipes)
        for (int pitch = 0; pitch < r.pitches; ++pitch)
            all.emplace_back(r.cue, pitch);
    return all;
}

std::vector<float> SoundBank::DrawCue(std::string_view cue, int pitch, int rate) {
    for (const Recipe& r : kRecipes)
        if (r.cue == cue && pitch >= 0 && pitch < r.pitches) {
            Synth synth(rate, r.length);
            r.draw(synth, std::pow(2.0, pitch / 12.0));
            return synth.Samples();
        }
    return {};
}

namespace {

// 80 beats a minute, eight bars of four: C, Am, F, G, C, Em, F, G. A soft pad, a bass on the first
// and third beats, and a slow pentatonic tune; what rings past the end wraps to the start.
constexpr double kBeat = 0.75, kTail = 3;

// A long pad note takes about a millisecond to draw here, a few in a browser.
constexpr size_t kNotesPerStep = 2;

}  // namespace

std::vector<SoundBank::MusicDrawing::Note> SoundBank::MusicDrawing::Notes() {
    const std::array<std::array<int, 3>, 8> chords{{{-9, -5, -2},
                                                    {-12, -9, -5},
                                                    {-16, -12, -9},
                                                    {-14, -10, -7},
                                                    {-9, -5, -2},
                                                    {-10, -5, -2},
                                                    {-16, -12, -9},
                                                    {-14, -10, -7}}};
    // The tune, one entry a beat, in semitones from A4; 99 rests.
    constexpr int R = 99;
    const std::array<int, 32> tune{3, R, 7,  10, 12, R,  10, 7, 3, 5, 7, R, 5, 3, R, R,
                                   7, R, 10, 12, 15, 12, 10, R, 7, 5, 3, 5, 7, R, R, R};
    std::vector<Note> notes;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const double at = static_cast<double>(bar) * 4 * kBeat;
        for (int note : chords[bar])
            notes.push_back({at, 4 * kBeat + 0.6, note, 0.045f, Wave::Triangle, {0.6, 3.5}});
        for (int beat : {0, 2})
            notes.push_back({at + beat * kBeat, 1.4, chords[bar][0] - 12, 0.12f, Wave::Sine, {0.02, 1.3}});
    }
    for (size_t beat = 0; beat < tune.size(); ++beat)
        if (tune[beat] != R)
            notes.push_back(
                {static_cast<double>(beat) * kBeat, 1.2, tune[beat], 0.07f, Wave::Sine, {0.01, 1.0}});
    return notes;
}

SoundBank::MusicDrawing::MusicDrawing(int rate) : notes(Notes()), synth(rate, kMusicLength + kTail) {}

bool SoundBank::MusicDrawing::Step() {
    for (size_t end = std::min(notes.size(), next + kNotesPerStep); next < end; ++next) {
        const Note& n = notes[next];
        synth.Tone(n.at, n.length, mm::Note(n.semitones), mm::Note(n.semitones), n.gain, n.wave, n.envelope);
    }
    return next == notes.size();
}

std::vector<float> SoundBank::MusicDrawing::Take() {
    const auto loop = static_cast<size_t>(kMusicLength * synth.Rate());
    std::vector<float> music = synth.TakeSamples();
    for (size_t i = loop; i < music.size(); ++i)
        music[i - loop] += music[i];
    music.resize(loop);
    return music;
}

}  // namespace mm
