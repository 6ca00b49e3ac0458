// One monster: a clone of a monster template released by its spawner (its parent). It can wander
// the spawner's wander area (walk, idle, walk, action, ...), faces the character when its capture
// begins, and plays the capture sequence in which it is drawn into a ball that flies back to the
// character; at its end it has itself counted, frees its place in the spawner's count and goes.
#pragma once

#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/Image.h"
#include "platform/Tween.h"

namespace mm {

class CaptureController;

class CreatureController : public BehaviourOf<CreatureController> {
public:
    static constexpr float kBetterBall = 1.5f;
    static constexpr float kWeakerBall = 0.667f;

    int myIndex = 0;  // the monster kind
    int level = 1;    // its tier: 1 takes either ball, 2 a level-2 ball
    float captureRate = 1;
    Ref<Image> captureSprite;  // the capture ring's capture image
    ObjectRef endPoint;        // where a thrown ball arrives
    Material whiteMat;
    ObjectRef indicator;  // the selection marker
    Vec3 currentPos{0, 0, 0};
    Tween walk;
    int myBallIndex = 0;

    static void Describe(TypeBuilder<CreatureController>& t);

    void OnStart() override;
    void OnDestroy() override;

    void StartBeingCaptured();
    void SetBallIndex(int ballIndex);
    int GetBallIndex() const { return myBallIndex; }
    void IncreaseMyCaptureChance();
    void TurnIndicatorOnOff(bool value);
    void CaptureMe();
    // The catch is certain (its ball spent in this frame): everything it saves lands now, and the
    // capture sequence's end shows it. Once per monster.
    void BankCatch();

    // The wandering loop's first step; called by name from the scene's data.
    void BeginMonsterBehaviour();
    // Between CaptureMe and FinishCapture.
    bool BeingCaught() const { return capturing && !finished; }
    bool Caught() const { return finished; }
    bool Banked() const { return banked; }

private:
    Routine FinishFirstWalk();
    Routine CompleteTheLoop();
    Vec3 CreateRandomPos();
    float CalculateTimeNeeded() const;
    void WalkTo(Vec3 target, Routine (CreatureController::*then)());
    void StartWalking();
    void StartIdle();
    void StartAction();
    void StartFinish(GameObject& ball);
    void CatchExposionSurge(const GameObject& ball);
    void CatchVFX();
    void TurnWhite();
    void FinishCapture();
    void SetTrigger(std::string_view trigger);
    CaptureController* Ring() const;  // the capture image's controller

    Ref<Animator> anim;
    ObjectRef ball;  // the ball this monster is drawn into, while the sequence runs
    bool capturing = false;
    bool finished = false;
    bool banked = false;
    bool firstOfItsKind = false;  // the banked catch was the first of its kind: the pop-up shows at the end
};

}  // namespace mm
