// Bad input at every edge of the program: each refused with its exit code and a short message that
// names the place, and the save left as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/GameProcess.h"
#include "support/SaveFile.h"

namespace mm::test {
namespace {

// One command line that must be turned down. The arguments leave out --headless, which
// ExpectRefusals adds, and the message is a fragment to be found anywhere in the output, not the
// whole of it.
struct Refusal {
    std::string name;
    std::string arguments;
    int exitCode;
    std::string message;
};

// Runs each case headless on a save in `dir` and checks its exit code, its message and that the
// save is as it was before (absent, when there was none).
void ExpectRefusals(const TempFolder& dir, const std::vector<Refusal>& cases) {
    const auto save = dir.path / "save.db";
    for (const Refusal& c : cases) {
        // In a fresh folder there is no save yet, so the case then also shows that the refusal
        // came before a save was created.
        const bool existed = std::filesystem::exists(save);
        const auto before = existed ? ReadSettings(save) : std::map<std::string, int64_t>{};
        // A case that brings its own --save, such as the empty name, runs without the helper's, so
        // the option is given only once.
        const bool ownSave = c.arguments.find("--save") != std::string::npos;
        auto run = RunGame("--headless " + (ownSave ? "" : "--save '" + save.string() + "' ") + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.output.substr(0, 400);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n"
                                                                 << run.output.substr(0, 400);
        // Bad input is quoted in messages, so its length must be cut: the 400-digit number and the
        // megabyte-long script word would both break this limit. The next check wants control
        // bytes spelled out, as a raw escape would reach the terminal.
        EXPECT_LT(run.output.size(), 600u) << c.name;
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << c.name;
        EXPECT_EQ(std::filesystem::exists(save), existed) << c.name;
        if (existed) {
            EXPECT_EQ(ReadSettings(save), before) << c.name;
        }
    }
}

// Wraps one leaf in `levels` objects, each inside the last one's children. Nested(1) gives
// {"objects": [{"name": "N", "children": [{"name": "Leaf"}]}]}, so a level adds two to the JSON
// depth, an object and an array, but only one to the depth of objects.
std::string Nested(int levels) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i)
        text += R"({"name": "N", "children": [)";
    text += R"({"name": "Leaf"})";
    for (int i = 0; i < levels; ++i)
        text += "]}";
    return text + "]}";
}

TEST(Refusals, SceneAndDataNumbersAndDepth) {
    TempFolder dir;
    // Writes the text and returns the path already quoted for the command line. The temporary
    // stream closes at the end of its statement, so the file is complete before a game is started
    // on it.
    const auto file = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.path / name) << text;
        return "'" + (dir.path / name).string() + "'";
    };
    std::string chain = R"({"templates": [{"name": "T0"})";
    // T1 is based on T0, T2 on T1 and so on up to T1999, far past the limit of 16.
    for (int i = 1; i < 2000; ++i)
        chain +=
            R"(, {"name": "T)" + std::to_string(i) + R"(", "template": "T)" + std::to_string(i - 1) + "\"}";
    chain += R"(], "objects": []})";
    // A full list of fourteen prices, so that the ball's price is what the data file is refused
    // for.
    const std::string prices =
        R"("monsterPrices": [12, 14, 16, 18, 40, 45, 50, 60, 70, 80, 95, 110, 130, 150])";
    // The column in the deep case can be worked out: the opening takes 13 characters and two
    // depths, and a level takes 27 characters and two more. After 63 levels the depth is 128 at
    // column 13 + 63 * 27 = 1714, so the bracket at 1715 is one too many. Forty levels reach a
    // JSON depth of only 83, which leaves the limit on nested objects to refuse them.
    ExpectRefusals(
        dir,
        {
            {"a number too big for a double", "--scene " + file("huge.json", R"({"objects": [{"name": "Map",
 "position": [1e400, 0, 0]}]})"),
             2, "huge.json:2:19: number out of range: 1e400"},
            {"a 400-digit integer",
             "--scene " + file("digits.json", R"({"objects": [{"name": "Map", "position": [)" +
                                                  std::string(400, '7') + R"(, 0, 0]}]})"),
             2, "number out of range: 777777777777777777777..."},
            {"20,000 levels of children", "--scene " + file("deep.json", Nested(20000)), 2,
             "deep.json:1:1715: nested deeper than 128 arrays and objects"},
            {"40 levels of children", "--scene " + file("forty.json", Nested(40)), 2,
             "forty.json: /objects/0" +
                 [] {
                     std::string at;
                     // The object at /objects/0 is the first deep, and 31 steps down make 32, the
                     // deepest allowed; the children of that one are what the message points at.
                     for (int i = 0; i < 31; ++i)
                         at += "/children/0";
                     return at;
                 }() +
                 "/children: objects are nested more than 32 deep"},
            {"a chain of 2,000 templates", "--scene " + file("chain.json", chain), 2,
             "chain.json: /templates/1/template: templates are based on each other more than 16 deep"},
            {"a price that overflows the balance",
             "--data " + file("data.json", R"({"type": "GameMegaDatabase", )" + prices +
                                               R"(, "hyperBallLvl1": 2147483647, "hyperBallLvl2": 25})"),
             2, "data.json: /hyperBallLvl1: expected a price from 1 to 1000000, got 2147483647"},
        });
}

