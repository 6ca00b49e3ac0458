#include "app/Bot.h"

#include <cmath>

#include "economy/CoinNumberController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "flow/GameManager.h"
#include "flow/TutorialArrowController.h"
#include "game/SceneNames.h"
#include "monsters/CaptureController.h"
#include "monsters/CreatureController.h"
#include "monsters/GrassController.h"
#include "monsters/MonsterSpawner.h"
#include "platform/Button.h"
#include "platform/CapsuleCollider.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/UiSystem.h"
#include "player/MainCharacterController.h"

namespace mm {

namespace {

constexpr float kWaypointReached = 0.25f;
constexpr float kArrived = 0.3f;
constexpr float kByTheField = 2.4f;       // out of a field's grass, yet within the arrow's reach of it
constexpr double kMonsterComesOut = 0.5;  // how long it waits in a patch for its monster
constexpr float kOutOfThePatch = 1.3f;    // clear of a patch's trigger
constexpr double kStepOutFor = 1.5;       // at most, when the way out is blocked
constexpr double kReplanEvery = 2;
constexpr double kStuckAfter = 0.5;
constexpr double kTapAgainAfter = 0.5;  // a button that stays after a tap is tapped again after this
constexpr double kReaction = 0.25;      // from seeing a button to tapping it
constexpr float kClearance = 0.1f;      // kept between the walker and what it walks past
constexpr int kFreeBadge = 0;           // a buy button's child: its free badge
constexpr int kLevel1Hint = 1;          // the level-1 buy button's child: its tutorial marker
constexpr double kRefusedAfter = 0.6;   // a capture button still up this long after its tap refused

}  // namespace

Vec2 Bot::Ground(const GameObject& o) {
    const Vec3 p = o.Position();
    return {p.x, p.z};
}

GameObject* Bot::ButtonThatCalls(GameObject& o, std::string_view operation) {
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
    // It stops to tap. A thumb goes for a button once it has seen it, where it stays: one laid out
    // this frame may still move.
    stick.reset();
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
    // This frame the stick is let go, so the walk stops before the press.
    tapAt = at;
    tapFrames = 2;
    return true;
}

// Timing mode: a tap once the turning arrow is in the green arc, as a player times it (the arc is
// wider than the arrow turns in the frame the press takes). Tap to fill: tap after tap. The thumb
// taps where the capture button was.
bool Bot::TapTheRing(const Scene& scene, const MainCharacterController& c) {
    if (c.captureMode == CaptureMode::Throw)
        return false;
    for (const GameObject* monster : scene.FindAllWithTag(names::kMonsterTag)) {
        const auto* creature = monster->GetBehaviour<CreatureController>();
        const Image* image = creature ? creature->captureSprite.Get() : nullptr;
        const auto* ring = image ? image->Object().GetBehaviour<CaptureController>() : nullptr;
        if (!ring || ring->isFilled || !image->Object().ActiveInHierarchy())
            continue;
        stick.reset();
        if (c.captureMode == CaptureMode::Timing && !ring->CalculateIfRight()) {
            Note("wait for the ring's arrow to reach the arc");
            return true;
        }
        const GameObject* panel = c.buttons.Get();
        const GameObject* button = panel ? panel->Child(names::kCaptureButton) : nullptr;
        const auto* rect = button ? button->GetBehaviour<RectTransform>() : nullptr;
        Note("tap the ring");
        ++taps;
        tapAt = rect ? rect->ScreenRect().Center() : Vec2(0);
        tapFrames = 2;
        return true;
    }
    return false;
}

bool Bot::ArrowAtTheShop() const {
    const TutorialArrowController* arrow = TutorialArrowController::OfTheCharacter();
    return arrow && arrow->Object().ActiveInHierarchy() && arrow->target &&
           arrow->target->tag == names::kBuyingAreasTag;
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
    Observe();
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
    // The tutorial over, the bot plays on by its own plan (BotPlayOn.cpp).
    if (!manager->AmITutorial()) {
        PlayOn(scene);
        return;
    }
    // The shop open: what it came for is bought, then the shop is closed.
    if (GameObject* shop = manager->hyperballPopUp.Get(); shop && shop->ActiveInHierarchy())
        if (Shop(scene) ||
            TapIfShown(scene, ButtonThatCalls(*shop, names::kDeactivateHyperballPopUp), "close the shop"))
            return;
    if (TapTheRing(scene, *c))
        return;
    // A monster offered: the capture button shows. One still up after its tap was refused (no ball
    // for it): the bot leaves that monster behind.
    GameObject* panel = c->buttons.Get();
    GameObject* capture = panel ? panel->Child(0) : nullptr;
    const bool offered = capture && capture->ActiveInHierarchy();
    if (!offered) {
        captureTappedAt.reset();
        leaving = false;
    } else if (captureTappedAt && now - *captureTappedAt > kRefusedAfter) {
        leaving = true;
    }
    if (!leaving) {
        if (offered && TapIfShown(scene, capture, "tap the capture button")) {
            if (!captureTappedAt)
                captureTappedAt = now;
            return;
        }
        // One at hand is on offer or being caught: stand still until it has gone into the ball.
        if (MonsterNear(scene)) {
            stick.reset();
            Note("wait for the catch");
            return;
        }
    }

    // Follow the arrow.
    const TutorialArrowController* arrow = TutorialArrowController::OfTheCharacter();
    GameObject* target = arrow && arrow->Object().ActiveInHierarchy() ? arrow->target.Get() : nullptr;
    if (target)
        GoTo(scene, *target, "the arrow points at");
    else if (GameObject* selling = leaving ? scene.FindWithTag(names::kSellingAreaTag) : nullptr)
        GoTo(scene, *selling, "it chose");
    else {
        stick.reset();
        Note("stand: nothing to do");
    }
}

void Bot::GoTo(Scene& scene, GameObject& target, const std::string& why) {
    const Vec2 here = Here();
    if (const MonsterSpawner* field = target.GetBehaviour<MonsterSpawner>()) {
        GameObject* patch = field->GetShakerGrass();
        if (const GrassController* grass = patch ? patch->GetBehaviour<GrassController>() : nullptr;
            grass && grass->shaking) {
            const Vec2 at = Ground(*patch);
            const float off = glm::distance(here, at);
            // Only a walk into a patch lets its monster out: one that began to shake round the
            // walker is stepped out of and walked into again.
            if (steppingOut && off < kOutOfThePatch && now - *inPatchSince < kMonsterComesOut + kStepOutFor) {
                const Vec2 away = off > 1e-3f ? (here - at) / off : Vec2(0, -1);
                WalkTo(scene, {patch, at + away * (kOutOfThePatch + kArrived), false,
                               "step out of the patch to walk in again"});
                return;
            }
            steppingOut = false;
            if (off >= kAtThePatch) {
                inPatchSince.reset();
                WalkTo(scene, {patch, at, false, "walk into the shaking patch"});
                return;
            }
            if (!inPatchSince)
                inPatchSince = now;
            stick.reset();
            Note("stop for the monster");
            if (now - *inPatchSince > kMonsterComesOut)
                steppingOut = true;
            return;
        }
        inPatchSince.reset();
        // It waits on the camera's side of the field, out of the grass, where it sees every patch.
        const Vec2 spot = Ground(target) + Vec2(0, -kByTheField);
        if (glm::distance(here, spot) < kArrived) {
            stick.reset();
            Note("wait by the field for a patch to shake");
            return;
        }
        WalkTo(scene, {&target, spot, false, "walk to the field " + why});
    } else if (target.tag == names::kSellingAreaTag) {
        WalkTo(scene, {&target, Ground(target), false, "stand in the selling area until the sale is over"});
    } else if (target.tag == names::kBuyingAreasTag) {
        WalkTo(scene, {&target, Ground(target), false, "walk into the shop"});
    } else {
        WalkTo(scene, {&target, Ground(target), true, "lean on the plot at its price"});
    }
}

// In the open shop during the tutorial: the free level-2 ball, or the level-1 ball the tutorial
// points at. True while there is something to buy.
bool Bot::Shop(Scene& scene) {
    const GameManager* manager = GameManager::instance;
    const GameObject* shop = manager ? manager->hyperballPopUp.Get() : nullptr;
    const HyperballController* level1 = HyperballController::instance;
    const Hyperball2Controller* level2 = Hyperball2Controller::instance;
    if (!shop || !shop->ActiveInHierarchy() || !level1 || !level2)
        return false;
    const auto shows = [](const GameObject* button, int child) {
        const GameObject* badge = button ? button->Child(child) : nullptr;
        return badge && badge->ActiveInHierarchy();
    };
    GameObject* buy1 = level1->button.Get();
    GameObject* buy2 = level2->button.Get();
    const int coins = CoinNumberController::instance ? CoinNumberController::instance->GetCoins() : 0;
    GameObject* button = nullptr;
    const char* what = nullptr;
    if (shows(buy2, kFreeBadge)) {
        button = buy2;
        what = "take the free level-2 ball";
    } else if (ArrowAtTheShop() && shows(buy1, kLevel1Hint) && coins >= HyperballController::kPrice) {
        button = buy1;
        what = "buy a level-1 ball";
    }
    if (!button)
        return false;
    TapIfShown(scene, button, what);
    return true;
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
    report["playOn"] = PlayOnReport();
    return report;
}

}  // namespace mm
