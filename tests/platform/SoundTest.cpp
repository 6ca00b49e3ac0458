// The sound service's own rules: voices, the rising pitch, the switches and the pause; and the
// mixer's clips, drawn when first asked for or ahead of it.
#include "platform/Sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "platform/Log.h"
#include "platform/MixerSound.h"

namespace mm {
namespace {

// A refused play leaves no entry in the record: of the five calls three are let through, so the
// last one is entry 2 and carries frame 12 from the clock set just before it.
TEST(Sound, AVoiceLimitHoldsUntilAVoiceEnds) {
    Sound sound;
    sound.Define("Ping", 0.2, 2);
    sound.SetClock(1, 0);
    EXPECT_TRUE(sound.Play("Ping"));
    EXPECT_TRUE(sound.Play("Ping"));
    EXPECT_FALSE(sound.Play("Ping")) << "a third voice";
    EXPECT_FALSE(sound.Play("Missing")) << "an unknown cue";
    // The clock stands exactly at the cue's length of 0.2 after the voices began at 0, so a voice
    // counts as ended at its end time, not only past it.
    sound.SetClock(12, 0.2);
    EXPECT_TRUE(sound.Play("Ping")) << "the first two have ended";
    ASSERT_EQ(sound.Played().size(), 3u);
    EXPECT_EQ(sound.Played()[2].frame, 12);
}

TEST(Sound, ThePitchRisesThroughABurstAndStartsAgainAfterAPause) {
    Sound sound;
    // The length of 0.01 is shorter than the closest two plays (0.05 apart), so the single voice
    // is free each time and the last record entry belongs to the play being checked.
    sound.Define("Coin", 0.01, 1);
    struct Case {
        double time;
        int pitch;
    };
    // The 0.3 window runs from the previous play, not from the burst's start: at 0.35 the pitch
    // holds at 3, the top of four steps, while the gap of 1.65 before 2 drops it to 0.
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

// A device opened after the start goes on as if it had been there all along.
TEST(Sound, ADeviceThatTakesOverKeepsTheVoicesTheRecordTheMusicAndTheSwitches) {
    // Records what reaches the device through the overridden hooks, in order, so the test can tell
    // a state handed over from a sound played again.
    struct Device : Sound {
        std::vector<std::string> calls;
        void DoPlay(const std::string& cue, int) override { calls.push_back("play " + cue); }
        void DoMusic(const std::string& loop) override { calls.push_back("music " + loop); }
        void DoPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    };
    Sound before;
    before.Define("Ping", 1, 1);
    before.SetMusic("Tune");
    // Ping lasts 1 and starts at 0.05, so its only voice is busy until 1.05, which the two clock
    // settings on the device fall before and upon.
    before.SetClock(3, 0.05);
    EXPECT_TRUE(before.Play("Ping"));
    before.SetPaused(true);

    Device device;
    device.TakeOver(before);
    // The voice still sounding is carried over without a play call; only the music and then the
    // pause reach the device.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"music Tune", "pause"}));
    ASSERT_EQ(device.Played().size(), 1u);
    EXPECT_EQ(device.Played()[0].frame, 3);
    // While paused every play is refused, so without resuming here the refusal below would not
    // prove that the voice was kept.
    device.SetPaused(false);
    device.SetClock(4, 0.5);
    EXPECT_FALSE(device.Play("Ping")) << "its one voice still sounds";
    device.SetClock(70, 1.05);
    EXPECT_TRUE(device.Play("Ping"));
    EXPECT_EQ(device.calls.back(), "play Ping");
}

// Through SDL's disk driver into nothing: a device that is always there.
TEST(MixerSound, AClipIsDrawnWhenFirstAskedForOrAheadOfItAndNeverTwice) {
    // SDL reads both variables when it opens its audio, so they must be set before the mixer is
    // opened.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    Log log;
    auto mixer = MixerSound::Open(log);
    ASSERT_TRUE(mixer) << (log.Lines().empty() ? "" : log.Lines().back().text);
    mixer->Define("Ping", 1, 4);
    // The clock never moves here and Pop is played four times, which a limit of four voices just
    // allows.
    mixer->Define("Pop", 1, 4);
    std::map<std::pair<std::string, int>, int> drawn;
    mixer->SetClipSource(
        [&](const std::string& cue, int pitch) {
            ++drawn[{cue, pitch}];
            // An empty clip is how the source says that a cue has no such step.
            return pitch <= 1 ? std::vector<float>(4410, 0.25f) : std::vector<float>{};
        },
        {{"Ping", 0}, {"Pop", 0}, {"Pop", 1}});
    EXPECT_TRUE(drawn.empty()) << "nothing drawn before it is needed";

    EXPECT_TRUE(mixer->Play("Pop"));
    EXPECT_TRUE(mixer->Sounding()) << "asked for before it was drawn ahead, and heard";
    EXPECT_TRUE(mixer->DrawAhead());  // Ping
    EXPECT_TRUE(mixer->DrawAhead());  // Pop at step 1; step 0 is drawn already
    EXPECT_FALSE(mixer->DrawAhead());
    EXPECT_TRUE(mixer->Play("Ping"));
    EXPECT_TRUE(mixer->Play("Pop", 1));
    // The empty result is remembered as well: two plays at step 7 ask the source for it only once.
    EXPECT_TRUE(mixer->Play("Pop", 7));  // no such step: the cue's own pitch
    EXPECT_TRUE(mixer->Play("Pop", 7));
    const std::map<std::pair<std::string, int>, int> once{
        {{"Ping", 0}, 1}, {{"Pop", 0}, 1}, {{"Pop", 1}, 1}, {{"Pop", 7}, 1}};
    EXPECT_EQ(drawn, once);
}

}  // namespace
}  // namespace mm
