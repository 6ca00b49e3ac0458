// The character's side of the companion: bringing it in once, and handing it its own look.
#include <string>

#include "game/SceneNames.h"
#include "platform/LegacyAnimation.h"
#include "platform/MeshRenderer.h"
#include "platform/Tween.h"
#include "player/FollowerController.h"
#include "player/MainCharacterController.h"

namespace mm {

namespace {
constexpr float kBehind = 2;
constexpr float kGrownScale = 1.5f;
constexpr float kGrowIn = 0.5f;
constexpr float kArrivesAfter = 3;
constexpr int kFollowerKind = 4;

// Null when the model child or its renderer is missing; callers then skip the material change and
// carry on.
MeshRenderer* ModelRenderer(const GameObject& companion) {
    const GameObject* model = companion.Child(names::kCompanionModel);
    return model ? model->GetBehaviour<MeshRenderer>() : nullptr;
}
}  // namespace

void MainCharacterController::DescribeFollower(TypeBuilder<MainCharacterController>& t) {
    // Registered under the same name that FollowerAfterCatch passes to CallLater, so the two must
    // stay in step.
    t.Operation(std::string(names::kStartFollower), &MainCharacterController::StartFollower)
        .CallsLater(names::kStartFollower)
        .Rule("a companion that the scene enables carries its FollowerController",
              [](const MainCharacterController& c) {
                  if (!c.isFollowerSpawn)
                      return std::string();
                  const GameObject* companion = c.follower.Get();
                  if (!companion)
                      return std::string("isFollowerSpawn is set but follower is not");
                  if (!companion->GetBehaviour<FollowerController>())
                      return companion->Path() + " has no FollowerController";
                  return std::string();
              });
}

void MainCharacterController::StartFollower() {
    // Two kind-4 catches within the delay both ask; the companion comes once.
    if (oneTime)
        return;
    // Set before the companion is looked up, so an attempt that finds none still uses up the
    // single entrance.
    oneTime = true;
    GameObject* companion = follower.Get();
    if (!companion)
        return;
    const GameObject& self = Object();
    // Two units behind the facing direction: a character at z 5 looking along +z puts the
    // companion at z 3.
    companion->SetPosition(self.Position() - self.Forward() * kBehind);
    companion->SetRotation(self.Rotation());
    // Scaled to zero before it is activated, so it is not shown at full size before the grow-in
    // starts.
    companion->localScale = Vec3(0);
    companion->SetActive(true);
    const FollowerController* following = companion->GetBehaviour<FollowerController>();
    // Worn only during the grow-in; JustForCreative replaces it with the companion's own material.
    if (MeshRenderer* renderer = ModelRenderer(*companion); renderer && following)
        renderer->SetMaterial(following->white);
    TweenScale(*companion, kGrownScale, kGrowIn).OnComplete([this] { JustForCreative(); });
}

void MainCharacterController::FollowerAfterCatch(int index) {
    // Catches of kind 4 at 0 and 2 seconds schedule calls for 3 and 5 seconds, because oneTime is
    // set when the first call runs, not when it is scheduled; the second call then returns early.
    if (index == kFollowerKind && isFollowerSpawn && !oneTime)
        CallLater(names::kStartFollower, kArrivesAfter);
    if (GameObject* companion = follower.Get())
        if (FollowerController* following = companion->GetBehaviour<FollowerController>())
            following->Celebrate();
}

// Runs half a second after StartFollower, when the scale has reached 1.5. The companion is looked
// up again because it may have gone meanwhile. Renderer, animation and controller are each
// optional, but without the controller it neither changes material nor starts following.
void MainCharacterController::JustForCreative() {
    GameObject* companion = follower.Get();
    if (!companion)
        return;
    FollowerController* following = companion->GetBehaviour<FollowerController>();
    if (MeshRenderer* renderer = ModelRenderer(*companion); renderer && following)
        renderer->SetMaterial(following->mine);
    if (GameObject* model = companion->Child(names::kCompanionModel))
        if (LegacyAnimation* jump = model->GetBehaviour<LegacyAnimation>())
            jump->Play(std::string(names::kJumpLegacy));
    if (following)
        following->CanStartFollowing();
}

}  // namespace mm