TEST(Refusals, CommandLineValuesAreCheckedBeforeTheFirstFrame) {
    TempFolder dir;
    // One word of an escape sequence and a mebibyte of x, to try both the cutting and the spelling
    // out of quoted input.
    std::ofstream(dir.path / "token.txt") << "0 \x1b[31m" << std::string(1 << 20, 'x') << "\n";
    // Several values lie just where a narrower type would wrap. The width 4294967836 is 2^32 +
    // 540, so cut to 32 bits it would pass as an ordinary 540x960.
    ExpectRefusals(
        dir, {
                 {"no frames", "--frames 0", 2, "--frames: expected a whole number from 1 to 1000000000"},
                 {"too many frames", "--frames 100000000000000000000", 2,
                  "--frames: expected a whole number from 1 to 1000000000"},
                 {"a negative seed", "--seed -1", 2, "--seed: expected a whole number from 0 to "},
                 {"a seed past 64 bits", "--seed 100000000000000000000000", 2,
                  "--seed: expected a whole number from 0 to 18446744073709551615"},
                 {"an empty seed", "--seed ''", 2, "--seed"},
                 {"a width past 32 bits", "--size 4294967836x960", 2,
                  "expected WIDTHxHEIGHT, each from 16 to 8192"},
                 {"an announcement past the end", "--frames 10 --announce-frame 50", 2,
                  "--announce-frame: frame 50 is past --frames 10"},
                 {"an empty save name", "--save ''", 2, "--save: expected a file name"},
                 {"a state dump nowhere", "--frames 1 --dump-state /nonexistent/state.json", 2,
                  "--dump-state: no folder /nonexistent"},
                 {"a script word with escapes", "--script '" + (dir.path / "token.txt").string() + "'", 2,
                  "token.txt:1: unknown event \"\\x1b[31mxxx"},
             });
}

