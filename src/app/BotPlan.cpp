/*
 * Picks the bot's next move from a snapshot of the screen and keeps nothing between calls. Next
 * tries its conditions in a fixed order and the first that holds wins, so moving one changes the
 * bot's priorities. It asks NextBall whether a trip to the shop would get anything, and the open
 * shop asks NextBall again before each tap. FieldValue and Meet judge fields and monsters by the
 * same stock of balls.
 */
#include "app/BotPlan.h"

#include <algorithm>

#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "game/SceneNames.h"

namespace mm {

namespace {

constexpr int kLevel1Price = HyperballController::kPrice;
constexpr int kLevel2Price = Hyperball2Controller::kPrice;

// The level-2 stock counts only once a tier-2 kind has been met; before that, zero level-2 balls
// is not a shortage.
bool BallsLow(const BotView& v) {
    return v.level1 < BotPlan::kLevel1Low || (v.tier2Met && v.level2 < BotPlan::kLevel2Low);
}

}  // namespace

const BotView::PlotForSale* BotPlan::Cheapest(const BotView& view) {
    const BotView::PlotForSale* best = nullptr;
    for (const BotView::PlotForSale& p : view.forSale)
        if (!best || p.remaining < best->remaining)
            best = &p;
    return best;
}

BotChoice BotPlan::Next(const BotView& v) {
    if (v.freeLevel2)
        return {Errand::Shop};
    const bool anyBall = v.level1 > 0 || v.level2 > 0;
    // With no ball left a single carried monster is worth selling, since nothing can be added to
    // the load.
    if (v.carried >= kSellAt || (v.carried > 0 && !anyBall))
        return {Errand::Sell};
    // Balls first: without them nothing more is earned.
    if (BallsLow(v) && NextBall(v) != 0)
        return {Errand::Shop};
    const BotView::PlotForSale* cheapest = Cheapest(v);
    if (cheapest && v.coins >= cheapest->remaining)
        return {Errand::PayForPlot, cheapest->number};
    if (!anyBall) {
        // With nothing at all the shop gives level-1 balls away; a few coins short of a ball are
        // paid into a plot to get there.
        if (v.coins == 0 || v.coins >= kLevel1Price)
            return {Errand::Shop};
        if (cheapest)
            return {Errand::PayForPlot, cheapest->number};
    }
    return {Errand::Farm};
}

int BotPlan::NextBall(const BotView& v) {
    if (v.freeLevel2)
        return 2;
    const bool level1 = v.coins >= kLevel1Price;
    const bool level2 = v.tier2Met && v.coins >= kLevel2Price;
    // Both low marks come before both targets. With coins enough, tier 2 met and stocks of 1 and
    // 0, it buys level 1 up to 2, level 2 up to 1, level 1 up to 6, then level 2 up to 5.
    if (v.level1 < kLevel1Low && level1)
        return 1;
    if (v.level2 < kLevel2Low && level2)
        return 2;
    if (v.level1 < kLevel1Target && level1)
        return 1;
    if (v.level2 < kLevel2Target && level2)
        return 2;
    if (v.level1 == 0 && v.level2 == 0 && v.coins == 0)
        return 1;  // the free grant
    return 0;
}

float BotPlan::FieldValue(unsigned kinds, int met, unsigned caughtKinds, int level1, int level2,
                          std::span<const int> prices) {
    // A field not seen yet may hold anything.
    if (met == 0)
        return level1 > 0 || level2 > 0 ? kUnexplored + kNewKind : 0;
    float sum = 0;
    int catchable = 0;
    bool newKind = false;
    for (int kind = 0; kind < names::kKinds; ++kind) {
        if (!(kinds & (1u << kind)))
            continue;
        const bool tier2 = kind >= names::kFirstTier2Kind;
        if (tier2 ? level2 <= 0 : level1 <= 0)
            continue;
        const int price = kind < static_cast<int>(prices.size()) ? prices[kind] : 0;
        sum += static_cast<float>(price - (tier2 ? kLevel2Price : kLevel1Price));
        ++catchable;
        newKind = newKind || !(caughtKinds & (1u << kind));
    }
    if (catchable == 0)
        return 0;
    // The floor of 1 keeps a poor field above 0, which means nothing to catch, and Score divides
    // by this value. Margins of 20 and 10 give 15; a new kind makes it 75, and fewer than four
    // monsters met makes it 115.
    float value = std::max(1.0f, sum / static_cast<float>(catchable));
    if (newKind)
        value += kNewKind;
    if (met < 4)
        value += kUnexplored;
    return value;
}

Offer BotPlan::Meet(int kind, int level1, int level2, bool level2TutorialDone) {
    if (kind >= names::kFirstTier2Kind) {
        if (level2 > 0)
            return Offer::Throw;
        return level2TutorialDone ? Offer::LetGo : Offer::AskForLevel2;
    }
    // Level-2 balls are kept for the kinds that need them.
    return level1 > 0 ? Offer::Throw : Offer::LetGo;
}

}  // namespace mm
