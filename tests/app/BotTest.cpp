// The bot in the shipped world: the ground it finds its way over, and its walk to what the arrow
// points at, played through input alone.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/WalkGrid.h"
#include "economy/CoinNumberController.h"
#include "flow/GameManager.h"
#include "flow/TutorialArrowController.h"
#include "game/SaveKeys.h"
#include "game/SceneNames.h"
#include "player/MainCharacterController.h"
#include "support/GameProcess.h"

namespace mm::test {
namespace {

struct BotGame {
    explicit BotGame(std::optional<CaptureMode> mode = std::nullopt) {
        Options options;
        options.headless = true;
        options.captureMode = mode;
        options.savePath = (dir.path / "save.db").string();
        game = std::make_unique<Game>(options);
        std::string error;
        EXPECT_TRUE(game->Build(error)) << error;
        EXPECT_TRUE(game->Begin(error)) << error;
        game->Step(kFixedStep);
    }
    Scene& scene() { return game->GetScene(); }
    GameObject& At(std::string_view path) { return *scene().Find(path); }
    GameManager& Manager() { return *GameManager::instance; }
    Vec2 Player() {
        const Vec3 p = At("Player").Position();
        return {p.x, p.z};
    }
    // Lets the bot play until `done` holds, for at most `seconds`; false when time ran out.
    bool PlayUntil(
        const std::function<bool()>& done, double seconds, const std::function<void()>& everyFrame = [] {}) {
        for (int n = 0; n < static_cast<int>(seconds / kFixedStep); ++n) {
            if (done())
                return true;
            bot.Apply(scene().Time() + kFixedStep, game->GetServices().input, scene());
            game->Step(kFixedStep);
            everyFrame();
        }
        return done();
    }

