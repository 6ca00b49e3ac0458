// The sound service's own rules: voices, the rising pitch, the switches and the pause.
#include "platform/Sound.h"

#include <gtest/gtest.h>

namespace mm {
namespace {

// Two calls at time 0 use up the limit of 2. The clock then moves to exactly 0.2, the length given
// to Define, so a voice counts as ended at that very moment and not after it.
TEST(Sound, AVoiceLimitHoldsUntilAVoiceEnds) {
    Sound sound;
    sound.Define("Ping", 0.2, 2);
    sound.SetClock(1, 0);
    EXPECT_TRUE(sound.Play("Ping"));
    EXPECT_TRUE(sound.Play("Ping"));
    EXPECT_FALSE(sound.Play("Ping")) << "a third voice";
    EXPECT_FALSE(sound.Play("Missing")) << "an unknown cue";
    sound.SetClock(12, 0.2);
    EXPECT_TRUE(sound.Play("Ping")) << "the first two have ended";
    // Refused calls leave no entry, so five calls give three; the assertion guards the index
    // below.
    ASSERT_EQ(sound.Played().size(), 3u);
    EXPECT_EQ(sound.Played()[2].frame, 12);
}

TEST(Sound, ThePitchRisesThroughABurstAndStartsAgainAfterAPause) {
    Sound sound;
    sound.Define("Coin", 0.01, 1);
    struct Case {
        double time;
        int pitch;
    };
    // A gap of 0.1 raises the pitch by one. At 0.35 it stays at 3, the highest of four pitches
    // counted from 0, and the gap of 1.65 before time 2 starts again at 0.
    const Case cases[] = {{0, 0}, {0.1, 1}, {0.2, 2}, {0.3, 3}, {0.35, 3}, {2, 0}, {2.1, 1}};
    for (const Case& c : cases) {
        sound.SetClock(0, c.time);
        sound.PlayRising("Coin", 0.3, 4);
        EXPECT_EQ(sound.Played().back().pitch, c.pitch) << "at " << c.time;
    }
}

TEST(Sound, SwitchedOffOrPausedNothingIsLetThrough) {
    Sound sound;
    sound.Define("Pop", 0.1, 4);
    sound.SetMusic("Tune");
    EXPECT_EQ(sound.Music(), "Tune");
    sound.SetSoundOn(false);
    EXPECT_FALSE(sound.Play("Pop"));
    sound.SetSoundOn(true);
    sound.SetPaused(true);
    EXPECT_FALSE(sound.Play("Pop"));
    sound.SetPaused(false);
    EXPECT_TRUE(sound.Play("Pop"));
    sound.SetMusicOn(false);
    EXPECT_FALSE(sound.MusicOn());
    EXPECT_EQ(sound.Played().size(), 1u);
}

}  // namespace
}  // namespace mm
