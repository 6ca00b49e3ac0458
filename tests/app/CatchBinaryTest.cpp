// A catch through the game's binary alone: the dump tells where the grass shakes, a script walks
// there and presses the capture button.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "support/GameProcess.h"
#include "support/GameStops.h"
#include "support/SaveFile.h"

namespace mm::test {
namespace {

nlohmann::json Play(const TempFolder& dir, const std::string& name, const std::string& arguments) {
    const auto save = dir.path / name / "save.db";
    const auto state = dir.path / (name + ".json");
    auto run = RunGame("--headless --seed 3 --save '" + save.string() + "' --dump-state '" + state.string() +
                       "' " + arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "") << "nothing said on a clean run";
    std::ifstream in(state);
    return nlohmann::json::parse(in);
}

// A script into `dir`/catch.txt that walks a new player into the first shaking patch and presses the
// capture button once the monster is offered; the time of the press.
double WriteCatchScript(const TempFolder& dir) {
    // The first patch of the starting field shakes 2 s after the start.
    const auto before = Play(dir, "look", "--frames 130");
    EXPECT_EQ(before["shakingGrass"].size(), 1u) << before.dump(1);
    if (before["shakingGrass"].empty())
        return 0;
    const auto& patch = before["shakingGrass"][0];
    EXPECT_TRUE(patch["path"].get<std::string>().starts_with("Map/Start/Meadow/Field/Row ")) << patch;
    EXPECT_TRUE(before["monsters"].empty());

    const auto [script, pressAt] = CatchWalk(before);
    std::ofstream(dir.path / "catch.txt") << script;
    return pressAt;
}

TEST(CatchBinary, ANewPlayerWalksIntoTheShakingGrassAndCatchesItsMonster) {
    TempFolder dir;
    const double walk = WriteCatchScript(dir) - 3.4;
    const std::string play = "--script '" + (dir.path / "catch.txt").string() + "' ";
    const auto offered = Play(dir, "offered", play + "--frames " + std::to_string(int((3.3 + walk) * 60)));
    ASSERT_EQ(offered["monsters"].size(), 1u) << offered.dump(1);
    EXPECT_EQ(offered["monsters"][0]["kind"], 0) << "the starting field releases kind 0 only";
    EXPECT_EQ(offered["monsters"][0]["state"], "offered");
    EXPECT_TRUE(offered["shakingGrass"].empty());

    const auto after = Play(dir, "caught", play + "--frames " + std::to_string(int((7 + walk) * 60)));
    const auto& store = after["store"];
    EXPECT_EQ(store["Monster0"], 1);
    EXPECT_EQ(store["MonsterCaught0"], 1);
    EXPECT_EQ(store["HyperballLvl1"], 2) << "one level-1 ball fewer than the tutorial's 3";
    int sent = 0;
    for (const auto& event : after["analytics"])
        sent += event == "Caught Monster Number 0";
    EXPECT_EQ(sent, 1);
    for (const auto& line : after["log"])
        EXPECT_NE(line["level"], "warning") << line;
    EXPECT_EQ(ReadSettings(dir.path / "caught" / "save.db").at("Monster0"), 1) << "and saved";
}

// The game stopped at every frame from the capture press until the catch is shown, cleanly (as
// Esc, closing the window or SIGTERM do) and with SIGKILL: the save holds the ball or the catch,
// never neither, and a catch always with its book entry.
TEST(CatchBinary, ACaptureStoppedAtAnyFrameKeepsItsBallOrItsCatch) {
    TempFolder dir;
    const double press = WriteCatchScript(dir);
    const std::string script = (dir.path / "catch.txt").string();
    const int first = static_cast<int>(press * 60);
    const int last = first + 100;  // the catch is shown by then
    std::vector<GameStop> stops;
    for (int frame = first; frame <= last; ++frame)
        AddStops(stops, dir.path, frame);
    PlayStops(stops, "--seed 3 --script '" + script + "'", {}, [](const GameStop& s) {
        const auto saved = ReadSettings(s.save);
        const auto get = [&saved](const std::string& key, int64_t otherwise) {
            const auto it = saved.find(key);
            return it == saved.end() ? otherwise : it->second;
        };
        const int64_t balls = get("HyperballLvl1", 3), caught = get("Monster0", 0);
        EXPECT_EQ(balls + caught, 3) << s.Where() << ": " << balls << " balls, " << caught << " caught";
        EXPECT_TRUE(caught == 0 || caught == 1) << s.Where();
        EXPECT_EQ(get("MonsterCaught0", 0), caught) << s.Where() << ": the book entry with the catch";
    });
}

// Content the tutorial cannot do without is refused at load, with the rule named.
TEST(CatchBinary, AFieldReleasingWhatTheTutorialCannotCatchStopsTheLoad) {
    TempFolder dir;
    std::ifstream in(std::string(MM_SOURCE_DIR) + "/assets/scene.json");
    const auto shipped = nlohmann::json::parse(in, nullptr, true, true);
    struct Case {
        std::string plot;
        std::string kind;
        std::string message;
    };
    const Case cases[] = {
        {"Start", "Monster 3", "the starting plot's spawner releases kind 3; it must release kind 0 only"},
        {"Plot 1", "Monster 6",
         "plot 1's spawner releases kind 6; it must release tier-1 kinds (0 to 3) only"},
    };
    for (const Case& c : cases) {
        auto scene = shipped;
        for (auto& root : scene["objects"])
            if (root["name"] == "Map")
                for (auto& plot : root["children"])
                    if (plot["name"] == c.plot)
                        for (auto& child : plot["children"])
                            if (child["name"] == "Meadow")
                                for (auto& field : child["children"])
                                    if (field["name"] == "Field")
                                        field["behaviours"][0]["fields"]["creatureTemplates"] = {c.kind};
        const auto file = dir.path / (c.plot + ".json");
        std::ofstream(file) << scene.dump();
        auto run = RunGame("--headless --frames 1 --save '" + (dir.path / "save.db").string() +
                           "' --scene '" + file.string() + "'");
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("the tutorial's plots release the kinds it can catch"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace mm::test
