/*
 * Walks an ally once to a random point ahead of it, then turns it to the main camera. Everything
 * follows from the start: WalkOut starts the turn and the move together, and the move's completion
 * calls Arrive. The animator only gets a trigger at each of these two moments.
 */
#include "monsters/AllyController.h"

#include <string>

#include "game/SceneNames.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Services.h"
#include "platform/Tween.h"

namespace mm {

namespace {
constexpr float kTurn = 0.4f;
}

void AllyController::Describe(TypeBuilder<AllyController>& t) {
    t.Name("AllyController")
        .Field("walkDistance", &AllyController::walkDistance)
        .Field("walkSpeed", &AllyController::walkSpeed)
        .Field("spread", &AllyController::spread)
        .Rule("it walks and waves", [](const AllyController& a) {
            if (!a.Object().GetBehaviour<Animator>())
                return std::string("it has no Animator");
            return a.walkSpeed > 0 ? std::string() : std::string("walkSpeed is not above 0");
        });
}

void AllyController::WalkOut() {
    Random& random = Services::Get().random;
    GameObject& self = Object();
    const Vec3 heading = QuatFromEuler({0, random.Range(-spread, spread), 0}) * self.Forward();
    const float distance = walkDistance * random.Range(0.5f, 1.0f);
    // Flattening and normalizing the heading makes the walk exactly as long as distance and keeps
    // the ally at its own height.
    const Vec3 to = self.Position() + glm::normalize(Vec3(heading.x, 0, heading.z)) * distance;
    SetTrigger(names::kWalk);
    TweenLookAt(self, to, kTurn);
    // Distance over speed gives a steady pace: 3 units at 1.2 per second take 2.5 seconds. The
    // rule in Describe keeps the divisor above 0.
    TweenMove(self, to, distance / walkSpeed).SetEase(Ease::Linear).OnComplete([this] { Arrive(); });
}

void AllyController::Arrive() {
    SetTrigger(names::kIdle);
    GameObject& self = Object();
    if (const Camera* camera = Camera::Main(GetScene())) {
        const Vec3 eye = camera->Object().Position();
        // The ally's own height is used for the target, so it turns without tilting up to the
        // camera.
        TweenLookAt(self, {eye.x, self.Position().y, eye.z}, kTurn);
    }
}

void AllyController::SetTrigger(std::string_view trigger) {
    if (Animator* animator = Object().GetBehaviour<Animator>())
        animator->SetTrigger(std::string(trigger));
}

}  // namespace mm
