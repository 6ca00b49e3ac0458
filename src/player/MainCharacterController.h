// The player character: walking under the floating joystick, footstep puffs, the escape of an offered
// monster when the character walks away, the two camera framings, and the reactions to the selling
// and buying areas.
#pragma once

#include <vector>

#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/FloatingJoystick.h"
#include "platform/RigidBody.h"
#include "platform/Tween.h"

namespace mm {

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

    static void Describe(TypeBuilder<MainCharacterController>& t);

    void OnStart() override;
    void OnFrame() override;
    // The selling and buying areas (MainCharacterAreas.cpp). Physics events, so they come while
    // walking is suspended too.
    void OnTriggerEnter(const Contact& contact) override;
    void OnTriggerLeave(const Contact& contact) override;

    void OverallMovement();
    void RunFromMonster();
    void RunFromMonsterInstant(GameObject& monster);
    // Camera moves, only asked for when isCamera is set: close on a monster being offered, and back.
    void CaptureFraming();
    void RestingFraming();

    RigidBody* Body() const { return rb.Get(); }
    bool AlreadyMoving() const { return alreadyMoving; }

private:
    static void DescribeAreas(TypeBuilder<MainCharacterController>& t);
    Routine WalkingVFX();
    void FinishRunning();
    void SpawnPuff(Vec3 position);

    Ref<RigidBody> rb;
    Ref<Animator> anim;
    bool alreadyMoving = false;

    // --- the companion (MainCharacterFollower.cpp) ---
public:
    // The end of the companion's grow-in: its own look, a jump, and from then on it follows.
    void JustForCreative();

private:
    static void DescribeFollower(TypeBuilder<MainCharacterController>& t);
    // Brings the companion in behind the character; called by name after the first kind-4 catch.
    void StartFollower();
};

}  // namespace mm
