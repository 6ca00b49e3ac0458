/*
 * Steers a companion after the player's character, one fixed step a frame. Once following is
 * switched on, each frame turns it to the character, measures the gap with a ray against the
 * player's layer, and then either halts or steps closer. The run flag and the time of the last
 * step carry over between frames, so a clip starts on a change of state and not on every frame.
 * OnStart has to resolve the layer mask before the first ray is cast.
 */
#include "player/FollowerController.h"

#include <string>

#include "game/SceneNames.h"
#include "platform/LegacyAnimation.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/Services.h"

namespace mm {

namespace {

bool HasClip(const LegacyAnimation& animation, std::string_view name) {
    for (const Clip& clip : animation.clips)
        if (clip.name == name)
            return true;
    return false;
}

// Returns the first fault found, or an empty string when the clips and the model are in place.
std::string ClipsRule(const FollowerController& f) {
    const GameObject& o = f.Object();
    const LegacyAnimation* own = o.GetBehaviour<LegacyAnimation>();
    if (!own)
        return "it has no LegacyAnimation";
    for (const std::string_view clip : {names::kRunLegacy, names::kIdleLegacy, names::kJumpLegacy})
        if (!HasClip(*own, clip))
            return "its LegacyAnimation has no clip \"" + std::string(clip) + "\"";
    const GameObject* model = o.Child(names::kCompanionModel);
    if (!model || !model->GetBehaviour<MeshRenderer>())
        return "its child 0 has no MeshRenderer to take the white look";
    const LegacyAnimation* modelAnimation = model->GetBehaviour<LegacyAnimation>();
    if (!modelAnimation || !HasClip(*modelAnimation, names::kJumpLegacy))
        return "its child 0 has no LegacyAnimation with a clip \"" + std::string(names::kJumpLegacy) + "\"";
    return {};
}

}  // namespace

void FollowerController::Describe(TypeBuilder<FollowerController>& t) {
    t.Name("FollowerController")
        .Field("player", &FollowerController::player)
        .Required()
        .Field("allowedDistance", &FollowerController::allowedDistance)
        .Field("white", &FollowerController::white)
        .Field("mine", &FollowerController::mine)
        .Operation("CanStartFollowing", &FollowerController::CanStartFollowing)
        .Operation("Celebrate", &FollowerController::Celebrate)
        .Rule("the companion has its clips and a model at child 0", ClipsRule)
        .Rule("a layer is named \"Player\"", [](const FollowerController& f) {
            return f.GetScene().LayerMask({names::kPlayerLayer})
                       ? std::string()
                       : "no layer is named \"" + std::string(names::kPlayerLayer) + "\"";
        });
}

void FollowerController::OnStart() {
    layermask = GetScene().LayerMask({names::kPlayerLayer});
}

void FollowerController::OnFrame() {
    if (canStartFollow)
        Follow();
}

void FollowerController::Follow() {
    const GameObject* character = player.Get();
    const PhysicsWorld* physics = GetScene().GetSystem<PhysicsWorld>();
    if (!character || !physics)
        return;
    GameObject& self = Object();
    const Vec3 target = character->Position();
    self.LookAt(target);
    // The ray gives the distance to the collider's surface, not to the character's origin. On a
    // miss the frame ends here, with the last distance, speed and clip left as they were.
    const auto seen = physics->Raycast(self.Position(), self.Forward(), kUnlimited, layermask);
    if (!seen)
        return;
    hit = *seen;
    const float d = hit.distance;
    targetDistance = d;
    const double now = GetScene().Time();
    if (d < allowedDistance) {
        followSpeed = 0;
        // After a last step at 10.00, idling starts on the first close frame later than 10.15.
        // This keeps the clips from flickering when the distance hovers around the limit.
        if (alreadyRun && now - time > kIdleAfter) {
            alreadyRun = false;
            Play(names::kIdleLegacy);
        }
        return;
    }
    followSpeed = kRunStep;
    time = now;
    if (!alreadyRun) {
        Services::Get().log.Info("StartRunning");
        alreadyRun = true;
        Play(names::kRunLegacy);
    }
    const Vec3 position = self.Position();
    const Vec3 toTarget = target - position;
    const float length = glm::length(toTarget);
    // Landing on the target when it is within one step prevents overshooting, and also a division
    // by zero when both positions coincide.
    const Vec3 moved = length <= followSpeed ? target : position + toTarget / length * followSpeed;
    // The height is copied from the character at once; only x and z approach step by step.
    self.SetPosition({moved.x, target.y, moved.z});
}

void FollowerController::Celebrate() {
    // A hidden companion has no one to jump for; its jump would otherwise wait and play as it appears.
    if (Object().ActiveInHierarchy())
        Play(names::kJumpLegacy);
}

void FollowerController::Play(std::string_view clip) {
    if (LegacyAnimation* animation = Object().GetBehaviour<LegacyAnimation>())
        animation->Play(std::string(clip));
}

}  // namespace mm
