// The capture ring as a way to play: in timing or tap-to-fill mode the thrown ball does not catch at
// once; the monster's ring shows over it, sized by the ball, and the player's taps decide the catch.
// In timing mode one tap is judged per turn of the needle, and a monster breaks free a few seconds
// after its first missed tap; the ball is spent, except during the tutorial. The ball stays saved
// until the ring decides.
#include <cmath>
#include <string>

#include "economy/BallStock.h"
#include "flow/GameManager.h"
#include "flow/TutorialArrowController.h"

#include "monsters/CaptureController.h"
#include "monsters/CreatureController.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "player/MainCharacterController.h"

namespace mm {

namespace {

CaptureController* RingOf(const GameObject& monster) {
    const CreatureController* creature = monster.GetBehaviour<CreatureController>();
    const Image* capture = creature ? creature->captureSprite.Get() : nullptr;
    return capture ? capture->Object().GetBehaviour<CaptureController>() : nullptr;
}

// The ring root: the capture image's grandparent.
GameObject* RingRoot(const CaptureController& ring) {
    const GameObject* dial = ring.Object().Parent();
    return dial ? dial->Parent() : nullptr;
}

// How far the dial stands out of the monster toward the eye, and above its middle.
constexpr float kRingOut = 0.8f;
constexpr float kRingUp = 0.45f;

}  // namespace

// The dial faces the capture framing's camera square on, in front of the monster so its body does not
// hide it. The turn is about x and y only, so the needle's own z angle is the one judged.
void MainCharacterController::FaceRing(GameObject& root, const GameObject& monster) const {
    const Vec3 euler = CaptureCameraEuler();
    root.SetRotation(QuatFromEuler({euler.x, euler.y, 0}));
    const Vec3 middle = monster.Position() + kUp * kRingUp;
    const GameObject* eye = shoulder.Get();
    Vec3 toward = eye ? eye->Position() - middle : Vec3(0);
    toward.y = 0;
    if (glm::length(toward) > 1e-3f)
        root.SetPosition(middle + glm::normalize(toward) * kRingOut);
}

void MainCharacterController::DescribeRing(TypeBuilder<MainCharacterController>& t) {
    t.Field("captureMode", &MainCharacterController::captureMode);
}

bool MainCharacterController::StartRing(GameObject& monster) {
    if (captureMode == CaptureMode::Throw)
        return false;
    CaptureController* ring = RingOf(monster);
    GameObject* root = ring ? RingRoot(*ring) : nullptr;
    if (!root)
        return false;  // a monster without a ring is caught as a throw would catch it
    root->SetActive(true);
    FaceRing(*root, monster);
    // The dial shows the icon of the ball that was thrown, not both.
    for (int level = 0; level < 2; ++level)
        if (GameObject* icon = ring->Object().Child(level))
            icon->SetActive(level == ballIndex);
    ring->PopulateAndCalculateMinMax();
    if (TutorialArrowController* arrow = TutorialArrowController::OfTheCharacter())
        arrow->StepAsideForTheRing();
    ringMonster = monster;
    firstMiss = -1;
    ringStart = GetScene().Time();
    judgedTurn = -1;
    return true;
}

void MainCharacterController::RingStep() {
    GameObject* monster = ringMonster.Get();
    CaptureController* ring = monster ? RingOf(*monster) : nullptr;
    if (!ring) {
        ringMonster = {};
        return;
    }
    if (!ring->isFilled && Services::Get().input.PointerPressed()) {
        if (captureMode == CaptureMode::Timing) {
            // Mashing would sweep the whole dial: a turn's first tap is its only one.
            const double turns = ring->duration > 0 ? (GetScene().Time() - ringStart) / ring->duration : 0;
            if (const int turn = static_cast<int>(std::floor(turns)); turn != judgedTurn) {
                judgedTurn = turn;
                if (CreatureController* creature = monster->GetBehaviour<CreatureController>())
                    creature->IncreaseMyCaptureChance();
                if (!ring->isFilled && firstMiss < 0)
                    firstMiss = GetScene().Time();
            }
        } else {
            ring->TryToCapture();
        }
    }
    if (ring->isFilled) {
        // Caught: the capture sequence takes over, and the ring has served.
        if (GameObject* root = RingRoot(*ring))
            root->SetActive(false);
        ringMonster = {};
        if (CreatureController* creature = monster->GetBehaviour<CreatureController>())
            RingCaught(*creature);
        return;
    }
    if (captureMode == CaptureMode::Timing && firstMiss >= 0 &&
        GetScene().Time() - firstMiss >= kBreakFreeAfter) {
        // It breaks free: gone in a puff, its place in the grass freed; the frame step then sees the
        // capture's monster gone and lets the character walk again.
        ringMonster = {};
        currentMonster = {};
        // A new player keeps the ball: three misses would leave the tutorial with none to go on.
        if (GameManager::instance && GameManager::instance->AmITutorial())
            ReturnHeldBall();
        else if (BallStock* stock = StockOf(heldBall))
            stock->SpendHeld();
        heldBall = -1;
        RunFromMonsterInstant(*monster);
        if (isCamera)
            RestingFraming();
    }
}

void MainCharacterController::RingCaught(CreatureController& creature) {
    if (BallStock* stock = StockOf(heldBall))
        stock->SpendHeld();
    heldBall = -1;
    creature.BankCatch();
}

void MainCharacterController::ReturnHeldBall() {
    if (BallStock* stock = StockOf(heldBall))
        stock->ReturnHeld(Object());
    heldBall = -1;
}

}  // namespace mm
