// The two tutorials as the state machines they are. Nothing stores a current state: the events of
// other classes reach GameManager::AdvanceTutorial, and the transitions' guards test counters and
// stored flags, so each transition can fire from any state. The transitions themselves are the
// table in GameManagerTutorial.cpp; the states and what the arrow points at in each are here.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "game/SceneNames.h"

namespace mm {

// What happened, as the tutorials hear it.
enum class TutorialEvent {
    Launch,            // the start step
    FirstCatch,        // a kind was caught for the first time; argument: the kind
    CaptureCounted,    // a capture was counted while the tutorial runs
    SaleEnded,         // a selling routine ran to its end
    PlotOpened,        // a plot was paid for; argument: the plot
    Level1BallBought,  // a level-1 ball was bought in the shop
    Tier2Refused,      // the throw button was pressed at a tier-2 kind with no level-2 ball
    Level2BallBought,  // a level-2 ball was bought in the shop
};

// What the guards may look at, taken when the event arrives.
struct TutorialFacts {
    int arg = 0;              // the event's argument
    bool tutorial = false;    // "Tutorial" is 1
    bool onlyeBall = false;   // single-ball mode
    int timesCaught = 0;      // captures counted during the tutorial, this one included
    int timesSold = 0;        // selling routines that ran to their end before this one
    bool level2Done = false;  // the stored level-2 tutorial flag is 1
    bool level2Running = false;
};

// The main tutorial's states, named after what the arrow points at.
enum class TutorialState { CatchAtStart, Sell, BuyPlot1, CatchOnPlot1, BuyABall, Finished };

struct TutorialStep {
    TutorialState state;
    std::string_view name;
    std::span<const int> target;  // child path under GameManager.map
};

inline constexpr std::array<TutorialStep, 5> kTutorialSteps{{
    {TutorialState::CatchAtStart, "Catch at start", names::kStartingField},
    {TutorialState::Sell, "Sell", names::kSellingArea},
    {TutorialState::BuyPlot1, "Buy plot 1", names::kPlot1Price},
    {TutorialState::CatchOnPlot1, "Catch on plot 1", names::kPlot1Field},
    {TutorialState::BuyABall, "Buy a ball", names::kBuyingArea},
}};

inline std::string_view TutorialStateName(TutorialState state) {
    for (const TutorialStep& step : kTutorialSteps)
        if (step.state == state)
            return step.name;
    return "Finished";
}

}  // namespace mm
