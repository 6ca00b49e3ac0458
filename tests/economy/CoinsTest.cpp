/*
 * Checks the coin counter alone, then the coins that land, fly to the character and pay into it.
 * The counter keeps the owned balance in the store and moves the shown one towards it over several
 * frames, so tests compare the two during a count and after it. Payments can overlap these counts,
 * and the final balance must still include every change. The coin tests run on a loaded scene with
 * a floor and a character, and follow a coin by a reference that tells when it is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/CoinNumberController.h"
#include "economy/CoinParticleController.h"
#include "platform/BoxCollider.h"
#include "platform/MeshCollider.h"
#include "platform/RigidBody.h"
#include "platform/Text.h"
#include "player/MainCharacterController.h"
#include "support/TestWorld.h"
#include "support/WorldKit.h"

namespace mm::test {
namespace {

// The HUD coin counter over a given saved balance (none when negative).
struct CoinWorld : TestWorld {
    // The scene is not loaded here. The tests, or the world built on top of this one, add their
    // objects and load it themselves, after the balance is in the store.
    explicit CoinWorld(int saved = -1) {
        if (saved >= 0)
            services.store->SetInt("Coins", saved);
        services.store->Commit();
        counter = &AddCoinCounter(scene);
        label = counter->Object().GetBehaviour<Text>();
    }
    int Saved() const { return services.store->GetInt("Coins", -1); }
    int Shown() const { return std::stoi(label->text); }
    Text* label;
    CoinNumberController* counter;
};

TEST(CoinCounter, StartsFromTheSavedBalanceAndWritesItBack) {
    // -1 leaves the key out, so the counter must start at 0 and create it. A saved 0 gives the
    // same number by way of an existing key.
    for (int saved : {-1, 0, 42}) {
        CoinWorld w(saved);
        w.scene.Load();
        const int expected = saved < 0 ? 0 : saved;
        EXPECT_EQ(CoinNumberController::instance, w.counter);
        EXPECT_EQ(w.label->text, std::to_string(expected)) << saved;
        EXPECT_EQ(w.counter->GetCoins(), expected) << saved;
        EXPECT_TRUE(w.services.store->HasKey("Coins")) << saved;
        EXPECT_EQ(w.Saved(), expected) << saved;
    }
}

TEST(CoinCounter, AnIncomeDuringACountIsAddedToWhereTheCountWasHeading) {
    CoinWorld w(10);
    w.scene.Load();
    w.counter->IncCoins(5);
    w.Run(0.1);
    const int between = w.counter->GetCoins();
    EXPECT_GT(between, 10);
    EXPECT_LT(between, 15);
    // The first count is heading for 15, so the new target is 15 + 5 = 20. Adding to the value
    // shown at this moment would lose the part not yet counted.
    w.counter->IncCoins(5);
    w.Step();
    EXPECT_GE(w.counter->GetCoins(), between) << "the second count goes on from the value shown";
    w.Run(0.4);
    EXPECT_EQ(w.counter->GetCoins(), 20);
    EXPECT_EQ(w.Shown(), 20);
    EXPECT_EQ(w.Saved(), 20);
}

// The save holds what the player owns from the first frame, so a game stopped mid-count loses
// nothing and gains nothing; only the counter on screen passes through the values on the way.
TEST(CoinCounter, ACountDownShowsEveryValueOnTheWayAndSavesTheHeldBalance) {
    CoinWorld w(10);
    w.scene.Load();
    w.counter->IncCoins(-5);
    // Checked before any frame has run, so the save cannot depend on the count making progress.
    EXPECT_EQ(w.Saved(), 5);
    std::vector<int> seen;
    for (int frame = 0; frame < 30; ++frame) {
        w.Step();
        EXPECT_EQ(w.Saved(), 5) << frame;
        if (seen.empty() || seen.back() != w.Shown())
            seen.push_back(w.Shown());
    }
    EXPECT_EQ(seen.front(), 9) << "the first frame already moved";
    EXPECT_EQ(seen.back(), 5);
    // Sorted when read backwards means that the shown number never rises on its way down.
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
    EXPECT_GE(seen.size(), 4u);
}

TEST(CoinCounter, StepsDownAtOnceAndTheNextCountStartsFromThere) {
    CoinWorld w(0);
    w.scene.Load();
    w.counter->IncCoins(3);
    w.Run(0.5);
    for (int expected : {2, 1, 0}) {
        w.counter->DecCoins();
        EXPECT_EQ(w.Shown(), expected);
        EXPECT_EQ(w.Saved(), expected);
    }
    // The steps down left 0, so the end is 4. A counter that kept the old target of 3 would arrive
    // at 7.
    w.counter->IncCoins(4);
    w.Run(0.5);
    EXPECT_EQ(w.Saved(), 4);
}

// Incomes (coins arriving), purchases (counted payments) and plot payments (taken at once, a little
// every frame) overlapping in any way: once every count has ended, the balance is the start plus
// every income less every payment.
TEST(CoinCounter, OverlappingIncomesAndPaymentsAreAllKept) {
    struct Change {
        int frame;
        // A purchase goes through IncCoins with a negative amount and is counted down, while a
        // plot payment goes through DeleteCoins and takes effect at once. The two paths must not
        // undo each other.
        enum { Income, Purchase, PlotPayment } kind;
        int amount;
    };
    struct Case {
        const char* name;
        int start;
        std::vector<Change> changes;
    };
    // Thirty payments of 1 on the odd frames 1 to 59 meet five incomes of 6, so the balance must
    // end at the 20 it started from.
    std::vector<Change> plotWhileCoinsArrive;
    for (int f = 1; f <= 60; f += 2)
        plotWhileCoinsArrive.push_back({f, Change::PlotPayment, 1});
    for (int f : {0, 7, 15, 16, 40})
        plotWhileCoinsArrive.push_back({f, Change::Income, 6});
    // The first case ends at 10 + 30 - 12 = 28, the second at 40 - 5 - 10 - 25 + 7 - 3 = 4, and
    // the last at exactly 0.
    const Case cases[] = {
        {"plot payment right after coins arrived",
         10,
         {{0, Change::Income, 30}, {3, Change::PlotPayment, 12}}},
        {"payment during an income during a payment",
         40,
         {{0, Change::Purchase, 5},
          {2, Change::PlotPayment, 10},
          {4, Change::Purchase, 25},
          {6, Change::Income, 7},
          {8, Change::PlotPayment, 3}}},
        {"a plot drains while coins keep arriving", 20, plotWhileCoinsArrive},
        {"payments with no count running", 9, {{0, Change::PlotPayment, 4}, {30, Change::PlotPayment, 5}}},
    };
    for (const Case& c : cases) {
        CoinWorld w(c.start);
        w.scene.Load();
        int expected = c.start;
        // The last change comes at frame 59, so the remaining frames give the final count about
        // half a second to end.
        for (int frame = 0; frame <= 90; ++frame) {
            for (const Change& change : c.changes) {
                if (change.frame != frame)
                    continue;
                switch (change.kind) {
                    case Change::Income:
                        w.counter->IncCoins(change.amount);
                        expected += change.amount;
                        break;
                    case Change::Purchase:
                        w.counter->IncCoins(-change.amount);
                        expected -= change.amount;
                        break;
                    case Change::PlotPayment:
                        // Stops the test if a case asks for more than the counter holds at that
                        // frame, which would make the expected sum meaningless.
                        ASSERT_LE(change.amount, w.counter->GetCoins()) << c.name << ": pays what is shown";
                        w.counter->DeleteCoins(change.amount);
                        expected -= change.amount;
                        break;
                }
            }
            w.Step();
        }
        EXPECT_EQ(w.counter->GetCoins(), expected) << c.name;
        EXPECT_EQ(w.Saved(), expected) << c.name;
        EXPECT_EQ(w.Shown(), expected) << c.name;
    }
}

TEST(CoinCounter, TheTutorialResetCountsTheShownBalanceDownWithoutSaving) {
    CoinWorld w(12);
    w.scene.Load();
    w.services.store->Commit();
    w.counter->ResetCoins();
    w.Run(0.5);
    EXPECT_EQ(w.Shown(), 0);
    EXPECT_EQ(w.Saved(), 12) << "the caller saves 0 itself";
    // The reset also moves the base for later counts: the end is 0 + 5 = 5 and not 12 + 5 = 17,
    // although 12 was still in the store.
    w.counter->IncCoins(5);
    w.Run(0.5);
    EXPECT_EQ(w.Saved(), 5);
}

// A floor tagged "Floor", the character standing on it away from the coins, and the coin counter.
struct CoinFlightWorld : CoinWorld {
    // The character stands at (4, 0, 2) and the tests drop their coins at x = 0 and z = 0, so a
    // coin has to fly to reach it.
    CoinFlightWorld() : CoinWorld(0) {
        AddFloor(scene, {.name = "Ground", .size = 40});
        GameObject& hero = scene.CreateObject("Hero");
        hero.localPosition = {4, 0, 2};
        hero.AddBehaviour<MainCharacterController>();
        scene.Load();
    }
    // A coin as the selling routine throws it: a small physical box with the controller.
    CoinParticleController& Coin(Vec3 at, int value, bool real) {
        GameObject& coin = scene.CreateObject("Coin");
        coin.SetActive(false);  // the collider takes its points as it enters the world
        coin.localPosition = at;
        coin.AddBehaviour<RigidBody>();
        // The eight corners of a flat box, 0.4 wide and deep and 0.1 high.
        coin.AddBehaviour<MeshCollider>().points = {
            {-.2f, -.05f, -.2f}, {.2f, -.05f, -.2f}, {-.2f, -.05f, .2f}, {.2f, -.05f, .2f},
            {-.2f, .05f, -.2f},  {.2f, .05f, -.2f},  {-.2f, .05f, .2f},  {.2f, .05f, .2f}};
        auto& particle = coin.AddBehaviour<CoinParticleController>();
        // Value and kind are set while the coin is still inactive, so it never takes part in the
        // scene without them.
        particle.SetValue(value);
        particle.SetReal(real);
        coin.SetActive(true);
        return particle;
    }
};

TEST(CoinParticle, LandsRestsFliesToTheCharacterAndPaysOnce) {
    CoinFlightWorld w;
    CoinParticleController& coin = w.Coin({0, 1, 0}, 7, true);
    // The coin destroys itself after its flight, which leaves the plain reference above dangling.
    // This one turns false instead, so it is the one to test afterwards.
    const ObjectRef ref(coin.Object());
    w.Run(1.0);  // falls about 0.45 s, lands, rests 0.5 s
    ASSERT_TRUE(ref) << "still resting or on its way";
    w.Run(1.0);
    EXPECT_FALSE(ref) << "gone after paying";
    w.Run(0.5);
    EXPECT_EQ(w.Saved(), 7);
    EXPECT_EQ(w.services.haptics->Calls(), 1);
}

TEST(CoinParticle, FliesOverTheCharacterInATenthOfASecond) {
    CoinFlightWorld w;
    CoinParticleController& coin = w.Coin({0, 3, 0}, 1, true);
    const ObjectRef ref(coin.Object());
    // Starts the flight directly, without the fall and the rest, so that its length can be
    // measured in frames.
    coin.StartMovement();
    // A tenth of a second is six frames at sixty a second. After five the coin is close to its
    // goal, one unit above the character at (4, 1, 2), and the sixth removes it.
    w.Step(5);
    ASSERT_TRUE(ref);
    const Vec3 at = ref->Position();
    EXPECT_NEAR(at.x, 4, 0.15f);
    EXPECT_NEAR(at.y, 1, 0.15f);
    EXPECT_NEAR(at.z, 2, 0.15f);
    w.Step();
    EXPECT_FALSE(ref);
}

TEST(CoinParticle, OnlyTheFirstFloorContactStartsAFlightAndOnlyARealCoinPays) {
    struct Case {
        const char* name;
        bool real;
        std::vector<const char*> touches;
        int paid;
        int vibrations;
        bool gone;
    };
    // Three floor contacts must still pay 9 and not 27. A coin that does not count flies and
    // disappears like the others, but adds nothing and does not vibrate.
    const Case cases[] = {
        {"a real coin", true, {"Floor"}, 9, 1, true},
        {"a coin that does not count", false, {"Floor"}, 0, 0, true},
        {"a coin bouncing on the floor", true, {"Floor", "Floor", "Floor"}, 9, 1, true},
        {"a coin that never meets the floor", true, {"Player", "Untagged"}, 0, 0, false},
    };
    for (const Case& c : cases) {
        CoinFlightWorld w;
        // High above the ground with no gravity, so only the contacts given here reach it.
        CoinParticleController& coin = w.Coin({0, 10, 0}, 9, c.real);
        coin.Object().GetBehaviour<RigidBody>()->SetUseGravity(false);
        const ObjectRef ref(coin.Object());
        for (const char* tag : c.touches) {
            coin.OnContactBegin(Contact{.other = {}, .tag = tag});
            // Shorter than the half second of rest, so the repeated contacts come while the coin
            // is still waiting after the first one.
            w.Run(0.2);
        }
        w.Run(2);
        EXPECT_EQ(w.Saved(), c.paid) << c.name;
        EXPECT_EQ(w.services.haptics->Calls(), c.vibrations) << c.name;
        EXPECT_EQ(!ref, c.gone) << c.name;
    }
}

}  // namespace
}  // namespace mm::test
