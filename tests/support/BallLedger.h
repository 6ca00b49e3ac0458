// Every ball the player was given is held or went into a catch: the balls a game hands out and
// takes, counted from its analytics events as they come, never from its save or a total it keeps.
// A bought ball is one; the free level-1 grant is five; the level-2 tutorial's free ball is its end
// without a paid purchase; a catch takes one; a tutorial's start gives the three it starts with and
// nothing else. The shipped game catches with every throw, so no ball ends in a break-free here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "economy/HyperballController.h"
#include "game/SaveKeys.h"
#include "support/SaveInvariants.h"

namespace mm::test {

// Both stocks as a save holds them (a new installation's when it holds none).
inline int64_t BallsIn(const Settings& save) {
    const auto level1 = save.find(std::string(keys::kHyperballLvl1));
    const auto level2 = save.find(std::string(keys::kHyperballLvl2));
    return (level1 == save.end() ? HyperballController::kStockWhenNew : level1->second) +
           (level2 == save.end() ? 0 : level2->second);
}

class BallLedger {
public:
    // `held`: both stocks as the save had them before the launch.
    explicit BallLedger(int64_t held) : balls(held) {}

    // Takes in the events sent since the last call: all of `events` past those seen.
    void Count(const std::vector<std::string>& events) {
        for (; seen < events.size(); ++seen) {
            const std::string& e = events[seen];
            if (e == "Started Tutorial")
                balls = HyperballController::kStockWhenNew;
            else if (e == "Bought Level 1 Monster Ball" || e == "Bought Level 2 Monster Ball")
                ++balls;
            else if (e == "Bought Free Level 1 Monster Balls")
                balls += HyperballController::kFreeGrant;
            else if (e == "Finished Blue Monster Ball Tutorial" &&
                     (seen == 0 || events[seen - 1] != "Bought Level 2 Monster Ball"))
                ++balls;
            else if (e.starts_with("Caught Monster Number "))
                --balls;
        }
    }

    int64_t Balls() const { return balls; }

    // Empty when the save holds as many balls as were given and not thrown.
    std::string Check(const Settings& save) const {
        const int64_t held = BallsIn(save);
        if (held == balls)
            return {};
        return "balls held " + std::to_string(held) + ", but " + std::to_string(balls) +
               " given and not thrown; ";
    }

private:
    int64_t balls;
    size_t seen = 0;
};

}  // namespace mm::test
