// Tells a bound operation how many plots the player owns, the starting plot included: in the first
// frame of play and again whenever that number changes (a plot bought, or the map reset).
#pragma once

#include <string>
#include <vector>

#include "platform/Behaviour.h"

namespace mm {

class OwnedPlotsController : public BehaviourOf<OwnedPlotsController> {
public:
    OperationBinding onOwnedPlots;  // an operation that takes the count

    [[gnu::cold]] static void Describe(TypeBuilder<OwnedPlotsController>& t);

    void OnFrame() override;

    int CountOwnedPlots();

private:
    std::vector<std::string> plotKeys;  // the saved key of each plot after the starting one
    int told = -1;                      // the count last passed on
};

}  // namespace mm
