// A sale and a purchase through the game's binary alone, on the shipped scene, driven by an input
// script from a prepared save.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/InputScript.h"
#include "economy/CoinNumberController.h"
#include "support/GameProcess.h"
#include "support/SaveFile.h"

namespace mm::test {
namespace {

// From the start, east and north into the selling area, where it waits.
constexpr const char* kToTheSellingArea = "0.0 stick 1 0\n1.18 stick 0 1\n1.82 stick off\n";
// On from there: west round the stall, north, east into the buying area, and a press of the
// level-1 buy button in the shop that opened.
constexpr const char* kOnToTheShop =
    "5.0 stick -1 0\n5.5 stick 0 1\n6.84 stick 1 0\n7.34 stick off\n"
    "8.0 button PopUps/Ball Shop/Panel/Level 1/Buy\n";

TEST(SaleBinary, TheSellingAreaSellsWhatIsCarriedAndTheShopSellsABall) {
    TempFolder dir;
    ASSERT_EQ(RunGame("--headless --frames 1 --save '" + (dir.path / "save.db").string() + "'").exitCode, 0);
    ExecSql(dir.path / "save.db",
            "INSERT OR REPLACE INTO settings (key, value) VALUES ('Tutorial', 0), ('Monster0', 2), "
            "('Monster5', 1), ('Coins', 0), ('HyperballLvl1', 3)");
    std::ifstream data(MM_SOURCE_DIR "/assets/data.json");
    const auto prices = nlohmann::json::parse(data)["monsterPrices"];
    const int income = 2 * prices[0].get<int>() + prices[5].get<int>();

    auto state = PlayScript(dir, kToTheSellingArea, 300);
    EXPECT_EQ(state["store"]["Monster0"], 0);
    EXPECT_EQ(state["store"]["Monster5"], 0);
    EXPECT_EQ(state["store"]["Coins"], income);
    EXPECT_TRUE(state["log"].empty()) << state["log"];

    // Again from that save: nothing is left to sell, and the shop opens on the way.
    state = PlayScript(dir, std::string(kToTheSellingArea) + kOnToTheShop, 540);
    EXPECT_EQ(state["store"]["Coins"], income - 5);
    EXPECT_EQ(state["store"]["HyperballLvl1"], 4);
    EXPECT_EQ(state["analytics"], nlohmann::json::array({"Bought Level 1 Monster Ball"}));
    EXPECT_TRUE(state["log"].empty()) << state["log"];
}

// A returning player carrying `count` monsters of `kind` and no coin, on a fresh save in `dir`.
void MakeSaveCarrying(const std::filesystem::path& save, int kind, int count) {
    ASSERT_EQ(RunGame("--headless --frames 1 --save '" + save.string() + "'").exitCode, 0);
    ExecSql(save, "INSERT OR REPLACE INTO settings (key, value) VALUES ('Tutorial', 0), ('Monster" +
                      std::to_string(kind) + "', " + std::to_string(count) + "), ('MonsterCaught" +
                      std::to_string(kind) + "', 1), ('Coins', 0)");
}

struct SaleFrames {
    int firstCountedOff = 0, lastCountedOff = 0, lastLanded = 0;
};

// The frames of a sale played in this process from `save`, as the binary plays them with the same
// script.
SaleFrames PlaySale(const std::filesystem::path& save, const std::string& script, int kind, int count) {
    Options options;
    options.headless = true;
    options.savePath = save.string();
    Game game(options);
    std::string error;
    EXPECT_TRUE(game.Build(error) && game.Begin(error)) << error;
    auto input = InputScript::Parse(script, "script", error);
    EXPECT_TRUE(input) << error;
    Store& store = *game.GetServices().store;
    SaleFrames sale;
    for (int frame = 1, carried = count; frame <= 900 && input; ++frame) {
        input->Apply(game.GetScene().Time() + kFixedStep, game.GetServices().input, game.GetScene());
        game.Step(kFixedStep);
        const int now = store.GetInt("Monster" + std::to_string(kind), 0);
        if (now < carried) {
            sale.firstCountedOff = sale.firstCountedOff ? sale.firstCountedOff : frame;
            sale.lastCountedOff = frame;
            carried = now;
        }
        if (carried == 0 && CoinNumberController::instance->GetFreeCoins() == store.GetInt("Coins", -1)) {
            sale.lastLanded = frame;
            return sale;
        }
    }
    ADD_FAILURE() << "the sale did not end";
    return sale;
}

// A sale stopped at every frame of its bursts, and now and then while its last coins fall, through
// the binary: cleanly (the frame count reached, as Esc, closing the window and SIGTERM end it) and
// with SIGKILL. Whatever the frame, the save holds each monster or its price.
TEST(SaleBinary, AStopAtAnyFrameOfASaleKeepsEachMonsterOrItsPrice) {
    constexpr int kKind = 13, kCount = 3;
    TempFolder dir;
    const auto start = dir.path / "start.db";
    MakeSaveCarrying(start, kKind, kCount);
    std::ifstream data(MM_SOURCE_DIR "/assets/data.json");
    const int price = nlohmann::json::parse(data)["monsterPrices"][kKind].get<int>();
    std::ofstream(dir.path / "script.txt") << kToTheSellingArea;
    const auto rehearsal = dir.path / "rehearsal.db";
    std::filesystem::copy_file(start, rehearsal);
    const SaleFrames sale = PlaySale(rehearsal, kToTheSellingArea, kKind, kCount);
    ASSERT_GT(sale.lastLanded, 0);
    constexpr int kLastBurst = 6, kWhileTheyFall = 5;

    struct Stop {
        int frame;
        bool kill;
        std::filesystem::path save;
        std::unique_ptr<RunningGame> game;
    };
    std::vector<Stop> stops;
    for (int frame = sale.firstCountedOff - 1; frame <= sale.lastLanded + 1;
         frame += frame < sale.lastCountedOff + kLastBurst ? 1 : kWhileTheyFall)
        for (bool kill : {false, true})
            stops.push_back(
                {frame, kill, dir.path / (std::to_string(frame) + (kill ? "-kill" : "-stop")), {}});
    std::set<int64_t> carriedSeen;
    constexpr size_t kSideBySide = 8;
    for (size_t from = 0; from < stops.size(); from += kSideBySide) {
        const size_t to = std::min(stops.size(), from + kSideBySide);
        for (size_t i = from; i < to; ++i) {
            Stop& s = stops[i];
            std::filesystem::create_directories(s.save);
            std::filesystem::copy_file(start, s.save / "save.db");
            const int frames = s.kill ? s.frame + 600 : s.frame;
            s.game = std::make_unique<RunningGame>("--headless --frames " + std::to_string(frames) +
                                                   " --announce-frame " + std::to_string(s.frame) +
                                                   " --save '" + (s.save / "save.db").string() +
                                                   "' --script '" + (dir.path / "script.txt").string() + "'");
        }
        for (size_t i = from; i < to; ++i) {
            Stop& s = stops[i];
            const std::string said = "frame " + std::to_string(s.frame) + " done";
            EXPECT_TRUE(s.game->WaitForLine(said)) << s.game->output;
            // A clean stop ends by itself after that frame; a kill lands wherever the game has got to.
            const int exitCode = s.game->Stop(s.kill ? SIGKILL : 0);
            if (!s.kill) {
                EXPECT_EQ(exitCode, 0) << s.frame << ": " << s.game->output;
            }
            const auto saved = ReadSettings(s.save / "save.db");
            const int64_t carried = saved.at("Monster" + std::to_string(kKind));
            carriedSeen.insert(carried);
            EXPECT_EQ(saved.at("Coins") + price * carried, price * kCount)
                << (s.kill ? "killed" : "stopped") << " after frame " << s.frame << ": " << carried
                << " carried";
        }
    }
    EXPECT_EQ(carriedSeen.size(), static_cast<size_t>(kCount + 1)) << "stops before, in and after the sale";
}

}  // namespace
}  // namespace mm::test
