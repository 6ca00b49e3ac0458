/*
 * Sets up a small shop scene and checks that the two ball stocks, their labels, the store, the
 * coins and the feedback events agree after purchases, free grants, throws and resets. A world
 * writes the starting values to the store before it loads the scene, because the stocks take their
 * start from there. The tests then press through IncBalls, throw through RemoveBalls or hold a
 * ball through BallStock, and step frames so that counts and button punches can run. GetBalls
 * reads the stock itself, while the label may lag behind it for some frames, so tests that look
 * during a count treat the two separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/CoinNumberController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "flow/GameManager.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

// The HUD coin counter and both ball counters, and the shop's two buy buttons (free badge at
// child 0, the level-1 tutorial marker at child 1) with their price labels, after the tutorial
// unless a test saves "Tutorial" = 1.
struct ShopWorld : TestWorld {
    explicit ShopWorld(std::initializer_list<std::pair<const char*, int>> saved = {}) {
        // Written before the given entries, so a "Tutorial" value in the list replaces it.
        services.store->SetInt("Tutorial", 0);
        for (auto& [key, value] : saved)
            services.store->SetInt(key, value);
        services.store->Commit();
        manager = &scene.CreateObject("GameManager").AddBehaviour<GameManager>();
        GameObject& hud = scene.CreateObject("Coins");
        hud.AddBehaviour<Text>();
        coins = &hud.AddBehaviour<CoinNumberController>();

        // The child counts differ because only the level-1 button has a tutorial marker. Stock
        // adds the price label after these children, so the badge and marker keep the indices 0
        // and 1 that the tests read.
        level1 = &Stock<HyperballController>("Level1", 2);
        level2 = &Stock<Hyperball2Controller>("Level2", 1);
        // The lock state is read back through this image: the two sprites get different names, and
        // the tutorial test compares the name it finds on the button.
        level2->button->AddBehaviour<Image>();
        level2->lockedButton = {"Locked"};
        level2->unlockedButton = {"Unlocked"};
        scene.Load();
    }
    // Builds one counter with its button and price, and wires the two references the controller
    // needs. It has to run before the scene is loaded, so that the controller finds its button and
    // price when it starts.
    template <class T>
    T& Stock(const std::string& name, int buttonChildren) {
        GameObject& counter = scene.CreateObject(name);
        counter.AddBehaviour<Text>();
        T& stock = counter.AddBehaviour<T>();
        GameObject& button = scene.CreateObject(name + "Button");
        // The children start inactive, so a badge or marker found active later was switched on by
        // a controller or by the test itself.
        for (int i = 0; i < buttonChildren; ++i)
            scene.CreateObject(name + "ButtonChild" + std::to_string(i), &button).SetActive(false);
        GameObject& price = scene.CreateObject(name + "Price", &button);
        price.AddBehaviour<Text>();
        stock.button = button;
        stock.price = price;
        return stock;
    }
    // Sets the balance and lets its count end.
    void SetCoins(int value) {
        // IncCoins takes a change and not a total, so the present balance is subtracted first:
        // from 0 to 25 it adds 25, and from 25 to 4 it would add -21.
        coins->IncCoins(value - coins->GetCoins());
        Run(0.5);
    }
    // A missing key reads as -1, which no stock or balance here can equal, so a value that was
    // never written is not mistaken for a saved 0.
    int Saved(std::string_view key) const { return services.store->GetInt(key, -1); }
    static std::string Label(const GameObject& o) { return o.GetBehaviour<Text>()->text; }
    static std::string Price(const ObjectRef& price) { return price->GetBehaviour<Text>()->text; }
    static bool Badge(const ObjectRef& button) { return button->Child(0)->ActiveSelf(); }
    int Events(std::string_view name) const { return services.analytics->Count(name); }

    GameManager* manager;
    CoinNumberController* coins;
    HyperballController* level1;
    Hyperball2Controller* level2;
};

TEST(BallStocks, StartFromTheSavedStocksAndWriteThemBack) {
    struct Case {
        std::initializer_list<std::pair<const char*, int>> saved;
        int level1, level2;
    };
    // With nothing saved the stocks start at 3 and 0, and these defaults must reach the store too.
    // With 7 and 2 saved, the same numbers must come back unchanged.
    const Case cases[] = {{{}, 3, 0}, {{{"HyperballLvl1", 7}, {"HyperballLvl2", 2}}, 7, 2}};
    for (const Case& c : cases) {
        ShopWorld w(c.saved);
        // A new world is built for every case, so the static instances must follow to the counters
        // of the present one.
        EXPECT_EQ(HyperballController::instance, w.level1);
        EXPECT_EQ(Hyperball2Controller::instance, w.level2);
        EXPECT_EQ(w.level1->GetBalls(), c.level1);
        EXPECT_EQ(ShopWorld::Label(w.level1->Object()), std::to_string(c.level1));
        EXPECT_EQ(w.Saved("HyperballLvl1"), c.level1);
        EXPECT_EQ(ShopWorld::Label(w.level2->Object()), std::to_string(c.level2));
        EXPECT_EQ(w.Saved("HyperballLvl2"), c.level2);
    }
}

TEST(BallStocks, ALevel1PressBuysOneBallForFiveCoinsWhenThePlayerHasThem) {
    struct Case {
        int coins;
        bool bought;
        bool markerStays;  // another ball could still be paid for
    };
    // The price is 5, so 4 coins buy nothing. 5 coins leave 0 and 9 leave 4, both too few for
    // another ball, so the marker goes off. 10 coins leave 5, which pays for one more, so it
    // stays.
    const Case cases[] = {{4, false, false}, {5, true, false}, {9, true, false}, {10, true, true}};
    for (const Case& c : cases) {
        ShopWorld w;
        w.SetCoins(c.coins);
        // Outside the tutorial the marker is off, so it is turned on by hand to see whether the
        // press hides it.
        w.level1->button->Child(1)->SetActive(true);
        w.level1->IncBalls();
        w.Run(0.5);
        EXPECT_EQ(w.level1->GetBalls(), c.bought ? 4 : 3) << c.coins;
        EXPECT_EQ(w.Saved("HyperballLvl1"), c.bought ? 4 : 3) << c.coins;
        EXPECT_EQ(w.Saved("Coins"), c.bought ? c.coins - 5 : c.coins) << c.coins;
        EXPECT_EQ(w.Events("Bought Level 1 Monster Ball"), c.bought ? 1 : 0) << c.coins;
        EXPECT_EQ(w.services.haptics->Calls(), c.bought ? 1 : 0) << c.coins;
        EXPECT_EQ(w.level1->button->Child(1)->ActiveSelf(), c.markerStays) << c.coins;
    }
}

TEST(BallStocks, ALevel2PressBuysOneBallForTwentyFiveCoins) {
    // The two balances lie on either side of the price: 24 must change nothing, and 25 must be
    // spent down to 0.
    for (int coins : {24, 25}) {
        ShopWorld w;
        w.SetCoins(coins);
        const bool bought = coins >= 25;
        w.level2->IncBalls();
        w.Step();
        // Read after a single frame, while the punch still has the button away from its rest
        // scale. After the longer run below it would be back at 1 and a purchase would look the
        // same as a refusal.
        EXPECT_EQ(w.level2->button->localScale != Vec3(1), bought) << coins << ": the press punches";
        w.Run(0.5);
        EXPECT_EQ(w.level2->GetBalls(), bought ? 1 : 0) << coins;
        EXPECT_EQ(w.Saved("HyperballLvl2"), bought ? 1 : 0) << coins;
        EXPECT_EQ(w.Saved("Coins"), bought ? 0 : 24) << coins;
        EXPECT_EQ(w.Events("Bought Level 2 Monster Ball"), bought ? 1 : 0) << coins;
        EXPECT_EQ(w.services.haptics->Calls(), bought ? 1 : 0) << coins;
    }
}

// No ball and too few coins to pay for one: the free balls, or the game could not go on.
TEST(BallStocks, TheShopOffersFreeLevel1BallsToAPlayerWithNoBallWhoCannotPayForOne) {
    struct Case {
        const char* name;
        int level1, level2, coins;
        bool free;
    };
    // The grant needs both stocks at 0 and fewer than 5 coins. One ball of either level is enough
    // to refuse it, even with no coins, while four coins and no ball still qualify.
    const Case cases[] = {
        {"nothing at all", 0, 0, 0, true},
        {"one level-2 ball left", 0, 1, 0, false},
        {"one level-1 ball left", 1, 0, 0, false},
        {"one coin", 0, 0, 1, true},
        {"four coins", 0, 0, 4, true},
        {"a ball left and four coins", 1, 0, 4, false},
    };
    for (const Case& c : cases) {
        ShopWorld w({{"HyperballLvl1", c.level1}, {"HyperballLvl2", c.level2}});
        w.SetCoins(c.coins);
        // The balance has changed since the scene was loaded, so the offer is worked out again
        // before its price and badge are read.
        w.level1->UpdateHyperBallPopUp();
        EXPECT_EQ(ShopWorld::Price(w.level1->price), c.free ? "0" : "5") << c.name;
        EXPECT_EQ(ShopWorld::Badge(w.level1->button), c.free) << c.name;
        w.level1->IncBalls();
        w.Run(0.5);
        // A free grant is five balls, so 0 becomes 5. In the other cases the press finds too few
        // coins and leaves the stock as it was.
        EXPECT_EQ(w.level1->GetBalls(), c.level1 + (c.free ? 5 : 0)) << c.name;
        EXPECT_EQ(w.Events("Bought Free Level 1 Monster Balls"), c.free ? 1 : 0) << c.name;
        EXPECT_EQ(ShopWorld::Price(w.level1->price), "5") << c.name;
        EXPECT_FALSE(ShopWorld::Badge(w.level1->button)) << c.name;
        EXPECT_EQ(w.Saved("Coins"), c.coins) << c.name << ": coins were never enough to pay";

        // The grant itself ended the condition for it: the player now has 5 balls, and the coins
        // still do not reach the price.
        w.level1->IncBalls();  // no second free grant
        EXPECT_EQ(w.level1->GetBalls(), c.level1 + (c.free ? 5 : 0)) << c.name;
    }
}

TEST(BallStocks, DuringTheTutorialTheLevel2ButtonIsLockedAndTheLevel1ButtonHinted) {
    for (bool tutorial : {true, false}) {
        ShopWorld w({{"Tutorial", tutorial ? 1 : 0}});
        // 40 coins would pay for a level-2 ball at 25, so a refusal in the tutorial case cannot
        // come from a lack of money.
        w.SetCoins(40);
        w.manager->secondLevelHyperballs = true;  // even a free ball is refused in the tutorial
        w.level1->UpdateHyperBallPopUp();
        w.level2->UpdateHyperball2();
        EXPECT_EQ(w.level1->button->Child(1)->ActiveSelf(), tutorial);
        EXPECT_EQ(w.level2->button->GetBehaviour<Image>()->sprite.name, tutorial ? "Locked" : "Unlocked");
        w.level2->IncBalls();
        w.Run(0.5);
        EXPECT_EQ(w.level2->GetBalls(), tutorial ? 0 : 1) << tutorial;
        EXPECT_EQ(w.services.haptics->Calls(), tutorial ? 0 : 1) << tutorial;
        // Holds in both cases for different reasons: a refused press never moves the button, and
        // the punch of an accepted one has ended after half a second.
        EXPECT_EQ(w.level2->button->localScale, Vec3(1)) << tutorial;
    }
}

TEST(BallStocks, TheLevel2TutorialGivesOneFreeBall) {
    ShopWorld w;
    w.manager->secondLevelHyperballs = true;
    // The balance is 0 in this world, so the press below can succeed only as a free one.
    w.level2->UpdateHyperball2();
    EXPECT_EQ(ShopWorld::Price(w.level2->price), "0");
    EXPECT_TRUE(ShopWorld::Badge(w.level2->button));

    w.level2->IncBalls();
    w.Run(0.5);
    EXPECT_EQ(w.level2->GetBalls(), 1);
    EXPECT_EQ(w.Saved("HyperballLvl2"), 1);
    EXPECT_EQ(w.Saved("Coins"), 0);
    // A free ball vibrates like a purchase but is not reported as one, which keeps the purchase
    // count to balls paid for.
    EXPECT_EQ(w.Events("Bought Level 2 Monster Ball"), 0);
    EXPECT_EQ(w.services.haptics->Calls(), 1);
    // No refresh is called between the press and this check: taking the free ball puts the normal
    // price back and hides the badge by itself.
    EXPECT_EQ(ShopWorld::Price(w.level2->price), "25");
    EXPECT_FALSE(ShopWorld::Badge(w.level2->button));

    w.level2->IncBalls();  // the free ball was the only one
    EXPECT_EQ(w.level2->GetBalls(), 1);

    w.manager->secondLevelHyperballs = false;
    w.level2->UpdateHyperball2();
    EXPECT_FALSE(ShopWorld::Badge(w.level2->button));
}

TEST(BallStocks, APressDuringThePunchOfTheLastStartsAFreshOne) {
    ShopWorld w;
    // Enough for every press in the loop: two level-1 balls cost 10 and two level-2 balls cost 50,
    // which leaves 40.
    w.SetCoins(100);
    for (GameObject* button : {w.level1->button.Get(), w.level2->button.Get()}) {
        const bool level1 = button == w.level1->button.Get();
        auto press = [&] { level1 ? w.level1->IncBalls() : w.level2->IncBalls(); };
        press();
        w.Run(0.1);
        ASSERT_NE(button->localScale, Vec3(1)) << level1 << ": mid-punch";
        press();
        // The second press must put the scale back before it starts its own punch. A punch that
        // took the enlarged button as its rest size could leave it at that size.
        EXPECT_EQ(button->localScale, Vec3(1)) << level1 << ": the first punch stops at the rest scale";
        w.Step();
        EXPECT_NE(button->localScale, Vec3(1)) << level1 << ": a new punch runs";
        w.Run(0.3);
        EXPECT_EQ(button->localScale, Vec3(1)) << level1;
    }
    // Both presses of a pair count even though the second interrupts the first punch: 3 + 2 makes
    // 5 for level 1, and 0 + 2 makes 2 for level 2.
    EXPECT_EQ(w.level1->GetBalls(), 5);
    EXPECT_EQ(w.level2->GetBalls(), 2);
}

// The save holds the stock where the count goes from its first frame (a stop while it counts keeps
// the throw); the shown number counts down to it.
TEST(BallStocks, AThrowSavesTheStockAtOnceAndCountsTheShownNumberDown) {
    ShopWorld w({{"HyperballLvl1", 6}});
    w.level1->RemoveBalls(3);
    std::vector<std::string> shown;
    for (int frame = 0; frame < 30; ++frame) {
        w.Step();
        EXPECT_EQ(w.Saved("HyperballLvl1"), 3) << frame;
        // Frames that repeat the last number are skipped, so the list holds the changes alone. It
        // starts with "6" because the label still shows the old stock after the first frame.
        if (shown.empty() || shown.back() != ShopWorld::Label(w.level1->Object()))
            shown.push_back(ShopWorld::Label(w.level1->Object()));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"6", "5", "4", "3"}));
}

// A ball held by a capture ring stays saved until the ring decides: spent, or given back.
TEST(BallStocks, AHeldBallStaysSavedUntilItIsSpentOrGivenBack) {
    ShopWorld w({{"HyperballLvl1", 4}});
    BallStock& stock = w.level1->Stock();
    stock.Hold(w.level1->Object());
    w.Run(0.5);
    EXPECT_EQ(w.level1->GetBalls(), 3) << "out of the stock";
    EXPECT_EQ(ShopWorld::Label(w.level1->Object()), "3");
    EXPECT_EQ(w.Saved("HyperballLvl1"), 4) << "still saved";
    // A refused press must not write the stock of 3 over the saved 4 while the ball is still
    // undecided.
    w.level1->IncBalls();  // not enough coins: nothing changes
    stock.ReturnHeld(w.level1->Object());
    w.Step();
    EXPECT_EQ(w.Saved("HyperballLvl1"), 4);
    w.Run(0.5);
    EXPECT_EQ(ShopWorld::Label(w.level1->Object()), "4") << "given back";
    // The second round starts from 4 again: holding takes the stock to 3, and spending lets the
    // save follow it.
    stock.Hold(w.level1->Object());
    stock.SpendHeld();
    w.Step();
    EXPECT_EQ(w.Saved("HyperballLvl1"), 3) << "spent";
    stock.SpendHeld();  // nothing held: nothing more spent
    // The held ball is already spent, so giving it back must add nothing. Otherwise one ball would
    // be both used and returned, and the stock would end at 4.
    stock.ReturnHeld(w.level1->Object());
    w.Run(0.5);
    EXPECT_EQ(w.Saved("HyperballLvl1"), 3);
    EXPECT_EQ(w.level1->GetBalls(), 3);
}

// While a throw's count runs, the stock already reads as spent: a second throw with the last ball is
// not allowed to take it below 0, and a purchase in the middle is not overwritten by the count.
TEST(BallStocks, AStockCountingDownIsNeverSpentTwiceNorLosesAPurchase) {
    struct Case {
        const char* what;
        int start;
        bool buyMidway;
        int removes;
        int end;
    };
    // With a purchase midway the stock goes 1, 0, 1: a count that wrote its own end value last
    // would leave 0 and lose the paid ball. Two throws from 2 must give 0, so the second has to
    // subtract from the 1 already left and not from the number still shown.
    const Case cases[] = {
        {"one throw", 1, false, 1, 0},
        {"a purchase while it counts down", 1, true, 1, 1},
        {"two throws in the same count", 2, false, 2, 0},
    };
    for (const Case& c : cases) {
        ShopWorld w({{"HyperballLvl1", c.start}, {"HyperballLvl2", c.start}});
        w.SetCoins(100);
        for (int i = 0; i < c.removes; ++i) {
            w.level1->RemoveBalls(1);
            w.level2->RemoveBalls(1);
            // Three frames are fewer than a count takes, so the next throw or the purchase falls
            // inside the running one.
            w.Step(3);
        }
        // The end value without the later purchase is the stock right after the throws: 1 - 1 = 0
        // in the purchase case.
        EXPECT_EQ(w.level1->GetBalls(), c.end - (c.buyMidway ? 1 : 0)) << c.what << ": spent at once";
        if (c.buyMidway) {
            w.level1->IncBalls();
            w.level2->IncBalls();
        }
        w.Run(1);
        for (const char* key : {"HyperballLvl1", "HyperballLvl2"})
            EXPECT_EQ(w.Saved(key), c.end) << c.what << ": " << key;
        EXPECT_EQ(w.level1->GetBalls(), c.end) << c.what;
        EXPECT_EQ(ShopWorld::Label(w.level1->Object()), std::to_string(c.end)) << c.what;
    }
}

TEST(BallStocks, RealResetShowsNoBallsWithoutTouchingTheSave) {
    ShopWorld w({{"HyperballLvl1", 4}, {"HyperballLvl2", 2}});
    // Loading writes the starting stocks back, so a frame passes first. A pending write found
    // below can then come only from the resets.
    w.Step();
    w.level1->RealResetballs();
    w.level2->RealResetballs();
    EXPECT_EQ(ShopWorld::Label(w.level1->Object()), "0");
    EXPECT_EQ(ShopWorld::Label(w.level2->Object()), "0");
    EXPECT_EQ(w.level1->GetBalls(), 0);
    EXPECT_EQ(w.level2->GetBalls(), 0);
    EXPECT_FALSE(w.services.store->HasPendingWrites());
    EXPECT_EQ(w.Saved("HyperballLvl1"), 4);
    EXPECT_EQ(w.Saved("HyperballLvl2"), 2);
}

}  // namespace
}  // namespace mm::test
