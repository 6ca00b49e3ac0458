/*
 * Checks what the game manager does at start-up and on a catch: whether saved progress is reset or
 * kept, and how the first catch of a kind is recorded. StartUpWorld fills the store and creates
 * the manager without loading the scene, so a test can add a hero or other objects first and then
 * call Load. CountersWorld extends it with the coin, ball and crop counters, to check that what
 * they show agrees with the store after a reset. The Tutorial key decides between the two paths,
 * and a missing key counts as being in the tutorial.
 */
#include <gtest/gtest.h>

#include "economy/CoinNumberController.h"
#include "economy/CropCountersController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "flow/GameManager.h"
#include "game/SaveKeys.h"
#include "platform/Text.h"
#include "player/MainCharacterController.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

// A game manager with its HUD book button (badge at child 0) and hand hint, over a given store.
struct StartUpWorld : TestWorld {
    // The values are committed before the manager exists, so to the manager they look like the
    // save of an earlier session. An empty list stands for a new installation. Load is left to the
    // test.
    explicit StartUpWorld(std::initializer_list<std::pair<const char*, int>> saved = {}) {
        for (auto& [key, value] : saved)
            services.store->SetInt(key, value);
        services.store->Commit();
        GameObject& button = scene.CreateObject("MonsterpediaButton");
        // The badge has to be the button's first child, where the tests look for it. It starts
        // hidden so that a catch can be seen to show it.
        scene.CreateObject("Badge", &button).SetActive(false);
        GameObject& hand = scene.CreateObject("HandTutorial");
        hand.SetActive(false);
        manager = &scene.CreateObject("GameManager").AddBehaviour<GameManager>();
        manager->monsterpediaButton = button;
        manager->handTutorial = hand;
    }
    // With -1 as the fallback, an expected 0 also proves that the key was written.
    int Saved(std::string_view key, int fallback = -1) const { return services.store->GetInt(key, fallback); }
    GameManager* manager;
};

TEST(GameManagerStartUp, ANewInstallationStartsTheTutorial) {
    StartUpWorld w;
    GameObject& arrow = w.scene.CreateObject("Arrow");
    // Hidden before Load, so finding it active afterwards means that start-up switched it on.
    arrow.SetActive(false);
    w.scene.CreateObject("Hero").AddBehaviour<MainCharacterController>().arrow = arrow;
    w.scene.Load();
    EXPECT_TRUE(arrow.ActiveSelf());
    EXPECT_EQ(GameManager::instance, w.manager);
    EXPECT_TRUE(w.services.analytics->Initialized());
    EXPECT_EQ(w.scene.targetFrameRate, 60);
    EXPECT_TRUE(w.manager->AmITutorial());
    EXPECT_EQ(w.Saved("Coins"), 0);
    EXPECT_EQ(w.Saved("HyperballLvl2"), 0);
    // Keys 0 to 15 must all be written, two more than the 14 rows of the counter panel.
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(w.Saved(keys::IndexedKey("MonsterCaught", n)), 0) << n;
    // AmITutorial is true above although this key does not exist, so a missing key must read as
    // "in the tutorial".
    EXPECT_FALSE(w.services.store->HasKey("Tutorial"));  // nothing writes 1
    EXPECT_TRUE(w.manager->handTutorial->ActiveSelf());
    // The event is still counted once after three more frames: it belongs to the start, not to
    // each frame.
    w.Step(3);
    EXPECT_EQ(w.services.analytics->Count("Started Tutorial"), 1);
}

TEST(GameManagerStartUp, TheTutorialFlagDecidesWhetherProgressIsReset) {
    struct Case {
        const char* name;
        int tutorial;
        bool reset;
    };
    const Case cases[] = {{"restart during the tutorial", 1, true}, {"start after the tutorial", 0, false}};
    for (const auto& c : cases) {
        // Both cases carry the same progress and differ in the Tutorial value alone, so any
        // difference in the outcome comes from that flag.
        StartUpWorld w(
            {{"Tutorial", c.tutorial}, {"Coins", 40}, {"HyperballLvl2", 2}, {"MonsterCaught3", 1}});
        w.scene.Load();
        EXPECT_EQ(w.Saved("Coins"), c.reset ? 0 : 40) << c.name;
        EXPECT_EQ(w.Saved("HyperballLvl2"), c.reset ? 0 : 2) << c.name;
        EXPECT_EQ(w.Saved("MonsterCaught3"), c.reset ? 0 : 1) << c.name;
        // The manager's list in memory must agree with the store. If it kept a stale true after a
        // reset, kind 3 would no longer count as a first catch.
        EXPECT_EQ(w.manager->alreadyCaught[3], !c.reset) << c.name;
        EXPECT_EQ(w.services.analytics->Count("Started Tutorial"), c.reset ? 1 : 0) << c.name;
        EXPECT_EQ(w.manager->handTutorial->ActiveSelf(), c.reset) << c.name;
    }
}

TEST(GameManagerStartUp, SingleBallModeClearsTheCaughtKindsAtEveryStart) {
    // Tutorial is 0 in both rounds, so the tutorial's reset cannot be what clears the catch;
    // onlyeBall is the one thing that changes.
    for (bool onlyeBall : {false, true}) {
        StartUpWorld w({{"Tutorial", 0}, {"MonsterCaught2", 1}});
        GameObject& arrow = w.scene.CreateObject("Arrow");
        arrow.SetActive(false);
        auto& character = w.scene.CreateObject("Hero").AddBehaviour<MainCharacterController>();
        character.onlyeBall = onlyeBall;
        character.arrow = arrow;
        w.scene.Load();
        EXPECT_EQ(w.Saved("MonsterCaught2"), onlyeBall ? 0 : 1) << onlyeBall;
        EXPECT_EQ(w.manager->alreadyCaught[2], !onlyeBall) << onlyeBall;
        EXPECT_FALSE(arrow.ActiveSelf()) << "no tutorial, no arrow";
    }
}

