/*
 * Each frame steps a running ring first, then ends a capture whose monster is gone, and only then
 * lets the held pointer steer the body, provided neither capture flag is set. Steering sets
 * rotation, velocity and ground height, then measures the distance to currentMonster, which may
 * start the escape. The escape passes through a shrink tween into FinishRunning, which is handed
 * its own reference because currentMonster is cleared at once. Both camera framings move the same
 * rig, so each cancels the rig's running tweens first.
 */
#include "player/MainCharacterController.h"

#include <cmath>

#include "flow/GameManager.h"
#include "game/SceneNames.h"
#include "game/SoundCues.h"
#include "monsters/MonsterSpawner.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"
#include "platform/Services.h"

namespace mm {

namespace {
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kGroundRay = 2;
constexpr float kGroundSlack = 0.25f;
constexpr float kGroundLift = 0.05f;
constexpr double kFootstepEvery = 0.375;
constexpr float kCameraMove = 0.5f;
// Relative to the rig's parent, because RestingFraming applies it with a local move.
constexpr Vec3 kRestingCameraPosition{-0.13f, 17.52f, -15.2f};
constexpr Vec3 kRestingCameraEuler{42.33f, 0, 0};
constexpr Vec3 kCaptureCameraTurn{22.5f, -22, 0};
}  // namespace

void MainCharacterController::Describe(TypeBuilder<MainCharacterController>& t) {
    t.Name("MainCharacterController")
        .Single(&instance)
        .Field("floatingJoystick", &MainCharacterController::floatingJoystick)
        .Field("speed", &MainCharacterController::speed)
        .Field("hyperBalls", &MainCharacterController::hyperBalls)
        .Field("hyperBallsButtons", &MainCharacterController::hyperBallsButtons)
        .Field("hyperballSprites", &MainCharacterController::hyperballSprites)
        .Field("ballSpawn", &MainCharacterController::ballSpawn)
        .Field("arrow", &MainCharacterController::arrow)
        .Field("missingCanvas", &MainCharacterController::missingCanvas)
        .Field("catchingVfx", &MainCharacterController::catchingVfx)
        .Field("walkingVfx", &MainCharacterController::walkingVfx)
        .Field("spawningVfx", &MainCharacterController::spawningVfx)
        .Field("warningVfx", &MainCharacterController::warningVfx)
        .Field("cheeringTextVfx", &MainCharacterController::cheeringTextVfx)
        .Field("catchExplosionVfx", &MainCharacterController::catchExplosionVfx)
        .Field("buttons", &MainCharacterController::buttons)
        .Field("follower", &MainCharacterController::follower)
        .Field("isCamera", &MainCharacterController::isCamera)
        .Field("shoulder", &MainCharacterController::shoulder)
        .Field("onlyeBall", &MainCharacterController::onlyeBall)
        .Field("isFollowerSpawn", &MainCharacterController::isFollowerSpawn)
        .Operation(std::string(names::kFootstep), &MainCharacterController::Footstep)
        .Rule("the joystick is set",
              [](const MainCharacterController& c) {
                  // An empty string means the rule holds; any other text is the complaint.
                  return c.floatingJoystick.Get() ? std::string()
                                                  : std::string("floatingJoystick is not set");
              })
        .Rule("a layer is named \"Floor\"", [](const MainCharacterController& c) {
            return c.GetScene().LayerMask({names::kFloorLayer})
                       ? std::string()
                       : "no layer is named \"" + std::string(names::kFloorLayer) + "\"";
        });
    DescribeCapture(t);
    DescribeAreas(t);
    DescribeFollower(t);
    DescribeRing(t);
}

void MainCharacterController::OnStart() {
    rb = Object().GetBehaviour<RigidBody>();
    anim = Object().GetBehaviour<Animator>();
    layermask2 = static_cast<int>(GetScene().LayerMask({names::kFloorLayer}));
    StartRoutine(WalkingVFX());
}

void MainCharacterController::OnFrame() {
    if (ringMonster)
        RingStep();
    // The monster of a running capture vanished before its catch was counted: nothing will end the
    // capture, so end it here.
    if (catchingHyperMonster && !ballTarget.Get() && ballTarget.GetScene()) {
        // Clearing the target makes the condition false from the next frame on, so a capture is
        // ended here once. After a break-free heldBall is already -1, since RingStep has settled
        // the ball.
        ballTarget = {};
        ReturnHeldBall();
        StopCatching();
    }
    // The pointer is not read while walking is suspended, so a release during a capture never
    // reaches the stop branch of OverallMovement.
    if (catchingHyperMonster || throwingBall)
        return;
    OverallMovement();
}

void MainCharacterController::OverallMovement() {
    const Input& input = Services::Get().input;
    GameObject& self = Object();
    if (input.PointerHeld()) {
        const FloatingJoystick* stick = floatingJoystick.Get();
        const float h = stick ? stick->Horizontal() : 0;
        const float v = stick ? stick->Vertical() : 0;
        // Both axes must be inside the dead zone: (0.04, 0.06) still steers. Returning here leaves
        // the last rotation and velocity in place.
        if (std::abs(h) <= kDeadZone && std::abs(v) <= kDeadZone)
            return;
        if (!alreadyMoving) {
            alreadyMoving = true;
            if (anim)
                anim->SetTrigger(names::kMove);
        }
        // With h as the first argument, yaw 0 points along +z: stick (0, 1) gives 0 degrees and
        // (1, 0) gives 90. Only the angle is used, so a half-pushed stick walks at full speed.
        // This must precede the velocity, which reads Forward().
        self.SetRotation(QuatFromEuler({0, std::atan2(h, v) * kRadiansToDegrees, 0}));
        if (rb)
            rb->SetVelocity(self.Forward() * speed);

        const Vec3 position = self.Position();
        // A yaw-only turn keeps the velocity level, so this ray is what brings the character down
        // to a lower floor. Standing at y 1.0 over a floor at 0.5, the gap of 0.5 exceeds the
        // slack and y becomes 0.55; the next gap of 0.05 is left alone, which avoids constant
        // correction.
        if (const PhysicsWorld* physics = GetScene().GetSystem<PhysicsWorld>())
            if (auto hit = physics->Raycast(position, -kUp, kGroundRay, static_cast<uint32_t>(layermask2));
                hit && position.y - hit->point.y > kGroundSlack)
                self.SetPosition({position.x, hit->point.y + kGroundLift, position.z});

        if (GameManager* manager = GameManager::instance; manager && manager->AmITutorial())
            if (GameObject* hand = manager->handTutorial.Get())
                hand->SetActive(false);

        // Tested only while the stick steers, so a character standing still never drives the
        // monster off. Exactly 3 units away still counts as near.
        if (GameObject* monster = currentMonster.Get();
            monster && glm::distance(monster->Position(), self.Position()) > kEscapeDistance)
            RunFromMonster();
    } else if (input.PointerReleased()) {
        if (anim)
            anim->SetTrigger(names::kIdle);
        alreadyMoving = false;
        if (rb)
            rb->SetVelocity({0, 0, 0});
    }
}

Routine MainCharacterController::WalkingVFX() {
    for (;;) {
        co_await Wait{kFootstepEvery};
        // Velocity is sampled after each wait, so steady walking leaves a puff every 0.375
        // seconds, and with a life of one second about three are visible together.
        if (rb && glm::length(rb->Velocity()) > 0 && walkingVfx) {
            GameObject& puff =
                GetScene().Instantiate(walkingVfx, Object().Position(), QuatFromEuler({-90, 0, 0}));
            GetScene().Destroy(puff, 1);
        }
    }
}

void MainCharacterController::Footstep() {
    Services::Get().sound->Play(cues::kFootstep);
}

void MainCharacterController::RunFromMonster() {
    GameObject* monster = currentMonster.Get();
    // A monster with a ball thrown at it is caught; it cannot get away.
    if (!monster || Capturing())
        return;
    // The callback holds a reference, not the raw pointer, because the monster may be destroyed
    // during the quarter second of shrinking.
    TweenScale(*monster, 0, 0.25f).OnComplete([this, ref = ObjectRef(*monster)] { FinishRunning(ref); });
    Services::Get().sound->Play(cues::kEscape);
    // No longer offered: the shrink runs once, and a press or a new offer leaves it alone.
    currentMonster = {};
    if (GameObject* panel = buttons.Get())
        panel->SetActive(false);
    SpawnPuff(monster->Position());
    if (isCamera)
        RestingFraming();
}

// The monster that walked off; by now another may be offered or under capture, and stays so.
void MainCharacterController::FinishRunning(const ObjectRef& escaped) {
    GameObject* monster = escaped.Get();
    if (!monster)
        return;
    // The object lives on for another 0.2 seconds after the delayed destroy, so its tweens are
    // stopped first.
    KillTweens(*monster);
    GetScene().Destroy(*monster, 0.2f);
    if (MonsterSpawner* spawner = MonsterSpawner::Of(*monster))
        spawner->DecCreaturesSpawned();
}

// The escape without a shrink, used when a monster breaks free of its ring. No callback follows,
// so the spawner's count is lowered here, while the monster still exists to look its spawner up.
// Clearing currentMonster is left to the caller.
void MainCharacterController::RunFromMonsterInstant(GameObject& monster) {
    SpawnPuff(monster.Position());
    Services::Get().sound->Play(cues::kEscape);
    if (MonsterSpawner* spawner = MonsterSpawner::Of(monster))
        spawner->DecCreaturesSpawned();
    GetScene().Destroy(monster);
}

void MainCharacterController::SpawnPuff(Vec3 position) {
    if (!spawningVfx)
        return;
    GetScene().Destroy(GetScene().Instantiate(spawningVfx, position, kNoRotation), 2);
}

void MainCharacterController::CaptureFraming() {
    Camera* camera = Camera::Main(GetScene());
    const GameObject* target = shoulder.Get();
    if (!camera || !target)
        return;
    GameObject& rig = camera->Object();
    KillTweens(rig);
    TweenMove(rig, target->Position(), kCameraMove);
    TweenRotate(rig, CaptureCameraEuler(), kCameraMove);
}

// Follows the character's facing: at yaw 90 the result is (22.5, 68, 0). FaceRing reads the same
// value, so the dial matches the camera's final turn even while the camera is still moving.
Vec3 MainCharacterController::CaptureCameraEuler() const {
    return Object().EulerAngles() + kCaptureCameraTurn;
}

void MainCharacterController::RestingFraming() {
    Camera* camera = Camera::Main(GetScene());
    if (!camera)
        return;
    GameObject& rig = camera->Object();
    KillTweens(rig);
    TweenLocalMove(rig, kRestingCameraPosition, kCameraMove);
    TweenRotate(rig, kRestingCameraEuler, kCameraMove);
}

}  // namespace mm
