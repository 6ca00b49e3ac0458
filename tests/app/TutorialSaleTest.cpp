// The tutorial's first sale on the shipped game, left at once: the bot plays a new installation,
// and the moment the sale begins the character turns round and walks out during the burst.
#include <gtest/gtest.h>

#include "app/Bot.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "flow/GameManager.h"
#include "flow/TutorialArrowController.h"
#include "game/SaveKeys.h"
#include "game/SceneNames.h"
#include "support/GameProcess.h"

namespace mm::test {
namespace {

int Carried(const Store& store) {
    int carried = 0;
    for (int kind = 0; kind < names::kKinds; ++kind)
        carried += store.GetInt(keys::IndexedKey(keys::kMonster, kind), 0);
    return carried;
}

TEST(TutorialSale, LeavingDuringTheLastBurstStillEndsTheSaleAndTheTutorialGoesOn) {
    TempFolder dir;
    Options options;
    options.headless = true;
    options.savePath = (dir.path / "save.db").string();
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Build(error) && game.Begin(error)) << error;
    Scene& scene = game.GetScene();
    Input& input = game.GetServices().input;
    const Store& store = *game.GetServices().store;
    Bot bot;
    int frame = 0;
    const auto step = [&] {
        game.Step(kFixedStep);
        ++frame;
    };
    // The bot catches the first monster and walks into the selling area.
    int carried = 0;
    while (frame < 3 * 3600) {
        bot.Apply(scene.Time() + kFixedStep, input, scene);
        const int before = Carried(store);
        const std::optional<Vec2> walking = input.Stick();
        step();
        if (Carried(store) < before) {
            ASSERT_TRUE(walking) << "entered the area walking";
            // Back out the way it came, at once.
            input.SetStick(-*walking);
            carried = before;
            break;
        }
    }
    ASSERT_EQ(carried, 1) << "the tutorial's first sale, of its one monster";
    const GameManager& manager = *GameManager::instance;
    const int saleBegan = frame;
    while (frame < saleBegan + 3)
        step();
    EXPECT_FALSE(scene.IsRunning(manager.sellingRoutine)) << "left in the middle of the burst";
    while (frame < saleBegan + 90)
        step();
    EXPECT_EQ(manager.timesSold, 1);
    const TutorialArrowController* arrow = TutorialArrowController::OfTheCharacter();
    ASSERT_TRUE(arrow);
    const GameObject* price = manager.map.Get();
    for (int index : names::kPlot1Price)
        price = price ? price->Child(index) : nullptr;
    EXPECT_EQ(arrow->target.Get(), price) << "the arrow has moved on to plot 1's price";

    // And the bot plays on through the rest of the tutorial.
    for (int more = 0; more < 4 * 3600 && store.GetInt(keys::kTutorial, 1) != 0; ++more) {
        bot.Apply(scene.Time() + kFixedStep, input, scene);
        step();
    }
    EXPECT_EQ(store.GetInt(keys::kTutorial, 1), 0) << "the tutorial finished";
    game.Shutdown();
}

}  // namespace
}  // namespace mm::test
