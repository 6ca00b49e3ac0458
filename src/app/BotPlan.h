// The bot's choices once the tutorial is over, made from what a player sees on the screen: the coins
// and the two ball counters, the monsters carried, the plots for sale with what is still owed on
// each, and what it has met so far. Kept apart from the steering, so the choices read (and are
// tested) on their own.
#pragma once

#include <span>
#include <vector>

namespace mm {

struct BotView {
    struct PlotForSale {
        int number = 0;
        int remaining = 0;
    };

    int coins = 0;
    int level1 = 0;  // balls in stock
    int level2 = 0;
    int carried = 0;          // caught and not yet sold
    bool tier2Met = false;    // a kind that takes a level-2 ball has come out of the grass
    bool freeLevel2 = false;  // the level-2 ball tutorial points at the shop
    std::vector<PlotForSale> forSale;
};

enum class Errand { Farm, Sell, Shop, PayForPlot };

struct BotChoice {
    Errand errand = Errand::Farm;
    int plot = 0;  // the plot to pay into
};

// What to do with a monster on offer.
enum class Offer { Throw, AskForLevel2, LetGo };

class BotPlan {
public:
    static constexpr int kSellAt = 5;  // a few monsters carried are worth the walk
    static constexpr int kLevel1Low = 2;
    static constexpr int kLevel1Target = 6;
    static constexpr int kLevel2Low = 1;
    static constexpr int kLevel2Target = 5;
    static constexpr float kCatchCost = 12;  // a catch takes about as long as walking this far
    static constexpr float kNewKind = 60;    // what a kind not yet in the book adds to a catch
    static constexpr float kUnexplored = 40;

    static BotChoice Next(const BotView& view);
    // The ball to buy next in the open shop: 1, 2, or 0 when done.
    static int NextBall(const BotView& view);
    // A level-2 ball only where a level-1 ball will not do; the first tier-2 kind met without one
    // is asked for once, which starts the level-2 ball tutorial and its free ball.
    static Offer Meet(int kind, int level1, int level2, bool level2TutorialDone);
    // What a catch on a field is worth to it, from the kinds met there (a bit each) in `met`
    // monsters so far: the mean of their prices less the ball each takes, over the kinds its balls
    // can catch, and more for kinds not yet in the book or a field hardly seen. 0: nothing to catch.
    static float FieldValue(unsigned kinds, int met, unsigned caughtKinds, int level1, int level2,
                            std::span<const int> prices);
    // How much a walk of `distance` to a field of `value` is worth making: lower is better.
    static float Score(float distance, float value) { return (distance + kCatchCost) / value; }
    // The cheapest plot for sale, or nullptr.
    static const BotView::PlotForSale* Cheapest(const BotView& view);
};

}  // namespace mm
