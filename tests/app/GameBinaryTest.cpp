/*
 * Runs the built game as a separate process and checks what shows from outside: exit code, printed
 * output, the dumped state, the save and the screenshot. Each test builds a command line around
 * paths in a temporary folder, runs it to the end or stops it with a signal, then reads back the
 * files the game left. Exit code 0 means the run finished, and 2 means the options or the files
 * they name were refused before play.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "support/GameProcess.h"
#include "support/SaveFile.h"

namespace mm::test {
namespace {

TEST(GameBinary, AHeadlessRunDumpsItsStateAndExitsCleanly) {
    TempFolder dir;
    auto run = RunGame("--headless --frames 120 --seed 7 --save '" + (dir.path / "save.db").string() +
                       "' --dump-state '" + (dir.path / "state.json").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dir.path / "state.json");
    auto state = nlohmann::json::parse(in);
    EXPECT_EQ(state["frames"], 120);
    // The fixed step is a sixtieth of a second, so 120 frames make 2.0 s; the tolerance absorbs
    // the rounding of many added steps.
    EXPECT_NEAR(state["time"].get<double>(), 2.0, 1e-6);
    for (const char* key : {"store", "analytics", "log"})
        EXPECT_TRUE(state.contains(key)) << key;
}

TEST(GameBinary, BadInputStopsBeforeTheFirstFrameWithExitCodeTwo) {
    TempFolder dir;
    // The first line is a valid event, so the error has to carry the right line number:
    // "bad.txt:2", not 1.
    std::ofstream(dir.path / "bad.txt") << "0 stick 0 1\n1.5 jump\n";
    // Well formed, but its path matches no object in the scene, so script paths must be resolved
    // at load and not when the event falls due.
    std::ofstream(dir.path / "ghost.txt") << "1 button Nowhere/Button\n";
    std::ofstream(dir.path / "scene.json") << R"({"objects": [{"name": "Map", "layer": "Lava"}]})";
    std::ofstream(dir.path / "data.json") << R"({"type": "GameMegaDatabase", "monsterPrices": [1]})";
    // The same bad scene packed (`gzip -9n`), and the shipped packed scene with a byte of it changed.
    WriteBytes(dir.path / "packed.json.gz",
               std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xab\x56\xca\x4f\xca\x4a\x4d\x2e\x29\x56"
                           "\xb2\x52\x88\xae\x56\xca\x4b\xcc\x4d\x05\xb2\x94\x7c\x13\x0b\x94\x74\x14\x94\x72"
                           "\x12\x2b\x53\x8b\x40\x7c\x9f\xc4\xb2\x44\xa5\xda\xd8\x5a\x00\xa0\x26\x18\x4e\x2f"
                           "\x00\x00\x00",
                           63));
    std::string damaged = ReadBytes(DefaultScenePath());
    // Flips a single bit in the middle: the length and the start of the file stay as they were, so
    // the game still takes it for a packed scene and has to notice the damage while unpacking.
    damaged[damaged.size() / 2] ^= 0x10;
    WriteBytes(dir.path / "damaged.json.gz", damaged);
    const std::string save = (dir.path / "save.db").string();
    struct Case {
        std::string arguments;
        std::string message;
    };
    // The messages are fragments that begin at the file name, because the temporary folder before
    // it differs from run to run.
    const Case cases[] = {
        {"--script '" + (dir.path / "bad.txt").string() + "'", "bad.txt:2: unknown event \"jump\""},
        {"--script '" + (dir.path / "ghost.txt").string() + "'",
         "ghost.txt:1: no scene object at \"Nowhere/Button\""},
        {"--scene '" + (dir.path / "scene.json").string() + "'",
         "scene.json: /objects/0/layer: no layer named \"Lava\" in /layers"},
        {"--data '" + (dir.path / "data.json").string() + "'",
         "data.json: /monsterPrices: expected an array of 14 prices"},
        {"--scene '" + (dir.path / "none.json").string() + "'", "none.json: cannot open the file"},
        {"--scene '" + (dir.path / "packed.json.gz").string() + "'",
         "packed.json.gz: /objects/0/layer: no layer named \"Lava\" in /layers"},
        {"--scene '" + (dir.path / "damaged.json.gz").string() + "'",
         "damaged.json.gz: its packed data is damaged"},
        {"--frames lots", "--frames"},
        {"--unknown", "--unknown"},
        {"--capture-mode sideways", "--capture-mode: sideways not in {throw,timing,tapToFill}"},
    };
    for (const auto& c : cases) {
        auto run = RunGame("--headless --save '" + save + "' " + c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // All cases share this save path, so refused input must leave no save behind in any of
        // them.
        EXPECT_FALSE(std::filesystem::exists(save)) << c.arguments;
    }
}

TEST(GameBinary, TheSaveIsCreatedWithItsFolderOnTheFirstRun) {
    TempFolder dir;
    // Neither "data" nor "monster-meadow" exists yet, so the game has to create both levels.
    const auto save = dir.path / "data" / "monster-meadow" / "save.db";
    auto run = RunGame("--headless --frames 5 --save '" + save.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadSettings(save).at("Coins"), 0);  // the tutorial's starting state
    EXPECT_EQ(run.output, "");
}

TEST(GameBinary, AnUnreadableSaveIsMovedAsideAndANewGameStarts) {
    TempFolder dir;
    const auto save = dir.path / "save.db";
    // Plain text, not a database. The 9999 is there to tell the cases apart: Coins at 0 further
    // down shows that a new game started.
    const std::string bytes = "coins=9999\n";
    WriteBytes(save, bytes);
    auto run = RunGame("--headless --frames 5 --save '" + save.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("moved it to " + save.string() + ".corrupt-"), std::string::npos) << run.output;
    // Exactly one line is printed: the notice of the move, and no further warnings.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_EQ(ReadSettings(save).at("Coins"), 0);
    // The end of the moved file's name is not known here, so the folder is searched by prefix.
    // Comparing the bytes as well proves that the player's old file was kept unchanged.
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        kept += entry.path().filename().string().starts_with("save.db.corrupt-") &&
                ReadBytes(entry.path()) == bytes;
    EXPECT_EQ(kept, 1);
}

TEST(GameBinary, ASaveThatCannotBeKeptIsSaidAndTheGameStillRuns) {
    TempFolder dir;
    // A regular file stands where the save's folder should be, so creating that folder fails
    // whatever rights the test runs with.
    WriteBytes(dir.path / "meadow", "a file where a folder should be");
    auto run = RunGame("--headless --frames 5 --save '" + (dir.path / "meadow" / "save.db").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("progress will not be kept"), std::string::npos) << run.output;
}

TEST(GameBinary, ASavePathNamingAFolderStopsBeforeTheFirstFrame) {
    TempFolder dir;
    auto run = RunGame("--headless --frames 5 --save '" + dir.path.string() + "'");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("is a folder, not a save file"), std::string::npos) << run.output;
    // Still empty: the game neither wrote into the folder nor put anything beside its contents.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

// With no display the game draws through SDL's offscreen driver, so this runs without an X server.
TEST(GameBinary, AScreenshotIsAPngOfTheAskedSize) {
    TempFolder dir;
    const auto shot = dir.path / "shot.png";
    // The GL driver's threads are still winding down at exit, which the leak checker cannot stop
    // reliably; leaks of the game's own code are checked by every other run.
    auto run = RunCommand("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" +
                          std::string(MM_GAME_EXE) + "' --frames 3 --size 180x320 --screenshot '" +
                          shot.string() + "' --save '" + (dir.path / "save.db").string() + "'");
    // Only this exit code together with this message skips the test; any other failure goes on to
    // the assertion below.
    if (run.exitCode == 1 && run.output.find("cannot take a screenshot") != std::string::npos)
        GTEST_SKIP() << "no GL context here: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(shot, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the IHDR chunk: 4 bytes of length, 4 of type,
    // then width at byte 16 and height at byte 20. So 24 bytes are enough.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // The read also fails when the file is shorter than 24 bytes, not only when it is missing.
    ASSERT_TRUE(in) << "no PNG written";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
    // PNG stores integers with the high byte first: a height of 320 is 00 00 01 40, which gives 1
    // << 8 | 64.
    const auto bigEndian = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    EXPECT_EQ(bigEndian(16), 180);
    EXPECT_EQ(bigEndian(20), 320);
}

TEST(GameBinary, ScreenshotOptionsAreChecked) {
    TempFolder dir;
    const std::string save = " --save '" + (dir.path / "save.db").string() + "'";
    // In turn: a screenshot without a window, a size with no height, a zero width, and one number
    // too many.
    for (const char* arguments :
         {"--headless --screenshot x.png", "--size 100", "--size 0x900", "--size 9x9x9"}) {
        auto run = RunGame(arguments + save);
        EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
    }
    // Found before the first frame, with or without a screen.
    auto run =
        RunGame("--frames 1 --screenshot '" + (dir.path / "missing" / "shot.png").string() + "'" + save);
    // Code 2, not the 1 that a missing GL context gives, so the folder is checked before the
    // screen is needed.
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("--screenshot: no folder " + (dir.path / "missing").string()),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace mm::test

namespace mm::test {
namespace {

// Parsing throws on a missing or empty file, so a dump that was never written fails the test.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

TEST(GameBinary, AStopSignalEndsTheFrameAndSaves) {
    for (const int signal : {SIGTERM, SIGINT}) {
        // A new folder for each signal, so the second run does not continue the first one's save.
        TempFolder dir;
        std::ofstream(dir.path / "walk.txt") << "0 stick 0 1\n";
        // No frame limit: the game keeps to the clock until the signal comes, sent once it has
        // said that frame 30 is done.
        RunningGame game("--headless --announce-frame 30 --script '" + (dir.path / "walk.txt").string() +
                         "' --save '" + (dir.path / "save.db").string() + "' --dump-state '" +
                         (dir.path / "state.json").string() + "'");
        ASSERT_TRUE(game.WaitForLine("frame 30 done")) << signal << "\n" << game.output;
        // An exit code of 0 shows that the game handled the signal and left by its normal path.
        ASSERT_EQ(game.Stop(signal), 0) << signal << "\n" << game.output;
        const auto state = ReadJson(dir.path / "state.json");
        // At least 30, since frames go on between the announcement and the arrival of the signal.
        EXPECT_GE(state["frames"].get<int>(), 30) << signal;
        EXPECT_GT(state["player"][2].get<double>(), -14.0) << signal << ": it walked up";
        EXPECT_EQ(ReadSettings(dir.path / "save.db").at("HyperballLvl1"), 3)
            << signal << ": the save is committed";
    }
}

TEST(GameBinary, TheSameSeedAndScriptPlayTheSameGame) {
    TempFolder dir;
    // The last event is at 2.5 s, frame 150, so the 200 frames play the whole script and some rest
    // after it.
    std::ofstream(dir.path / "walk.txt") << "0 stick 0.6 0.8\n1 stick off\n1.5 stick -1 0\n2.5 stick off\n";
    std::vector<nlohmann::json> states;
    for (int i = 0; i < 2; ++i) {
        // Each run gets its own save folder, so both start as new players; with a shared one the
        // second would carry on from the first.
        const auto folder = dir.path / std::to_string(i);
        auto run = RunGame("--headless --frames 200 --seed 11 --script '" + (dir.path / "walk.txt").string() +
                           "' --save '" + (folder / "save.db").string() + "' --dump-state '" +
                           (dir.path / ("state" + std::to_string(i) + ".json")).string() + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        states.push_back(ReadJson(dir.path / ("state" + std::to_string(i) + ".json")));
    }
    // Compares the whole dumps, so the store, analytics and log must match too, not just the
    // player's position.
    EXPECT_EQ(states[0], states[1]);
}

}  // namespace
}  // namespace mm::test
