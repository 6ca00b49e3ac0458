#include "app/Bot.h"

#include <cmath>

#include "economy/CoinNumberController.h"
#include "economy/HyperballController.h"
#include "flow/GameManager.h"
#include "flow/SceneNames.h"
#include "flow/TutorialArrowController.h"
#include "monsters/GrassController.h"
#include "monsters/MonsterSpawner.h"
#include "platform/Button.h"
#include "platform/CapsuleCollider.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/UiSystem.h"
#include "player/MainCharacterController.h"

namespace mm {

namespace {

constexpr float kWaypointReached = 0.25f;
constexpr float kArrived = 0.3f;
constexpr float kByTheField = 2.2f;  // near enough to a field to reach a patch in a few steps
constexpr float kAtThePatch = 0.7f;  // inside a patch's trigger: a monster comes out
constexpr double kReplanEvery = 2;
constexpr double kStuckAfter = 0.5;
constexpr double kTapAgainAfter = 0.5;  // a button that stays after a tap is tapped again after this
constexpr double kReaction = 0.25;      // from seeing a button to tapping it
constexpr float kClearance = 0.1f;      // kept between the walker and what it walks past
constexpr float kMonsterAtHand = 3.5f;  // a monster this near is the one on offer
constexpr int kLevel1Hint = 1;          // the level-1 buy button's child: its tutorial marker

// The button below `o` that shows and calls `operation`: a close control, found by what it does.
GameObject* ButtonThatCalls(GameObject& o, std::string_view operation) {
    if (!o.ActiveInHierarchy())
        return nullptr;
    if (const Button* button = o.GetBehaviour<Button>())
        for (const OperationBinding& call : button->onClick)
            if (call.operation && call.operation->name == operation)
                return &o;
    for (const ObjectRef& child : o.Children())
        if (GameObject* c = child.Get())
            if (GameObject* found = ButtonThatCalls(*c, operation))
                return found;
    return nullptr;
}

Vec2 Ground(const GameObject& o) {
    const Vec3 p = o.Position();
    return {p.x, p.z};
}

}  // namespace

Vec2 Bot::Here() const {
    const GameObject* c = character.Get();
    return c ? Ground(*c) : Vec2(0);
}

void Bot::Note(const std::string& what) {
    if (did.empty() || did.back().second != what)
        did.emplace_back(now, what);
}

void Bot::Apply(double time, Input& input, Scene& scene) {
    now = time;
    if (tapFrames == 2) {
        pointerDown = true;
        pointer = tapAt;
        --tapFrames;
    } else if (tapFrames == 1) {
        pointerDown = false;
        --tapFrames;
    } else {
        Decide(scene);
    }
    input.SetStick(stick);
    input.SetPointer(pointerDown, pointer);
}

// A button is tapped where it shows on the screen, if a press there reaches it.
bool Bot::TapIfShown(Scene& scene, GameObject* button, const char* what) {
    const UiSystem* ui = scene.GetSystem<UiSystem>();
    if (!ui || !button || !button->ActiveInHierarchy())
        return false;
    const auto* rect = button->GetBehaviour<RectTransform>();
    if (!rect)
        return false;
    const Vec2 at = rect->ScreenRect().Center();
    if (ui->HitTest(at).button != button->GetBehaviour<Button>())
        return false;
    // A thumb goes for a button once it has seen it, where it stays: one laid out this frame may
    // still move.
    if (seenButton != ObjectRef(button) || glm::distance(seenAt, at) > 0.5f) {
        seenButton = button;
        seenAt = at;
        seenSince = now;
        return false;
    }
    if (now - seenSince < kReaction)
        return false;
    if (lastTapped == ObjectRef(button) && now - lastTap < kTapAgainAfter)
        return false;
    Note(what);
    lastTapped = button;
    lastTap = now;
    ++taps;
    // This frame lets go of the stick, so the walk stops before the press.
    stick.reset();
    tapAt = at;
    tapFrames = 2;
    return true;
}

bool Bot::PointsAtTheShop() const {
    const TutorialArrowController* arrow = TutorialArrowController::OfTheCharacter();
    const GameObject* target = arrow && arrow->Object().ActiveInHierarchy() ? arrow->target.Get() : nullptr;
    return target && target->tag == names::kBuyingAreasTag;
}

bool Bot::MonsterNear(const Scene& scene) const {
    for (const GameObject* monster : scene.FindAllWithTag(names::kMonsterTag))
        if (monster->ActiveInHierarchy() && glm::distance(Ground(*monster), Here()) < kMonsterAtHand)
            return true;
    return false;
}

void Bot::Decide(Scene& scene) {
    MainCharacterController* c = MainCharacterController::instance;
    GameManager* manager = GameManager::instance;
    if (!c || !manager) {
        stick.reset();
        return;
    }
    character = c->Object();
    const Vec2 here = Here();
    if (!did.empty())
        walked += glm::distance(here, lastPosition);
    lastPosition = here;
    const TutorialState state = manager->CurrentTutorialState();
    if (state == TutorialState::Finished && !tutorialState.empty() && tutorialState != "Finished" &&
        !tutorialFinishedAt)
        tutorialFinishedAt = now;
    tutorialState = std::string(TutorialStateName(state));

    // A new kind's pop-up over the screen: a tap closes it.
    if (GameObject* popUp = manager->creaturesPopUp.Get(); popUp && popUp->ActiveInHierarchy())
        if (TapIfShown(scene, ButtonThatCalls(*popUp, names::kDeactivateCreaturePopUp),
                       "close the new monster's pop-up"))
            return;
    // The shop left open once the arrow no longer points at it: closed.
    if (GameObject* shop = manager->hyperballPopUp.Get();
        shop && shop->ActiveInHierarchy() && !PointsAtTheShop())
        if (TapIfShown(scene, ButtonThatCalls(*shop, names::kDeactivateHyperballPopUp), "close the shop"))
            return;
    // A monster offered: the capture button shows.
    if (GameObject* panel = c->buttons.Get();
        panel && TapIfShown(scene, panel->Child(0), "tap the capture button"))
        return;
    // One at hand is on offer or being caught: stand still until it has gone into the ball.
    if (MonsterNear(scene)) {
        stick.reset();
        Note("wait for the catch");
        return;
    }

    // Follow the arrow.
    const GameObject* arrowObject = c->arrow.Get();
    const TutorialArrowController* arrow =
        arrowObject ? arrowObject->GetBehaviour<TutorialArrowController>() : nullptr;
    GameObject* target = arrow && arrowObject->ActiveInHierarchy() ? arrow->target.Get() : nullptr;
    if (!target) {
        stick.reset();
        Note(state == TutorialState::Finished ? "stand: the tutorial is over" : "stand: no arrow to follow");
        return;
    }
    if (const MonsterSpawner* field = target->GetBehaviour<MonsterSpawner>()) {
        GameObject* patch = field->GetShakerGrass();
        if (const GrassController* grass = patch ? patch->GetBehaviour<GrassController>() : nullptr;
            grass && grass->shaking) {
            if (glm::distance(here, Ground(*patch)) < kAtThePatch) {
                stick.reset();
                Note("stop for the monster");
                return;
            }
            WalkTo(scene, {patch, Ground(*patch), false, "walk into the shaking patch"});
            return;
        }
        if (glm::distance(here, Ground(*target)) < kByTheField) {
            stick.reset();
            Note("wait by the field for a patch to shake");
            return;
        }
        WalkTo(scene, {target, Ground(*target), false, "walk to the field the arrow points at"});
    } else if (target->tag == names::kSellingAreaTag) {
        WalkTo(scene, {target, Ground(*target), false, "stand in the selling area until the sale is over"});
    } else if (target->tag == names::kBuyingAreasTag) {
        // In the shop, its level-1 button marked for the tutorial: a ball bought ends it.
        if (const GameObject* shop = manager->hyperballPopUp.Get(); shop && shop->ActiveInHierarchy())
            if (const HyperballController* level1 = HyperballController::instance) {
                GameObject* buy = level1->button.Get();
                const GameObject* hint = buy ? buy->Child(kLevel1Hint) : nullptr;
                const int coins =
                    CoinNumberController::instance ? CoinNumberController::instance->GetCoins() : 0;
                if (hint && hint->ActiveInHierarchy() && coins >= HyperballController::kPrice &&
                    TapIfShown(scene, buy, "buy a level-1 ball"))
                    return;
            }
        WalkTo(scene, {target, Ground(*target), false, "walk into the shop"});
    } else {
        WalkTo(scene, {target, Ground(*target), true, "lean on the plot at its price"});
    }
}

void Bot::WalkTo(Scene& scene, const Goal& next) {
    const Vec2 here = Here();
    const bool newGoal = next.object != goal.object || glm::distance(next.point, goal.point) > kArrived;
    const bool stuck = stick && !way.empty() && now - stillSince > kStuckAfter;
    if (newGoal || stuck || now - plannedAt > kReplanEvery) {
        goal = next;
        const GameObject* walker = character.Get();
        const auto* body = walker ? walker->GetBehaviour<CapsuleCollider>() : nullptr;
        grid.Build(scene, (body ? body->radius : 0.5f) + kClearance, walker);
        way = grid.Path(here, goal.point, &reached);
        plannedAt = now;
        stillSince = now;
        lastSpot = here;
    }
    Note(goal.what);
    if (glm::distance(here, lastSpot) > 0.05f) {
        lastSpot = here;
        stillSince = now;
    }
    while (way.size() > 1 && glm::distance(here, way.front()) < kWaypointReached)
        way.erase(way.begin());
    if (way.size() == 1 && glm::distance(here, way.front()) < kArrived)
        way.clear();
    Vec2 toward;
    if (!way.empty())
        toward = way.front() - here;
    else if (goal.push && glm::distance(reached, goal.point) > kArrived)
        toward = goal.point - here;
    else
        toward = Vec2(0);
    if (glm::length(toward) < 1e-3f) {
        stick.reset();
        return;
    }
    stick = glm::normalize(toward);
}

nlohmann::json Bot::Report() const {
    nlohmann::json steps = nlohmann::json::array();
    for (const auto& [time, what] : did)
        steps.push_back({{"time", std::round(time * 100) / 100}, {"did", what}});
    nlohmann::json report = {{"did", steps},
                             {"taps", taps},
                             {"walked", std::round(walked * 10) / 10},
                             {"tutorial", tutorialState}};
    report["tutorialFinishedAt"] =
        tutorialFinishedAt ? nlohmann::json(*tutorialFinishedAt) : nlohmann::json();
    return report;
}

}  // namespace mm