TEST(GameManagerCatches, OnlyTheFirstCatchOfAKindIsRecorded) {
    StartUpWorld w({{"Tutorial", 0}});
    w.scene.Load();
    GameObject& badge = *w.manager->monsterpediaButton->Child(0);
    EXPECT_TRUE(w.manager->SeeIfItFirstTime(5));
    EXPECT_EQ(w.Saved("MonsterCaught5"), 1);
    EXPECT_TRUE(badge.ActiveSelf());
    w.Step();  // the first catch is committed with its frame

    // Hidden by hand after the first catch, so that a second catch showing it again would be
    // noticed.
    badge.SetActive(false);
    EXPECT_FALSE(w.manager->SeeIfItFirstTime(5));
    EXPECT_FALSE(badge.ActiveSelf());
    // A repeated catch must not touch the store at all, not even to write the same 1 again.
    EXPECT_FALSE(w.services.store->HasPendingWrites());
}

// The HUD's coin and ball counters and the caught-monster panel (14 rows, 14 markers) beside the manager.
struct CountersWorld : StartUpWorld {
    // The base constructor runs first, so the store is filled and the manager exists before any
    // counter is created. The scene is still not loaded when this returns.
    explicit CountersWorld(std::initializer_list<std::pair<const char*, int>> saved) : StartUpWorld(saved) {
        coins = &Counter<CoinNumberController>("Coins");
        level1 = &Counter<HyperballController>("Level1");
        level2 = &Counter<Hyperball2Controller>("Level2");
        markers = &scene.CreateObject("SellingPrices");
        GameObject& panel = scene.CreateObject("Counters");
        // One loop makes both sets, so child k of the markers and child k of the panel stand for
        // the same kind.
        for (int k = 0; k < 14; ++k) {
            scene.CreateObject("Marker", markers);
            GameObject& row = scene.CreateObject("Row", &panel);
            scene.CreateObject("Icon", &row);
            scene.CreateObject("Number", &row).AddBehaviour<Text>();
        }
        crops = &panel.AddBehaviour<CropCountersController>();
        crops->sellingPrices = *markers;
    }
    template <class T>
    T& Counter(const char* name) {
        // The text sits on the same object as the counter, which is where Shown looks for it.
        GameObject& o = scene.CreateObject(name);
        o.AddBehaviour<Text>();
        return o.AddBehaviour<T>();
    }
    static std::string Shown(const Behaviour& counter) { return counter.Object().GetBehaviour<Text>()->text; }
    CoinNumberController* coins;
    HyperballController* level1;
    Hyperball2Controller* level2;
    CropCountersController* crops;
    GameObject* markers;
};

TEST(GameManagerStartUp, TheTutorialStartsOverWithNoCoinsThreeBallsAndNothingCarried) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<const char*, int>> saved;
        bool reset;
    };
    // Each list is a view of an array whose lifetime is tied to this table, because the cases are
    // initialised in place as aggregates. Giving Case a constructor that takes the list would
    // leave the member pointing at an array that is already gone.
    const Case cases[] = {
        {"a new installation", {}, true},
        {"a restart during the tutorial",
         {{"Coins", 40}, {"HyperballLvl1", 7}, {"HyperballLvl2", 2}, {"Monster3", 2}, {"Monster9", 1}},
         true},
        {"a start after the tutorial",
         {{"Tutorial", 0}, {"Coins", 40}, {"HyperballLvl1", 7}, {"HyperballLvl2", 2}, {"Monster3", 2}},
         false},
    };
    for (const Case& c : cases) {
        CountersWorld w(c.saved);
        w.scene.Load();
        w.Run(0.5);
        const int coins = c.reset ? 0 : 40;
        EXPECT_EQ(CountersWorld::Shown(*w.coins), std::to_string(coins)) << c.name;
        EXPECT_EQ(w.Saved("Coins"), coins) << c.name;
        // A reset gives three level 1 balls whether the key was missing or held 7, so the saved
        // stock is replaced, not topped up.
        EXPECT_EQ(CountersWorld::Shown(*w.level1), c.reset ? "3" : "7") << c.name;
        EXPECT_EQ(w.Saved("HyperballLvl1"), c.reset ? 3 : 7) << c.name;
        EXPECT_EQ(CountersWorld::Shown(*w.level2), c.reset ? "0" : "2") << c.name;
        EXPECT_EQ(w.Saved("HyperballLvl2"), c.reset ? 0 : 2) << c.name;
        EXPECT_EQ(w.crops->SeeIfIHaveZero(), c.reset) << c.name;
        EXPECT_EQ(w.Saved("Monster3"), c.reset ? 0 : 2) << c.name;
        // Only the restart case saves a kind 9. In the other two cases 0 rather than -1 shows that
        // the counter panel writes kinds the save did not mention.
        EXPECT_EQ(w.Saved("Monster9"), 0) << c.name;
        EXPECT_EQ(w.markers->Child(3)->ActiveSelf(), !c.reset) << c.name;
        EXPECT_FALSE(w.markers->Child(9)->ActiveSelf()) << c.name;
    }
}

}  // namespace
}  // namespace mm::test
