// Selling the carried monsters: bursts of real physical coins, one paying coin per monster, the
// counters going down one monster at a time with each price saved in the same frame, and a sale
// stopped part-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "support/SaleWorld.h"

namespace mm::test {
namespace {

// Steps until the sale has sold, every coin has landed, rested, flown and paid, and the count has ended.
void Settle(SaleWorld& w) {
    w.Run(3);
}

// The price is saved with the count's drop; the player sees it and may spend it once its coin lands.
TEST(Selling, EachMonsterBringsItsPriceOnceWhenItsFirstCoinArrives) {
    SaleWorld w({{0, 2}, {5, 1}});
    w.scene.Load();
    std::vector<int> kind0{w.Count(0)}, kind5{w.Count(5)};
    w.manager->SellAllTheMonsters();
    int kind5FirstChangedAt = -1, kind0EmptyAt = -1;
    bool paidBeforeALanding = false;
    for (int frame = 0; frame < 180; ++frame) {
        const int sold = (2 - w.Count(0)) * SaleWorld::Price(0) + (1 - w.Count(5)) * SaleWorld::Price(5);
        ASSERT_EQ(w.Balance(), sold) << "frame " << frame
                                     << ": the saved coins hold what is no longer carried";
        if (w.Count(0) != kind0.back())
            kind0.push_back(w.Count(0));
        if (w.Count(5) != kind5.back()) {
            kind5.push_back(w.Count(5));
            if (kind5FirstChangedAt < 0)
                kind5FirstChangedAt = frame;
        }
        if (kind0EmptyAt < 0 && w.Count(0) == 0)
            kind0EmptyAt = frame;
        // Coins fall for about half a second and rest half a second before they fly.
        if (frame < 50 && (w.coins->GetCoins() != 0 || w.coins->GetFreeCoins() != 0))
            paidBeforeALanding = true;
        w.Step();
    }
    EXPECT_EQ(kind0, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(kind5, (std::vector<int>{1, 0}));
    EXPECT_LE(kind0EmptyAt, kind5FirstChangedAt) << "the list is walked in kind order";
    EXPECT_FALSE(paidBeforeALanding);
    EXPECT_EQ(w.Balance(), 2 * SaleWorld::Price(0) + SaleWorld::Price(5));
    EXPECT_EQ(w.coins->GetCoins(), w.Balance()) << "shown once the coins have landed";
    EXPECT_EQ(w.coins->GetFreeCoins(), w.Balance()) << "and spendable";
    EXPECT_EQ(w.PayingCoins(), 3) << "one paying coin per monster";
    EXPECT_EQ(w.services.store->GetInt("Monster0", -1), 0);
    EXPECT_EQ(w.services.store->GetInt("Monster5", -1), 0);
    EXPECT_EQ(w.manager->timesSold, 1);
    EXPECT_TRUE(w.Coins().empty()) << "every coin has gone";
}

// Every burst, whatever the seed: 3 to 6 coins thrown backward, within 45° of the world's -Z, at
// 5 units a second plus 1 up, one coin a frame.
TEST(Selling, BurstsHoldThreeToSixCoinsThrownBackward) {
    std::set<int> sizes;
    for (uint64_t seed = 1; seed <= 120; ++seed) {
        SaleWorld w({{3, 1}}, seed);
        w.scene.Load();
        std::set<GameObject*> seen;
        int perFrameMost = 0;
        w.manager->SellAllTheMonsters();
        for (int frame = 0; frame < 12; ++frame) {
            int fresh = 0;
            for (GameObject* coin : w.Coins()) {
                if (!seen.insert(coin).second)
                    continue;
                ++fresh;
                const Vec3 v = coin->GetBehaviour<RigidBody>()->Velocity();
                EXPECT_NEAR(glm::length(Vec2(v.x, v.z)), 5, 1e-3f) << seed;
                EXPECT_NEAR(v.y, 1, 1e-3f) << seed;
                EXPECT_LE(std::abs(v.x), -v.z + 1e-3f) << seed << ": within 45° of backward";
                EXPECT_NEAR(glm::distance(coin->Position(), w.spawner->Position()), 0, 1e-4f) << seed;
            }
            perFrameMost = std::max(perFrameMost, fresh);
            w.Step();
        }
        const int burst = static_cast<int>(seen.size());
        EXPECT_GE(burst, 3) << seed;
        EXPECT_LE(burst, 6) << seed;
        EXPECT_EQ(perFrameMost, 1) << seed;
        sizes.insert(burst);
    }
    EXPECT_EQ(sizes, (std::set<int>{3, 4, 5, 6})) << "every size comes up";
}

TEST(Selling, LeavingAfterTheFirstOfThreeSellsOneAndKeepsTwo) {
    SaleWorld w({{2, 3}});
    w.scene.Load();
    w.manager->SellAllTheMonsters();
    ASSERT_EQ(w.Count(2), 2) << "counted off as its burst begins";
    w.Step(2);  // in the middle of its burst
    w.manager->StopSellingAllTheMonsters();
    Settle(w);
    EXPECT_EQ(w.Count(2), 2);
    EXPECT_EQ(w.services.store->GetInt("Monster2", -1), 2);
    EXPECT_EQ(w.Balance(), SaleWorld::Price(2)) << "the coins in the air still pay";
    EXPECT_EQ(w.manager->timesSold, 0) << "the sale is not over while monsters are carried";

    // Back in the area: a new sale walks the list again with the counts as they are.
    w.manager->SellAllTheMonsters();
    Settle(w);
    EXPECT_EQ(w.Count(2), 0);
    EXPECT_EQ(w.Balance(), 3 * SaleWorld::Price(2));
    EXPECT_EQ(w.manager->timesSold, 1);
}

// The last monster counted off ends the sale, whenever the player leaves after it: in its burst, in
// the wait after it, or not at all.
TEST(Selling, TheLastMonsterCountedOffEndsTheSaleWhateverFollows) {
    for (int leaveAfter : {0, 1, 2, 5, 8, -1}) {
        SaleWorld w({{1, 1}, {4, 1}});
        w.scene.Load();
        w.manager->SellAllTheMonsters();
        while (w.Count(4) > 0)
            w.Step();
        EXPECT_EQ(w.manager->timesSold, 1) << leaveAfter << ": as soon as nothing is carried";
        if (leaveAfter >= 0) {
            w.Step(leaveAfter);
            w.manager->StopSellingAllTheMonsters();
        }
        Settle(w);
        EXPECT_EQ(w.manager->timesSold, 1) << leaveAfter << ": once";
        EXPECT_EQ(w.Balance(), SaleWorld::Price(1) + SaleWorld::Price(4)) << leaveAfter;
        EXPECT_EQ(w.coins->GetFreeCoins(), w.Balance()) << leaveAfter;
    }
}

// Entries and leaves in any order (overlapping volumes, an entry during a capture) sell each carried
// monster once: never twice, never one that is not there.
TEST(Selling, EntriesAndLeavesInAnyOrderSellEachMonsterOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, bool>> events;  // frame, true to enter and false to leave
        int sold;
    };
    const Case cases[] = {
        {"two entries at once", {{0, true}, {0, true}}, 4},
        {"a second entry during the sale", {{0, true}, {10, true}}, 4},
        {"enter, leave, enter twice", {{0, true}, {3, false}, {4, true}, {5, true}}, 4},
        {"leave and enter in one frame, again and again",
         {{0, true}, {6, false}, {6, true}, {12, false}, {12, true}, {30, true}},
         4},
        {"a leave with no sale, then one entry", {{0, false}, {1, true}}, 4},
        {"leave for good during the first monster", {{0, true}, {1, true}, {2, false}}, 1},
    };
    for (const Case& c : cases) {
        SaleWorld w({{1, 3}, {4, 1}});
        w.scene.Load();
        int lowest = 3;
        for (int frame = 0; frame < 240; ++frame) {
            for (auto [at, enter] : c.events)
                if (at == frame) {
                    if (enter)
                        w.manager->SellAllTheMonsters();
                    else
                        w.manager->StopSellingAllTheMonsters();
                }
            lowest = std::min({lowest, w.Count(1), w.Count(4)});
            w.Step();
        }
        EXPECT_GE(lowest, 0) << c.name << ": a count below 0";
        const int left = w.Count(1) + w.Count(4);
        EXPECT_EQ(left, 4 - c.sold) << c.name;
        const int paid = (3 - w.Count(1)) * SaleWorld::Price(1) + (1 - w.Count(4)) * SaleWorld::Price(4);
        EXPECT_EQ(w.Balance(), paid) << c.name << ": paid for exactly what was sold";
        EXPECT_EQ(w.PayingCoins(), c.sold) << c.name;
    }
}

// Its price is the player's all the same: saved now, shown and spendable from the next start.
TEST(Selling, ACoinThatNeverLandsLeavesItsPriceSavedForTheNextStart) {
    SaleWorld w({{0, 1}}, 1, "Untagged");
    w.scene.Load();
    w.manager->SellAllTheMonsters();
    Settle(w);
    EXPECT_EQ(w.Count(0), 0) << "sold all the same";
    EXPECT_EQ(w.Balance(), SaleWorld::Price(0));
    EXPECT_EQ(w.coins->GetCoins(), 0);
    EXPECT_EQ(w.coins->GetFreeCoins(), 0);
    EXPECT_EQ(w.PayingCoins(), 0);
    EXPECT_FALSE(w.Coins().empty()) << "they lie where they fell";
}

TEST(Selling, NothingCarriedSellsNothingAndStillCountsASale) {
    SaleWorld w;
    w.scene.Load();
    w.manager->SellAllTheMonsters();
    Settle(w);
    EXPECT_TRUE(w.Coins().empty());
    EXPECT_EQ(w.Balance(), 0);
    EXPECT_EQ(w.manager->timesSold, 1);
}

}  // namespace
}  // namespace mm::test
