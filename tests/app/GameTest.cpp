#include <gtest/gtest.h>

#include "app/Game.h"
#include "support/GameProcess.h"
#include "support/SaveFile.h"

namespace mm::test {
namespace {

TEST(Game, ACleanStopCommitsTheFrameInFlightAndAnAbandonedGameDoesNot) {
    TempFolder dir;
    Options options;
    options.headless = true;
    options.savePath = (dir.path / "save.db").string();
    for (bool clean : {false, true}) {
        Game game(options);
        std::string error;
        ASSERT_TRUE(game.Build(error)) << error;
        ASSERT_TRUE(game.Begin(error)) << error;
        game.Step(1.0f / 60);
        game.GetServices().store->SetInt("Coins", clean ? 2 : 1);
        if (clean)
            game.Shutdown();
    }
    // The start of each run writes the tutorial's starting balance; the abandoned run's 1 never lands.
    EXPECT_EQ(ReadSettings(options.savePath).at("Coins"), 2);
}

}  // namespace
}  // namespace mm::test
