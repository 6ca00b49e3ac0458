// A played game recorded with --record and played back with --script: the same seed gives the
// same game, frame for frame; the bot's game too.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/GameProcess.h"

namespace mm::test {
namespace {

TEST(RecordBinary, ARecordedGamePlaysBackToTheSameState) {
    TempFolder dir;
    // Every kind of input: the stick, a drag on the joystick, a tap, a UI press, a resized screen.
    std::ofstream(dir.path / "play.txt")
        << "0 stick 0 1\n1.5 stick off\n"
           "2 press 270 300\n2.1 move 320 420\n2.6 move 200 480\n3.2 release\n"
           "3.3 button InGameUI/Buttons/Capture\n"
           "4 screen 720 1280\n4.2 press 360 200\n4.25 release\n"
           "5 stick -0.6 -0.8\n7 stick off\n";
    const auto recording = dir.path / "recorded.txt";
    const auto played = PlayOnSave(dir, "played",
                                   "--frames 600 --script '" + (dir.path / "play.txt").string() +
                                       "' --record '" + recording.string() + "'");
    std::ifstream in(recording);
    std::stringstream text;
    text << in.rdbuf();
    for (const char* verb : {" stick 0 1\n", " press 270 300\n", " move 320 420\n", " release\n",
                             " button InGameUI/Buttons/Capture\n", " screen 720 1280\n", " stick off\n"})
        EXPECT_NE(text.str().find(verb), std::string::npos) << verb << " in:\n" << text.str();

    const auto replayed = PlayOnSave(dir, "replayed", "--frames 600 --script '" + recording.string() + "'");
    EXPECT_GT(std::abs(played["player"][2].get<double>() - (-14.5)), 1.0) << "it walked";
    EXPECT_EQ(replayed, played);
}

// The bot's taps and stick, recorded, play back to the game it played: through the tutorial's first
// catch and sale.
TEST(RecordBinary, ARecordedBotGamePlaysBackToTheSameState) {
    TempFolder dir;
    const auto recording = dir.path / "bot.txt";
    auto played = PlayOnSave(dir, "bot", "--frames 3000 --bot --record '" + recording.string() + "'");
    ASSERT_TRUE(played.contains("bot")) << played.dump(1);
    played.erase("bot");
    EXPECT_GE(played["store"]["Coins"].get<int>() + played["store"]["Plot1"].get<int>(), 1)
        << "it caught and sold: " << played["store"].dump();
    const auto replayed = PlayOnSave(dir, "replayed", "--frames 3000 --script '" + recording.string() + "'");
    EXPECT_EQ(replayed, played);
}

TEST(RecordBinary, ARecordingThatCannotBeWrittenStopsBeforeTheFirstFrame) {
    TempFolder dir;
    auto run = RunGame("--headless --frames 5 --save '" + (dir.path / "save.db").string() + "' --record '" +
                       (dir.path / "no" / "such" / "folder.txt").string() + "'");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("--record: no folder " + (dir.path / "no" / "such").string()),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "save.db"));
}

}  // namespace
}  // namespace mm::test
