// The player character: walking under the floating joystick, footstep puffs, the escape of an offered
// monster when the character walks away and the two camera framings (MainCharacterController.cpp);
// the capture of a monster: its offer, the choice of ball, the throw and the counting of the catch
// (MainCharacterCapture.cpp); the reactions to the selling and buying areas; bringing in the companion
// (MainCharacterFollower.cpp); the capture ring's taps in the ring modes (MainCharacterRing.cpp).
#pragma once

#include <vector>

#include "game/CaptureMode.h"
#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/FloatingJoystick.h"
#include "platform/RigidBody.h"
#include "platform/Tween.h"

namespace mm {

class BallStock;
class CreatureController;

class MainCharacterController : public BehaviourOf<MainCharacterController> {
public:
    static inline MainCharacterController* instance = nullptr;
    static constexpr float kDeadZone = 0.05f;
    static constexpr float kEscapeDistance = 3;

    Ref<FloatingJoystick> floatingJoystick;
    float speed = 5;
    int layermask2 = 0;
    std::vector<TemplateRef> hyperBalls;  // by ball level index
    std::vector<Sprite> hyperBallsButtons;
    std::vector<Sprite> hyperballSprites;
    ObjectRef ballSpawn;
    ObjectRef arrow;
    int ballIndex = 0;
    // Set by the capture operations: while either holds, walking is suspended.
    bool catchingHyperMonster = false;
    bool throwingBall = false;
    ObjectRef missingCanvas;
    Tween firstTween;
    Tween secondTween;
    ObjectRef currentMonster;
    TemplateRef catchingVfx;
    TemplateRef walkingVfx;
    TemplateRef spawningVfx;
    TemplateRef warningVfx;
    TemplateRef cheeringTextVfx;
    TemplateRef catchExplosionVfx;
    ObjectRef buttons;
    ObjectRef follower;
    bool isCamera = false;
    ObjectRef shoulder;
    bool onlyeBall = false;
    bool oneTime = false;
    bool isFollowerSpawn = false;

    [[gnu::cold]] static void Describe(TypeBuilder<MainCharacterController>& t);

    void OnStart() override;
    void OnFrame() override;
    // The selling and buying areas (MainCharacterAreas.cpp). Physics events, so they come while
    // walking is suspended too.
    void OnTriggerEnter(const Contact& contact) override;
    void OnTriggerLeave(const Contact& contact) override;

    void OverallMovement();
    void RunFromMonster();
    void RunFromMonsterInstant(GameObject& monster);
    // A ball is on its way or a capture is running: the character stays put and nothing new is
    // offered.
    bool Capturing() const { return throwingBall || catchingHyperMonster; }
    // Camera moves, only asked for when isCamera is set: close on a monster being offered, and back.
    void CaptureFraming();
    Vec3 CaptureCameraEuler() const;  // where the capture framing turns the camera
    void RestingFraming();

    // --- the capture ---
    void StartCatchPhase();
    void StartTheCapture(GameObject& monster);
    void TryCaptureMonster();
    void ThrowBall();  // from the throw clip, at its release moment
    void Footstep();   // from the walk clip, as a foot comes down
    // The saved part of a catch that is certain (the tutorial's count, the carried count), in the
    // frame its ball is spent; CaptureMonster then shows it.
    void BankMonster(int index);
    void CaptureMonster(int index);
    void StopCatching();
    // The end of the capture whose gained picture this is; a picture of an earlier capture ends
    // nothing.
    void StopCatching(const GameObject& picture);
    void TryToThrowTheBall(int index);

    RigidBody* Body() const { return rb.Get(); }
    bool AlreadyMoving() const { return alreadyMoving; }

private:
    [[gnu::cold]] static void DescribeCapture(TypeBuilder<MainCharacterController>& t);
    [[gnu::cold]] static void DescribeAreas(TypeBuilder<MainCharacterController>& t);
    Routine WalkingVFX();
    void FinishRunning(const ObjectRef& monster);
    void SpawnPuff(Vec3 position);

    bool CanThrowBall(int creatureIndex, bool checking);
    bool CanThrowThisBall(int index);
    void DecrementBall();
    Routine StartCatchingMonsterRoutine(ObjectRef ball, ObjectRef monster);
    void PopMissingNotice();
    Tween TurnToward(const GameObject& monster);
    void CheerText();
    // At the end of a capture: the first monster that waited for it is offered if still within
    // reach; the others (and one out of reach) leave as an escaped monster does.
    void OfferWaitingMonster();
    // The capture press: the character stops where it is, as lifting the thumb does.
    void StandStill();

    Ref<RigidBody> rb;
    Ref<Animator> anim;
    bool alreadyMoving = false;
    // The monster a released ball is on its way to or capturing, until its catch is counted: if it
    // is gone before that (replaced by another monster), the capture ends and walking resumes.
    ObjectRef ballTarget;
    // Released while a capture ran; they wait for its end, not offered.
    std::vector<ObjectRef> waitingMonsters;
    // The gained picture of the capture being counted: its arrival ends the capture.
    ObjectRef capturePicture;

    // --- the companion (MainCharacterFollower.cpp) ---
public:
    // The end of the companion's grow-in: its own look, a jump, and from then on it follows.
    void JustForCreative();

private:
    [[gnu::cold]] static void DescribeFollower(TypeBuilder<MainCharacterController>& t);
    // Brings the companion in behind the character; called by name after the first kind-4 catch.
    void StartFollower();
    // A catch counted: the first of kind 4 brings the companion in a little later; every one cheers it.
    void FollowerAfterCatch(int index);

    // --- the capture ring as a way to play (MainCharacterRing.cpp) ---
public:
    CaptureMode captureMode = CaptureMode::Throw;
    // In timing mode, a monster breaks free this long after the first tap that missed it.
    static constexpr double kBreakFreeAfter = 4;

    // The stock of ball level `index`, or nullptr.
    static BallStock* StockOf(int index);
    // A monster's ring is up, waiting for the player's taps.
    bool RingRunning() const { return ringMonster.Get() != nullptr; }

private:
    [[gnu::cold]] static void DescribeRing(TypeBuilder<MainCharacterController>& t);
    // In a ring mode, shows the monster's ring for the player's taps instead of catching at once;
    // false in throw mode.
    bool StartRing(GameObject& monster);
    void FaceRing(GameObject& root, const GameObject& monster) const;
    // One frame of a running ring: the player's tap, the catch, or the monster breaking free.
    void RingStep();
    // The ring caught its monster: the held ball is spent and the catch saved, in this frame.
    void RingCaught(CreatureController& creature);
    // A capture ended without a catch: a held ball goes back to its stock (a stop before the ring
    // decides has the same effect, since a held ball is still saved).
    void ReturnHeldBall();

    ObjectRef ringMonster;  // the monster whose ring is running
    double firstMiss = -1;  // game time of the first missed tap on it; below 0 before one
    double ringStart = 0;   // game time the ring began turning
    int judgedTurn = -1;    // the turn of the needle whose tap was judged; later taps in it do not count
    int heldBall = -1;      // the level index of the ball held for the ring, or -1
};

}  // namespace mm