    TempFolder dir;
    std::unique_ptr<Game> game;
    Bot bot;
};

TEST(WalkGrid, TheShippedMeadowIsWalkedRoundFencesAndOverTheBridge) {
    BotGame g;
    WalkGrid grid;
    const GameObject& player = g.At("Player");
    grid.Build(g.scene(), 0.5f, &player);
    const Vec2 start = g.Player();
    EXPECT_TRUE(grid.Walkable(start));
    const Vec3 field = g.Manager().MapChild(names::kPlot1Field)->Position();

    // While plot 1 is for sale its block stands over the river: the way ends at its foot, inside the
    // starting plot's fence.
    Vec2 reached;
    std::vector<Vec2> way = grid.Path(start, {field.x, field.z}, &reached);
    ASSERT_FALSE(way.empty());
    const Vec3 block = g.At("Map/Plot 1/For Sale").Position();
    EXPECT_LT(reached.y, block.z - 6 - 3) << "stops at the river's near bank";
    EXPECT_NEAR(reached.x, 0, 1.3f) << "in the gap of the northern fence";

    // Open, the way to its field crosses the bridge, and every leg of it is on open ground.
    g.Manager().CreateThePlot(1);
    g.game->Step(kFixedStep);
    grid.Build(g.scene(), 0.5f, &player);
    way = grid.Path(start, {field.x, field.z}, &reached);
    EXPECT_NEAR(glm::distance(reached, Vec2(field.x, field.z)), 0, 0.01f);
    Vec2 from = start;
    bool crossed = false;
    for (const Vec2& to : way) {
        for (float t = 0; t <= 1; t += 0.02f) {
            const Vec2 p = glm::mix(from, to, t);
            EXPECT_TRUE(grid.Walkable(p)) << p.x << ", " << p.y;
            if (p.y > block.z - 8 - 1 && p.y < block.z - 8 + 1)
                crossed = crossed || std::abs(p.x) < 1;
        }
        from = to;
    }
    EXPECT_TRUE(crossed) << "over the bridge";
}

TEST(Bot, PaysForPlotOneAtItsPriceAndWalksOverTheBridgeToItsField) {
    BotGame g;
    // As after the tutorial's first sale.
    CoinNumberController::instance->IncCoins(12);
    g.Manager().TutorialUnlockingPhase();
    const auto opened = [&] { return g.game->GetServices().analytics->Count("Unlocked Plot 1") == 1; };
    ASSERT_TRUE(g.PlayUntil(opened, 30));
    EXPECT_EQ(g.Manager().CurrentTutorialState(), TutorialState::CatchOnPlot1);

    const Vec3 field = g.Manager().MapChild(names::kPlot1Field)->Position();
    const float bridge = g.At("Map/Plot 1/Bridge").Position().z;
    bool onBridge = false;
    const auto there = [&] { return glm::distance(g.Player(), Vec2(field.x, field.z)) < 2.5f; };
    EXPECT_TRUE(g.PlayUntil(there, 20, [&] {
        onBridge = onBridge || (std::abs(g.Player().y - bridge) < 0.5f && std::abs(g.Player().x) < 1.2f);
    }));
    EXPECT_TRUE(onBridge);
}

// The whole game from a new installation, through the binary: the bot finishes the tutorial within
// five minutes of game time, cleanly, and the next launch keeps what it left.
class BotTutorial : public testing::TestWithParam<int> {};

TEST_P(BotTutorial, FinishesWithinFiveMinutesAndTheNextLaunchKeepsTheProgress) {
    TempFolder dir;
    const std::string save = " --save '" + (dir.path / "save.db").string() + "'";
    const auto play = [&](const std::string& options, const char* dump) {
        const auto run = RunGame("--headless --seed " + std::to_string(GetParam()) + options + save +
                                 " --dump-state '" + (dir.path / dump).string() + "'");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(dir.path / dump);
        return nlohmann::json::parse(in);
    };
    const nlohmann::json first = play(" --bot --frames 18000", "first.json");
    EXPECT_EQ(first["store"].value("Tutorial", 1), 0);
    const auto& events = first["analytics"];
    std::vector<std::string> milestones;
    for (const auto& e : events)
        if (e == "Started Tutorial" || e == "Unlocked Plot 1" || e == "Finished Tutorial")
            milestones.push_back(e);
    EXPECT_EQ(milestones,
              (std::vector<std::string>{"Started Tutorial", "Unlocked Plot 1", "Finished Tutorial"}));
    for (const auto& line : first["log"])
        EXPECT_NE(line["level"], "warning") << line["text"];
    EXPECT_EQ(first["bot"].value("tutorial", ""), "Finished") << first["bot"].dump(2);

    const nlohmann::json next = play(" --frames 60", "next.json");
    for (const auto& e : next["analytics"])
        EXPECT_NE(e, "Started Tutorial");
    for (const char* key : {"Tutorial", "Coins", "HyperballLvl1", "HyperballLvl2", "Plot1"})
        EXPECT_EQ(next["store"].value(key, -1), first["store"].value(key, -1)) << key;
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotTutorial, testing::Range(1, 11));

// Played on after the tutorial, the bot buys plots until one releases tier-2 kinds; the first press
// at one with no level-2 ball starts the level-2 ball tutorial, whose free ball it takes.
TEST(Bot, PlaysOnIntoTheLevel2BallTutorialAndThroughIt) {
    TempFolder dir;
    const auto run =
        RunGame("--headless --bot --seed 1 --frames 36000 --save '" + (dir.path / "save.db").string() +
                "' --dump-state '" + (dir.path / "state.json").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dir.path / "state.json");
    const nlohmann::json state = nlohmann::json::parse(in);
    std::vector<std::string> milestones;
    for (const auto& e : state["analytics"])
        if (e == "Finished Tutorial" || e == "Unlocked Plot 4" || e == "Started Blue Monster Ball Tutorial" ||
            e == "Finished Blue Monster Ball Tutorial")
            milestones.push_back(e);
    ASSERT_GE(milestones.size(), 4u) << state["bot"].dump(1);
    EXPECT_EQ(milestones.front(), "Finished Tutorial");
    EXPECT_EQ(milestones[1], "Unlocked Plot 4");
    EXPECT_EQ(milestones.back(), "Finished Blue Monster Ball Tutorial");
    EXPECT_EQ(state["store"].value("TutorialLvl2Finished", 0), 1);
    for (const auto& line : state["log"])
        EXPECT_NE(line["level"], "warning") << line["text"];
}

// After the tutorial the bot plays on through input alone: well within ten minutes of game time it
// has been through the level-2 ball tutorial, sold, bought balls of both levels, bought the cheapest
// plots for sale first, and owns five plots with six kinds caught. Counted in frames, on seed 1, with
// the shipped throw and with the timed ring.
class BotPlaysOn : public testing::TestWithParam<std::optional<CaptureMode>> {};

TEST_P(BotPlaysOn, ToFivePlotsAndSixKinds) {
    BotGame g(GetParam());
    const Store& store = *g.game->GetServices().store;
    const auto count = [&](std::string_view key, int from, int to) {
        int n = 0;
        for (int i = from; i < to; ++i)
            n += store.GetInt(keys::IndexedKey(key, i), 0) == 1;
        return n;
    };
    const auto goal = [&] {
        return count(keys::kPlot, 1, 11) >= 5 && count(keys::kMonsterCaught, 0, 14) >= 6;
    };
    ASSERT_TRUE(g.PlayUntil(goal, 600)) << g.bot.Report()["playOn"].dump();

    g.PlayUntil([] { return false; }, 2 * kFixedStep);  // the bot sees the last change
    const nlohmann::json report = g.bot.Report();
    const nlohmann::json& playOn = report["playOn"];
    EXPECT_EQ(report["tutorial"], "Finished");
    EXPECT_EQ(store.GetInt(keys::kTutorialLvl2, 0), 1);
    const Analytics& analytics = *g.game->GetServices().analytics;
    EXPECT_EQ(analytics.Count("Started Blue Monster Ball Tutorial"), 1)
        << "asked once, at its first tier-2 kind";
    EXPECT_EQ(analytics.Count("Finished Blue Monster Ball Tutorial"), 1);
    EXPECT_GE(playOn["sales"].get<int>(), 3);
    EXPECT_GT(playOn["ballsBought"]["level1"].get<int>(), 0);
    EXPECT_GT(playOn["ballsBought"]["level2"].get<int>(), 1) << "the free one and bought ones";
    EXPECT_GT(playOn["bookLooks"].get<int>(), 0) << "a new kind is looked at in the book";
    // Plots 1 to 5 are the cheapest ones for sale in turn on the shipped map.
    std::vector<int> opened;
    for (const auto& p : playOn["plotsOpened"])
        opened.push_back(p["plot"]);
    EXPECT_EQ(opened, (std::vector<int>{1, 2, 3, 4, 5}));
    // Every catch is either sold or still carried.
    int caught = 0, carried = 0;
    for (const auto& [kind, n] : playOn["catchesByKind"].items())
        caught += n.get<int>();
    for (int kind = 0; kind < names::kKinds; ++kind)
        carried += store.GetInt(keys::Monster(kind), 0);
    EXPECT_EQ(caught, playOn["monstersSold"].get<int>() + carried);
    for (const auto& line : g.game->GetServices().log.Lines())
        EXPECT_NE(line.level, Log::Level::Warning) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Modes, BotPlaysOn, testing::Values(std::nullopt, CaptureMode::Timing),
                         [](const auto& info) { return info.param ? "Timing" : "Throw"; });

// In either ring mode the bot taps each monster through its ring, as a player would, and the
// tutorial still ends.
TEST(Bot, CatchesThroughTheRingInEachRingMode) {
    for (const char* mode : {"timing", "tapToFill"}) {
        SCOPED_TRACE(mode);
        TempFolder dir;
        const auto run = RunGame(std::string("--headless --bot --seed 1 --frames 6000 --capture-mode ") +
                                 mode + " --save '" + (dir.path / "save.db").string() + "' --dump-state '" +
                                 (dir.path / "state.json").string() + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(dir.path / "state.json");
        const nlohmann::json state = nlohmann::json::parse(in);
        EXPECT_EQ(state["bot"].value("tutorial", ""), "Finished") << state["bot"].dump(1);
        int rings = 0;
        for (const auto& step : state["bot"]["did"])
            rings += step.value("did", "") == "tap the ring";
        int catches = 0;
        for (const auto& e : state["analytics"])
            catches += e.get<std::string>().starts_with("Caught Monster Number ");
        EXPECT_GE(rings, catches) << "every catch took a tap on its ring";
        EXPECT_GE(catches, 3);
    }
}

}  // namespace
}  // namespace mm::test
