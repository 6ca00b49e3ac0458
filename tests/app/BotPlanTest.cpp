// The bot's choices after the tutorial, from what it sees: what to do next, which ball to buy, what
// to do with a monster on offer and which field is worth the walk.
#include <gtest/gtest.h>

#include <array>

#include "app/BotPlan.h"

namespace mm::test {
namespace {

using Plots = std::vector<BotView::PlotForSale>;

BotView View(int coins, int level1, int level2, int carried, Plots forSale = {}, bool tier2Met = false,
             bool freeLevel2 = false) {
    return {coins, level1, level2, carried, tier2Met, freeLevel2, std::move(forSale)};
}

TEST(BotPlan, ChoosesTheNextErrand) {
    struct Case {
        const char* what;
        BotView view;
        Errand errand;
        int plot = 0;
    };
    const Case cases[] = {
        {"the level-2 tutorial points at the shop", View(0, 6, 0, 4, {}, true, true), Errand::Shop},
        {"a few monsters carried", View(0, 6, 0, BotPlan::kSellAt), Errand::Sell},
        {"one carried and no ball left", View(0, 0, 0, 1), Errand::Sell},
        {"one carried, a level-2 ball left for tier-2 kinds", View(0, 0, 1, 1, {}, true), Errand::Farm},
        {"level-1 balls low and a ball affordable", View(10, 1, 0, 0, {{2, 10}}), Errand::Shop},
        {"balls low and none affordable", View(4, 1, 0, 0, {{2, 30}}), Errand::Farm},
        {"no level-2 ball once tier-2 kinds are met", View(30, 6, 0, 0, {}, true), Errand::Shop},
        {"the cheapest plot affordable", View(40, 6, 0, 0, {{3, 45}, {2, 30}}), Errand::PayForPlot, 2},
        {"exactly its price", View(30, 6, 0, 0, {{2, 30}}), Errand::PayForPlot, 2},
        {"no plot affordable", View(40, 6, 0, 0, {{3, 45}, {4, 70}}), Errand::Farm},
        {"nothing at all: the free level-1 balls", View(0, 0, 0, 0, {{2, 30}}), Errand::Shop},
        {"a few coins short of a ball go into a plot", View(3, 0, 0, 0, {{4, 70}, {2, 30}}),
         Errand::PayForPlot, 2},
    };
    for (const Case& c : cases) {
        const BotChoice choice = BotPlan::Next(c.view);
        EXPECT_EQ(choice.errand, c.errand) << c.what;
        if (c.errand == Errand::PayForPlot) {
            EXPECT_EQ(choice.plot, c.plot) << c.what;
        }
    }
}

TEST(BotPlan, BuysTheBallsItsFieldsNeed) {
    struct Case {
        const char* what;
        BotView view;
        int ball;
    };
    const Case cases[] = {
        {"the free level-2 ball", View(0, 6, 0, 0, {}, true, true), 2},
        {"level-1 balls first while low", View(100, 0, 0, 0, {}, true), 1},
        {"then a level-2 ball while low", View(100, BotPlan::kLevel1Low, 0, 0, {}, true), 2},
        {"level 1 topped up", View(100, BotPlan::kLevel1Low, 1, 0, {}, true), 1},
        {"level 2 topped up", View(100, BotPlan::kLevel1Target, 1, 0, {}, true), 2},
        {"no level-2 ball before a tier-2 kind is met", View(100, BotPlan::kLevel1Target, 0, 0), 0},
        {"both at their targets", View(100, BotPlan::kLevel1Target, BotPlan::kLevel2Target, 0, {}, true), 0},
        {"a level-2 ball is 25 coins", View(24, BotPlan::kLevel1Target, 0, 0, {}, true), 0},
        {"a level-1 ball is 5 coins", View(4, 0, 0, 0), 0},
        {"the free grant with nothing at all", View(0, 0, 0, 0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BotPlan::NextBall(c.view), c.ball) << c.what;
}

TEST(BotPlan, ThrowsTheBallAKindNeedsAndAsksForTheLevel2BallOnce) {
    struct Case {
        int kind, level1, level2;
        bool level2Done;
        Offer offer;
    };
    const Case cases[] = {
        {0, 1, 0, false, Offer::Throw},
        // Level-2 balls are kept for the kinds that need them.
        {3, 0, 2, true, Offer::LetGo},
        {4, 5, 1, true, Offer::Throw},
        {4, 5, 0, false, Offer::AskForLevel2},
        {13, 5, 0, true, Offer::LetGo},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BotPlan::Meet(c.kind, c.level1, c.level2, c.level2Done), c.offer)
            << "kind " << c.kind << ", balls " << c.level1 << " and " << c.level2;
}

TEST(BotPlan, WeighsAFieldByWhatItsCatchesAreWorth) {
    const std::array<int, 14> prices{12, 14, 16, 18, 40, 45, 50, 60, 70, 80, 95, 110, 130, 150};
    const auto kinds = [](std::initializer_list<int> ks) {
        unsigned bits = 0;
        for (const int k : ks)
            bits |= 1u << k;
        return bits;
    };
    const unsigned all = (1u << 14) - 1;
    // Kinds 0 and 2, both in the book, well seen: the mean price less a level-1 ball.
    EXPECT_FLOAT_EQ(BotPlan::FieldValue(kinds({0, 2}), 10, all, 5, 0, prices), 9);
    // Without a level-2 ball only its tier-1 kind counts; without any ball nothing does.
    EXPECT_FLOAT_EQ(BotPlan::FieldValue(kinds({2, 4}), 10, all, 5, 0, prices), 11);
    EXPECT_FLOAT_EQ(BotPlan::FieldValue(kinds({4, 5}), 10, all, 5, 0, prices), 0);
    EXPECT_FLOAT_EQ(BotPlan::FieldValue(kinds({4, 5}), 10, all, 0, 2, prices), 17.5f);
    // A kind the book lacks, or a field hardly seen, is worth more.
    EXPECT_FLOAT_EQ(BotPlan::FieldValue(kinds({0, 2}), 10, kinds({0}), 5, 0, prices), 9 + BotPlan::kNewKind);
    EXPECT_FLOAT_EQ(BotPlan::FieldValue(kinds({0}), 2, all, 5, 0, prices), 7 + BotPlan::kUnexplored);
    EXPECT_GT(BotPlan::FieldValue(0, 0, all, 5, 0, prices), 0) << "a field never seen may hold anything";
    EXPECT_FLOAT_EQ(BotPlan::FieldValue(0, 0, all, 0, 0, prices), 0);
    // A far field of dear kinds beats a near one of cheap kinds.
    EXPECT_LT(BotPlan::Score(60, BotPlan::FieldValue(kinds({12, 13}), 10, all, 0, 5, prices)),
              BotPlan::Score(5, BotPlan::FieldValue(kinds({0}), 10, all, 5, 5, prices)));
}

}  // namespace
}  // namespace mm::test
