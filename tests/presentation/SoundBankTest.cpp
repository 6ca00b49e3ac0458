// The game's sounds as the bank draws them: every cue at every step it lists, and the music loop.
#include "presentation/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mm {
namespace {

constexpr int kRate = 44100;

// Root mean square of the samples, with 0 for an empty clip, so a cue that was not drawn fails the
// loudness check just as a silent one does.
double Loudness(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(SoundBank, EveryCueItListsIsDrawnAndNoOther) {
    for (const auto& [cue, pitch] : SoundBank::Cues())
        EXPECT_GT(Loudness(SoundBank::DrawCue(cue, pitch, kRate)), 0.001) << cue << " at step " << pitch;
    EXPECT_TRUE(SoundBank::DrawCue("NoSuchCue", 0, kRate).empty());
    EXPECT_TRUE(SoundBank::DrawCue(std::string(cues::kFootstep), 1, kRate).empty()) << "a step it lacks";
    EXPECT_TRUE(SoundBank::DrawCue(std::string(cues::kFootstep), -1, kRate).empty());
}

TEST(SoundBank, TheMusicDrawnAFewNotesAStepIsOneWholeLoop) {
    SoundBank::MusicDrawing music(kRate);
    // Starts at 1 to count the call that finishes: the loop body runs only after an unfinished
    // step, so the 99th of those fails the test instead of hanging it.
    int steps = 1;
    while (!music.Step())
        ASSERT_LT(++steps, 100) << "the music never ends";
    EXPECT_GT(steps, 8) << "drawn over several frames";
    // Taken only once a step has reported the end, so the length below is that of the finished
    // loop.
    const std::vector<float> loop = music.Take();
    ASSERT_EQ(loop.size(), static_cast<size_t>(SoundBank::kMusicLength * kRate));
    EXPECT_GT(Loudness(loop), 0.01);
}

}  // namespace
}  // namespace mm