TEST(Refusals, SavedValuesOutOfRangeAreMendedWhereTheyAreRead) {
    TempFolder dir;
    const auto save = dir.path / "save.db";
    // A one-frame run creates the save and its table, which the statements below need.
    ASSERT_EQ(RunGame("--headless --frames 1 --save '" + save.string() + "'").exitCode, 0);
    struct Case {
        std::string key;
        int64_t saved;
        int64_t mended;
    };
    const Case cases[] = {
        {"Coins", 2147483647, 1'000'000'000},
        {"Monster3", -5, 0},
        {"HyperballLvl2", -3, 0},
        {"HyperballLvl1", 2147483647, 1'000'000'000},
        {"Monster0", 2000000000, 1'000'000'000},
    };
    for (const Case& c : cases) {
        // Tutorial is 0 as for a returning player; a run in the tutorial would write its own
        // starting balance over Coins.
        ExecSql(save, "INSERT OR REPLACE INTO settings VALUES ('Tutorial', 0), ('" + c.key + "', " +
                          std::to_string(c.saved) + ")");
        auto run = RunGame("--headless --frames 2 --save '" + save.string() + "'");
        EXPECT_EQ(run.exitCode, 0) << c.key << "\n" << run.output;
        EXPECT_NE(run.output.find("save: " + c.key + " = " + std::to_string(c.saved) +
                                  " is outside 0..1000000000; read as " + std::to_string(c.mended)),
                  std::string::npos)
            << run.output;
        // Read from the file after the run, so the mended value must have been written back and
        // not merely used in memory.
        EXPECT_EQ(ReadSettings(save).at(c.key), c.mended) << c.key;
    }
    // A plot owing less than nothing owes its price again instead of opening for free.
    ExecSql(save, "INSERT OR REPLACE INTO settings VALUES ('Plot1', 1), ('Plot7Remaining', -100)");
    auto run = RunGame("--headless --frames 2 --save '" + save.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("save: Plot7Remaining = -100 is outside 0.."), std::string::npos) << run.output;
    const auto settings = ReadSettings(save);
    // A plot that is not open may have no row at all, which counts as 0 here.
    EXPECT_EQ(settings.contains("Plot7") ? settings.at("Plot7") : 0, 0);
    EXPECT_GT(settings.at("Plot7Remaining"), 0);
}

TEST(Refusals, TheBotPlaysOnASaveAtTheLargestAmounts) {
    TempFolder dir;
    const auto save = dir.path / "save.db";
    ASSERT_EQ(RunGame("--headless --frames 1 --save '" + save.string() + "'").exitCode, 0);
    // These amounts start at the top of the allowed range, so a single coin or ball more would
    // leave it, and a sale of the whole stock would overflow 32 bits even at a price of 12.
    std::string values =
        "('Tutorial', 0), ('TutorialLvl2Finished', 1), ('Coins', 1000000000), "
        "('HyperballLvl1', 1000000000), ('HyperballLvl2', 1000000000)";
    for (int kind = 0; kind < 14; ++kind)
        values += ", ('Monster" + std::to_string(kind) + "', 1000000000)";
    ExecSql(save, "INSERT OR REPLACE INTO settings VALUES " + values);
    auto run = RunGame("--headless --bot --frames 3000 --save '" + save.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Sanitizers announce themselves with these words, and the undefined behaviour one can carry
    // on and still exit with 0, so the exit code alone would not show it. In a build without them
    // the two checks pass trivially.
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
    for (const auto& [key, value] : ReadSettings(save))
        EXPECT_TRUE(value >= 0 && value <= 1'000'000'000) << key << " = " << value;
}

TEST(Refusals, ASecondGameOnOneSaveRefusesAndTheFirstPlaysOn) {
    TempFolder dir;
    const auto save = dir.path / "save.db";
    // Without --frames the first game goes on until it is stopped, and waiting for its line makes
    // sure it holds the save before the second one starts.
    RunningGame first("--headless --announce-frame 1 --save '" + save.string() + "'");
    ASSERT_TRUE(first.WaitForLine("frame 1 done")) << first.output;
    auto second = RunGame("--headless --frames 1 --save '" + save.string() + "'");
    EXPECT_EQ(second.exitCode, 3) << second.output;
    EXPECT_NE(
        second.output.find("save " + save.string() + ": another game is playing on it; close that one first"),
        std::string::npos)
        << second.output;
    // A save in use must not be mistaken for a damaged one and moved from under the first game.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        EXPECT_FALSE(entry.path().filename().string().starts_with("save.db.corrupt-")) << entry.path();
    // Killed, it leaves no lock behind.
    first.Stop(SIGKILL);
    auto run = RunGame("--headless --frames 5 --save '" + save.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");
}

TEST(Refusals, ASaveWithoutItsKeyIsMovedAside) {
    TempFolder dir;
    const auto save = dir.path / "save.db";
    // The key column has no PRIMARY KEY or UNIQUE, so SQLite would see no conflict between two
    // rows of one key and INSERT OR REPLACE would add rows instead of replacing them.
    ExecSql(save,
            "CREATE TABLE settings (key TEXT, value INTEGER); INSERT INTO settings VALUES ('Coins', 5);"
            "PRAGMA application_id = 1296917623; PRAGMA user_version = 1;");
    auto run = RunGame("--headless --frames 5 --save '" + save.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("its table of settings cannot be written"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("moved it to " + save.string() + ".corrupt-"), std::string::npos) << run.output;
    // The game started afresh at the same path, so the old 5 coins are not carried over.
    EXPECT_EQ(ReadSettings(save).at("Coins"), 0);
}

// A small tmpfs of `size` mounted on `dir`, for full and read-only disks; only root may mount.
struct SmallDisk {
    SmallDisk(const std::filesystem::path& dir, const std::string& size) : path(dir) {
        mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    // Declare the disk after the folder it covers: locals are destroyed in reverse order, so the
    // mount is gone before the folder object is. MNT_DETACH lets the unmount go through even while
    // a file there is still open.
    ~SmallDisk() {
        if (mounted)
            umount2(path.c_str(), MNT_DETACH);
    }
    bool ReadOnly() { return mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
    std::filesystem::path path;
    bool mounted = false;
};

TEST(Refusals, AFullDiskIsSaidAndNeverReportedAsSuccess) {
    if (geteuid() != 0)
        GTEST_SKIP() << "skipped: mounting a small tmpfs needs root";
    TempFolder dir, disk;
    // Only the recording lives on the 4k disk; the save is in the other folder, so the failure can
    // come from the recording alone.
    SmallDisk small(disk.path, "4k");
    ASSERT_TRUE(small.mounted);
    const auto record = disk.path / "input.txt";
    auto run = RunGame("--headless --bot --frames 3000 --save '" + (dir.path / "save.db").string() +
                       "' --record '" + record.string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(record.string() + ": cannot write the recording (No space left on device)"),
              std::string::npos)
        << run.output;
    const std::string kept = ReadBytes(record);
    ASSERT_FALSE(kept.empty());
    // What was kept must end with a whole line, not with one cut off where the space ran out.
    EXPECT_EQ(kept.back(), '\n');
}

TEST(Refusals, ASaveThatCannotBeWrittenIsPlayedOnAndSaidSo) {
    if (geteuid() != 0)
        GTEST_SKIP() << "skipped: mounting a read-only tmpfs needs root";
    TempFolder disk;
    SmallDisk small(disk.path, "1m");
    ASSERT_TRUE(small.mounted);
    const auto save = disk.path / "save.db";
    ASSERT_EQ(RunGame("--headless --frames 1 --save '" + save.string() + "'").exitCode, 0);
    ExecSql(save, "INSERT OR REPLACE INTO settings VALUES ('Tutorial', 0), ('Coins', 77)");
    // The disk turns read-only only now, since the save had to be created and edited on it first.
    ASSERT_TRUE(small.ReadOnly());
    const std::string bytes = ReadBytes(save);
    // The state dump needs a folder that can still be written.
    TempFolder out;
    auto run = RunGame("--headless --frames 5 --save '" + save.string() + "' --dump-state '" +
                       (out.path / "state.json").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("playing on the progress it holds; progress will not be kept"),
              std::string::npos)
        << run.output;
    std::ifstream in(out.path / "state.json");
    const auto state = nlohmann::json::parse(in);
    EXPECT_EQ(state["store"]["Coins"], 77) << state["store"].dump();
    EXPECT_EQ(ReadBytes(save), bytes);
}

}  // namespace
}  // namespace mm::test
