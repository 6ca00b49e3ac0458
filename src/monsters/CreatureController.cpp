// [SECTION] wandering
// [SECTION] the capture
#include "monsters/CreatureController.h"

#include <algorithm>

#include "flow/GameManager.h"
#include "flow/TutorialArrowController.h"
#include "game/SceneNames.h"
#include "game/SoundCues.h"
#include "monsters/CaptureController.h"
#include "monsters/MonsterSpawner.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "player/MainCharacterController.h"
#include "presentation/HapticFeedback.h"
#include "presentation/RotatorController.h"

namespace mm {

namespace {
constexpr float kFaceTurn = 0.1f;
constexpr float kWanderTurn = 0.2f;
constexpr float kPauseMin = 2;
constexpr float kPauseMax = 5;
// The capture sequence, in seconds from CaptureMe.
constexpr float kBallRise = 1.5f;
constexpr float kRiseDuration = 0.2f;
constexpr float kOpenAt = 0.2f;
constexpr float kOpenDuration = 0.2f;
constexpr Vec3 kOpenEuler{60, 0, 0};
// The shrink runs from 0.3 to 0.6 seconds, outlasting the draw-in, which ends at 0.5. Its end
// starts the second half of the sequence.
constexpr float kShrinkAt = 0.3f;
constexpr float kShrinkDuration = 0.3f;
constexpr float kDrawInDuration = 0.2f;
// From the end of the shrink.
constexpr float kCloseDuration = 0.1f;
constexpr float kRockDegrees = 30;
constexpr float kRockDuration = 0.2f;
constexpr float kFirstRockAt = 0.2f;
// The return starts as the first rock ends, at 0.2 + 0.2, and takes 0.3 more, so the whole capture
// lasts about 0.6 + 0.7 = 1.3 seconds.
constexpr float kReturnAt = 0.4f;
constexpr float kReturnDuration = 0.3f;
constexpr float kEffectLife = 1;
constexpr float kDestroyAfter = 0.5f;

std::string TemplateRule(const CreatureController& c) {
    const GameObject& o = c.Object();
    if (c.myIndex < 0 || c.myIndex >= names::kKinds)
        return "myIndex is " + std::to_string(c.myIndex) + "; kinds are 0 to 13";
    // The tier follows from the kind's number, so a template whose level disagrees with its
    // myIndex is reported.
    const int expected = c.myIndex >= names::kFirstTier2Kind ? 2 : 1;
    if (c.level != expected)
        return "kind " + std::to_string(c.myIndex) + " is of level " + std::to_string(expected) + ", not " +
               std::to_string(c.level);
    if (!c.endPoint || !c.endPoint->IsChildOf(o))
        return std::string("endPoint is not set to a part of the monster");
    if (!c.indicator || !c.indicator->GetBehaviour<RotatorController>())
        return std::string("indicator is not set to a marker with a RotatorController");
    const Image* capture = c.captureSprite.Get();
    const GameObject* frame = capture ? capture->Object().Parent() : nullptr;
    const GameObject* area = frame ? frame->Child(names::kRightArea) : nullptr;
    const GameObject* ring = frame ? frame->Parent() : nullptr;
    // The same layout that CaptureController walks at run time, checked here from the monster's
    // side.
    if (!area || !area->GetBehaviour<Image>() || !ring || ring->ChildCount() < 3 ||
        capture->Object().ChildCount() < 2)
        return std::string(
            "captureSprite needs its right-area image at child 1 of its parent, its two ball icons, and "
            "the arrow at 1 and the hint at 2 of the ring");
    return {};
}
}  // namespace

void CreatureController::Describe(TypeBuilder<CreatureController>& t) {
    t.Name("CreatureController")
        .Field("myIndex", &CreatureController::myIndex)
        .Field("level", &CreatureController::level)
        .Field("captureRate", &CreatureController::captureRate)
        .Field("captureSprite", &CreatureController::captureSprite)
        .Field("endPoint", &CreatureController::endPoint)
        .Field("whiteMat", &CreatureController::whiteMat)
        .Field("indicator", &CreatureController::indicator)
        .Operation("BeginMonsterBehaviour", &CreatureController::BeginMonsterBehaviour)
        .Operation("IncreaseMyCaptureChance", &CreatureController::IncreaseMyCaptureChance)
        .Operation("CaptureMe", &CreatureController::CaptureMe)
        .Rule("a monster's kind, marker, end point and ring", TemplateRule);
}

void CreatureController::OnStart() {
    anim = Object().GetBehaviour<Animator>();
}

void CreatureController::OnDestroy() {
    // Gone part-way through its capture (replaced, say): its ball goes with it. The character sees
    // its monster gone and ends the capture itself.
    if (BeingCaught())
        if (GameObject* b = ball.Get())
            GetScene().Destroy(*b);
}

void CreatureController::SetTrigger(std::string_view trigger) {
    if (Animator* a = anim.Get())
        a->SetTrigger(std::string(trigger));
}

// [SECTION] wandering

void CreatureController::BeginMonsterBehaviour() {
    // A walk still under way would pull the monster to its old target while the new one starts.
    // From here the loop goes walk, idle pause, walk, action pause, and back to this method.
    walk.Kill();
    WalkTo(CreateRandomPos(), &CreatureController::FinishFirstWalk);
}

// The duration comes from currentPos and not from target, so the target has to be the one
// CreateRandomPos has just stored there.
void CreatureController::WalkTo(Vec3 target, Routine (CreatureController::*then)()) {
    walk = TweenMove(Object(), target, CalculateTimeNeeded())
               .OnStart([this] { StartWalking(); })
               .OnComplete([this, then] { StartRoutine((this->*then)()); });
}

Routine CreatureController::FinishFirstWalk() {
    StartIdle();
    co_await Wait{Services::Get().random.Range(kPauseMin, kPauseMax)};
    walk.Kill();
    WalkTo(CreateRandomPos(), &CreatureController::CompleteTheLoop);
}

Routine CreatureController::CompleteTheLoop() {
    StartAction();
    co_await Wait{Services::Get().random.Range(kPauseMin, kPauseMax)};
    BeginMonsterBehaviour();
}

Vec3 CreatureController::CreateRandomPos() {
    const Vec3 here = Object().Position();
    const GameObject* area = Object().Parent();
    const GameObject* from = area ? area->Child(names::kWanderFrom) : nullptr;
    const GameObject* to = area ? area->Child(names::kWanderTo) : nullptr;
    // Without both markers and their children the monster stays put: the target is its own
    // position, the walk has zero length, and the loop goes on to its pause.
    if (!from || !to || from->ChildCount() == 0 || to->ChildCount() == 0) {
        currentPos = here;
        return here;
    }
    const Vec3 a = from->Child(from->ChildCount() - 1)->Position();
    const Vec3 b = to->Child(0)->Position();
    Random& random = Services::Get().random;
    // Sorting the two corners lets the markers lie either way round; x and z are drawn separately,
    // which covers the whole rectangle between them.
    const float x = random.Range(std::min(a.x, b.x), std::max(a.x, b.x));
    const float z = random.Range(std::min(a.z, b.z), std::max(a.z, b.z));
    currentPos = {x, here.y, z};
    TweenLookAt(Object(), currentPos, kWanderTurn);
    return currentPos;
}

float CreatureController::CalculateTimeNeeded() const {
    // The distance is used directly as seconds, which makes the walking speed one unit per second:
    // 3 units take 3 seconds.
    return glm::distance(Object().Position(), currentPos);
}

void CreatureController::StartWalking() {
    SetTrigger(names::kWalk);
}

void CreatureController::StartIdle() {
    SetTrigger(names::kIdle);
}

void CreatureController::StartAction() {
    SetTrigger(names::kAction);
}

// [SECTION] the capture

void CreatureController::StartBeingCaptured() {
    const MainCharacterController* hero = MainCharacterController::instance;
    // Both stops are needed: killing the tweens ends the walk and any turn, and stopping the
    // routines ends a pause that would otherwise start another walk. The turn to the character
    // comes after them so that it survives.
    KillTweens(Object());
    StopAllRoutines();
    TurnIndicatorOnOff(false);
    if (hero) {
        const Vec3 at = hero->Object().Position();
        TweenLookAt(Object(), {at.x, Object().Position().y, at.z}, kFaceTurn);
    }
    StartIdle();
}

// The matching ball has index level - 1 and leaves the arc alone. Index 1 on a level-1 monster
// widens a fill of 0.2 to 0.3; index 0 on a level-2 monster narrows it to about 0.133. Each call
// scales the arc again, so it belongs once per capture, before the ring works out its bounds.
void CreatureController::SetBallIndex(int ballIndex) {
    myBallIndex = ballIndex;
    float factor = 1;
    if (ballIndex > level - 1)
        factor = kBetterBall;
    else if (ballIndex < level - 1)
        factor = kWeakerBall;
    else
        return;
    if (CaptureController* ring = Ring())
        ring->SetRightAreaSize(factor);
}

CaptureController* CreatureController::Ring() const {
    const Image* capture = captureSprite.Get();
    return capture ? capture->Object().GetBehaviour<CaptureController>() : nullptr;
}

// The vibration comes with every tap, hit or miss.
void CreatureController::IncreaseMyCaptureChance() {
    if (CaptureController* ring = Ring())
        ring->TryToCatch();
    HapticFeedback::HapticFeedbackAndroid();
}

void CreatureController::TurnIndicatorOnOff(bool value) {
    if (GameObject* marker = indicator.Get())
        marker->SetActive(value);
}

void CreatureController::CaptureMe() {
    const MainCharacterController* hero = MainCharacterController::instance;
    // Runs once per monster. Without a character, or with an index outside its balls, it returns
    // before capturing is set, so a later call can still begin the sequence.
    if (capturing || !hero || myBallIndex < 0 || myBallIndex >= static_cast<int>(hero->hyperBalls.size()))
        return;
    capturing = true;
    if (GameObject* marker = indicator.Get()) {
        if (RotatorController* rotator = marker->GetBehaviour<RotatorController>())
            rotator->KillTHeTweens();
        marker->SetActive(false);
    }
    GameObject& self = Object();
    GameObject& b = GetScene().Instantiate(hero->hyperBalls[myBallIndex], self.Position(), self.Rotation());
    // Kept so that OnDestroy can remove the ball if the monster goes before the sequence ends.
    ball = b;
    GameObject* lid = b.Child(names::kBallLid);
    // The ball was created with the monster's rotation; resetting its lid and base makes it look
    // the same whichever way the monster faced.
    for (int part : {names::kBallLid, names::kBallBase})
        if (GameObject* p = b.Child(part))
            p->SetRotation(kNoRotation);
    self.layer = names::kDefaultLayer;
    if (GameObject* back = b.Child(names::kBallBack))
        back->SetActive(false);

    // The rise ends at 0.2 seconds, just when the lid begins to open.
    TweenMove(b, Axis::Y, self.Position().y + kBallRise, kRiseDuration);
    // A fixed point read at this moment: the monster is drawn to it and does not follow the lid's
    // later movement.
    const Vec3 into = lid ? lid->Position() : b.Position();
    // The tween turns the lid, but its callback uses this monster, hence the monster as owner. The
    // ball is held through an ObjectRef because it may be gone when the delay is over.
    if (lid)
        TweenRotate(*lid, kOpenEuler, kOpenDuration)
            .SetDelay(kOpenAt)
            .SetOwner(self)
            .OnStart([this, ref = ObjectRef(b)] {
                if (const GameObject* o = ref.Get())
                    CatchExposionSurge(*o);
                Services::Get().sound->Play(cues::kBallOpen);
            });
    // The end of the shrink, not of the draw-in, leads on to StartFinish. If the ball has gone by
    // then, the sequence stops here.
    TweenScale(self, 0, kShrinkDuration).SetDelay(kShrinkAt).SetEase(Ease::InOutBack).OnComplete([this] {
        if (GameObject* o = ball.Get())
            StartFinish(*o);
    });
    TweenMove(self, into, kDrawInDuration).SetDelay(kShrinkAt).OnStart([this] { TurnWhite(); });
}

// Second half, timed from the end of the shrink: the lid closes by 0.1, the ball rocks one way
// from 0.2 to 0.4, and then rocks the other way while it flies back and shrinks until 0.7.
void CreatureController::StartFinish(GameObject& b) {
    GameObject& self = Object();
    if (GameObject* lid = b.Child(names::kBallLid))
        TweenRotate(*lid, {0, 0, 0}, kCloseDuration);
    TweenPunchRotation(b, {0, 0, kRockDegrees}, kRockDuration, 10, 1)
        .SetDelay(kFirstRockAt)
        .SetOwner(self)
        .OnComplete([this] { CatchVFX(); });
    TweenPunchRotation(b, {0, 0, -kRockDegrees}, kRockDuration, 10, 1).SetDelay(kReturnAt);
    const MainCharacterController* hero = MainCharacterController::instance;
    const GameObject* hand = hero ? hero->ballSpawn.Get() : nullptr;
    // The hand's position is read once, so the ball flies to where the hand was when the shrink
    // ended. Without a hand it shrinks where it is.
    const Vec3 back = hand ? hand->Position() : b.Position();
    TweenMove(b, back, kReturnDuration)
        .SetDelay(kReturnAt)
        .SetOwner(self)
        .OnStart([ref = ObjectRef(b)] {
            if (GameObject* o = ref.Get())
                if (GameObject* shown = o->Child(names::kBallBack))
                    shown->SetActive(true);
        })
        .OnComplete([this] { FinishCapture(); });
    // The monster is not made the owner here. FinishCapture is due at the same moment and kills
    // the monster's tweens, while this one has to complete for the ball to be destroyed.
    TweenScale(b, 0, kReturnDuration).SetDelay(kReturnAt).OnComplete([ref = ObjectRef(b)] {
        if (GameObject* o = ref.Get())
            o->GetScene().Destroy(*o);
    });
}

void CreatureController::CatchExposionSurge(const GameObject& b) {
    const MainCharacterController* hero = MainCharacterController::instance;
    if (!hero || !hero->catchExplosionVfx)
        return;
    Scene& scene = GetScene();
    // Created and scheduled for removal in one step, so no reference to the effect needs to be
    // kept.
    scene.Destroy(scene.Instantiate(hero->catchExplosionVfx, b.Position(), QuatFromEuler({-90, 0, 0})),
                  kEffectLife);
}

void CreatureController::CatchVFX() {
    const MainCharacterController* hero = MainCharacterController::instance;
    if (!hero || !hero->catchingVfx)
        return;
    Scene& scene = GetScene();
    // The monster has been drawn into the ball by now, so its position marks the place where the
    // ball opened.
    scene.Destroy(scene.Instantiate(hero->catchingVfx, Object().Position() + kUp, kNoRotation), kEffectLife);
}

void CreatureController::TurnWhite() {
    if (GameObject* body = Object().Child(names::kMonsterBody))
        if (MeshRenderer* mesh = body->GetBehaviour<MeshRenderer>())
            mesh->SetMaterial(whiteMat);
}

void CreatureController::BankCatch() {
    // FinishCapture calls this again for every catch, so the guard keeps a catch already banked
    // from being counted twice or freeing two places in the spawner.
    if (banked)
        return;
    banked = true;
    if (MainCharacterController* hero = MainCharacterController::instance)
        hero->BankMonster(myIndex);
    if (MonsterSpawner* spawner = MonsterSpawner::Of(Object()))
        spawner->DecCreaturesSpawned();
    GameManager* manager = GameManager::instance;
    if (manager && manager->AmITutorial())
        if (TutorialArrowController* arrow = TutorialArrowController::OfTheCharacter()) {
            arrow->StopCanI();
            if (GameObject* pointer = arrow->Object().Child(0))
                pointer->SetActive(false);
        }
    // Asked once at banking and kept, because the pop-up has to wait for the end of the sequence.
    // Without a manager it stays false and no pop-up follows.
    firstOfItsKind = manager && manager->SeeIfItFirstTime(myIndex);
    Services::Get().analytics->Send("Caught Monster Number " + std::to_string(myIndex));
}

void CreatureController::FinishCapture() {
    // Set first, so that BeingCaught is false when the monster is destroyed below and OnDestroy
    // leaves the ball to its own closing tween.
    finished = true;
    BankCatch();  // a catch decided by a control of the scene, not by a throw
    MainCharacterController* hero = MainCharacterController::instance;
    // BankMonster has already run through BankCatch at this point, so the character hears of each
    // catch in two steps, banking first.
    if (hero)
        hero->CaptureMonster(myIndex);
    HapticFeedback::HapticFeedbackAndroid();
    if (hero)
        if (Animator* cheer = hero->Object().GetBehaviour<Animator>())
            cheer->SetTrigger(std::string(names::kHappy));
    if (firstOfItsKind)
        if (GameManager* manager = GameManager::instance)
            manager->ActivateCreaturePopUp(myIndex);
    // The object lives on for half a second, already shrunk to nothing; ending its tweens keeps
    // their callbacks from acting on it in that time.
    KillTweens(Object());
    GetScene().Destroy(Object(), kDestroyAfter);
}

}  // namespace mm
