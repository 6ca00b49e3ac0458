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

// Notes, at each flush, whether the store still held the frame's writes.
class OrderSpy : public Analytics {
public:
    explicit OrderSpy(const Store& store) : store(store) {}
    void Flush() override { saveWaited.push_back(store.HasPendingWrites()); }
    std::vector<bool> saveWaited;

private:
    const Store& store;
};

// Events are written before the save that they vouch for, at a frame's end and at a clean stop alike.
TEST(Game, EveryFlushWritesTheEventsBeforeTheSave) {
    TempFolder dir;
    Options options;
    options.headless = true;
    options.savePath = (dir.path / "save.db").string();
    {
        Game game(options);
        std::string error;
        ASSERT_TRUE(game.Build(error) && game.Begin(error)) << error;
        Services& services = game.GetServices();
        auto spy = std::make_unique<OrderSpy>(*services.store);
        const OrderSpy& seen = *spy;
        services.analytics = std::move(spy);
        services.store->SetInt("Coins", 3);
        game.Step(1.0f / 60);
        services.store->SetInt("Coins", 4);
        game.Shutdown();
        EXPECT_EQ(seen.saveWaited, (std::vector<bool>{true, true}));
        EXPECT_FALSE(services.store->HasPendingWrites());
    }
    EXPECT_EQ(ReadSettings(options.savePath).at("Coins"), 4);
}

}  // namespace
}  // namespace mm::test
