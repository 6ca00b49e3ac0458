// GameManager's part in the two tutorials: the transitions table, the phase operations that point
// the arrow at each state's target, the two endings, and the counters and flags the guards read.
#include "flow/GameManager.h"
#include "flow/TutorialArrowController.h"
#include "game/SaveKeys.h"
#include "platform/Services.h"
#include "player/MainCharacterController.h"

namespace mm {

struct GameManager::TutorialTransition {
    TutorialEvent event;
    bool (*guard)(TutorialFacts);
    void (GameManager::*action)();
};

// The main tutorial's usual path is Catch at start -> Sell -> Buy plot 1 -> Catch on plot 1 -> Sell
// -> Buy a ball -> Finished. A launch needs no row for the level-2 tutorial: its running flag lives
// in memory and starts false, which puts a running level-2 tutorial back to Not done.
std::span<const GameManager::TutorialTransition> GameManager::TutorialTransitions() {
    using enum TutorialEvent;
    using F = TutorialFacts;
    using G = GameManager;
    // A table to read against the states it moves between; it keeps its own layout.
    // clang-format off
    static constexpr TutorialTransition table[] = {
        // event           guard                                              action
        {Launch,           [](F f) { return f.tutorial; },                    &G::SeeIfTutorialShouldStart},
        {FirstCatch,       [](F f) { return f.arg == 0 && !f.onlyeBall; },    &G::TutorialSellingPhase},
        {CaptureCounted,   [](F f) { return f.timesCaught > 2; },             &G::TutorialSellingPhase},
        {SaleEnded,        [](F f) { return f.tutorial && f.timesSold == 0; }, &G::TutorialUnlockingPhase},
        {SaleEnded,        [](F f) { return f.tutorial && f.timesSold == 1; }, &G::TutorialBuyngPhase},
        {PlotOpened,       [](F f) { return f.arg == 1; },                    &G::TutorialCatchingPhase},
        {Level1BallBought, [](F f) { return f.tutorial; },                    &G::FinishTutorial},
        // the level-2 ball tutorial: Not done -> Running -> Done
        {Tier2Refused,     [](F f) { return !f.level2Done; },                 &G::TutorialSecondSellingPhase},
        {Level2BallBought, [](F f) { return f.level2Running; },               &G::FinishMiniTutorialLvl2},
    };
    // clang-format on
    return table;
}

void GameManager::AdvanceTutorial(TutorialEvent event, int argument) {
    const MainCharacterController* character = MainCharacterController::instance;
    const TutorialFacts facts{
        .arg = argument,
        .tutorial = AmITutorial(),
        .onlyeBall = character && character->onlyeBall,
        .timesCaught = timesCaught,
        .timesSold = timesSold,
        .level2Done = !CheckIfFirstTimeCatchingTier2Monster(),
        .level2Running = secondLevelHyperballs,
    };
    for (const TutorialTransition& t : TutorialTransitions())
        if (t.event == event && t.guard(facts)) {
            (this->*t.action)();
            return;
        }
}

void GameManager::PointArrowAt(TutorialState state, bool ready, bool showPointer) {
    const MainCharacterController* character = MainCharacterController::instance;
    GameObject* object = character ? character->arrow.Get() : nullptr;
    if (!object)
        return;
    object->SetActive(true);
    if (showPointer)
        if (GameObject* pointer = object->Child(0))
            pointer->SetActive(true);
    TutorialArrowController* arrow = object->GetBehaviour<TutorialArrowController>();
    if (!arrow)
        return;
    if (ready)
        arrow->canI = true;
    for (const TutorialStep& step : kTutorialSteps)
        if (step.state == state)
            arrow->ChangeTarget(MapChild(step.target));
}

void GameManager::TutorialSellingPhase() {
    PointArrowAt(TutorialState::Sell, true, true);
}

void GameManager::TutorialUnlockingPhase() {
    PointArrowAt(TutorialState::BuyPlot1, true, false);
}

void GameManager::TutorialCatchingPhase() {
    PointArrowAt(TutorialState::CatchOnPlot1, true, false);
}

void GameManager::TutorialBuyngPhase() {
    PointArrowAt(TutorialState::BuyABall, true, false);
}

void GameManager::TutorialSecondSellingPhase() {
    secondLevelHyperballs = true;
    Services::Get().analytics->Send("Started Blue Monster Ball Tutorial");
    PointArrowAt(TutorialState::BuyABall, true, true);
}

void GameManager::PutArrowAway() {
    if (TutorialArrowController* arrow = TutorialArrowController::OfTheCharacter()) {
        arrow->Object().SetActive(false);
        arrow->ResetArrow();
    }
}

void GameManager::FinishTutorial() {
    Services::Get().store->SetInt(keys::kTutorial, 0);
    PutArrowAway();
    Services::Get().analytics->Send("Finished Tutorial");
}

void GameManager::FinishMiniTutorialLvl2() {
    secondLevelHyperballs = false;
    Services::Get().store->SetInt(keys::kTutorialLvl2, 1);
    PutArrowAway();
    Services::Get().analytics->Send("Finished Blue Monster Ball Tutorial");
}

void GameManager::IncMonsters() {
    ++timesCaught;
    AdvanceTutorial(TutorialEvent::CaptureCounted);
}

bool GameManager::CheckIfFirstTimeCatchingTier2Monster() const {
    return Services::Get().store->GetInt(keys::kTutorialLvl2, 0) == 0;
}

TutorialState GameManager::CurrentTutorialState() const {
    if (!AmITutorial())
        return TutorialState::Finished;
    const TutorialArrowController* arrow = TutorialArrowController::OfTheCharacter();
    const GameObject* aim = arrow ? arrow->target.Get() : nullptr;
    for (const TutorialStep& step : kTutorialSteps)
        if (const GameObject* at = MapChild(step.target); at && at == aim)
            return step.state;
    return TutorialState::CatchAtStart;
}

}  // namespace mm
