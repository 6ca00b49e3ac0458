// A sale and a purchase through the game's binary alone, on the shipped scene, driven by an input
// script from a prepared save.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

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

}  // namespace
}  // namespace mm::test
