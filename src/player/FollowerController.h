// The companion that joins the character after its first catch of kind 4: once told it may follow,
// it keeps turned to the character and runs after it while the character is `allowedDistance` or more
// away, idling once it has been closer for a moment. It jumps for joy at every catch.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Behaviour.h"
#include "platform/PhysicsWorld.h"

namespace mm {

class FollowerController : public BehaviourOf<FollowerController> {
public:
    static constexpr float kRunStep = 0.08f;  // units per frame, not per second
    // The run clip keeps playing until the character has been close for longer than this.
    static constexpr double kIdleAfter = 0.15;

    ObjectRef player;
    float targetDistance = 0;
    float allowedDistance = 5;
    float followSpeed = 0;
    RaycastHit hit;
    Material white;
    Material mine;
    bool canStartFollow = false;

    [[gnu::cold]] static void Describe(TypeBuilder<FollowerController>& t);

    void OnStart() override;
    void OnFrame() override;

    void CanStartFollowing() { canStartFollow = true; }
    void Celebrate();

private:
    void Follow();
    void Play(std::string_view clip);

    uint32_t layermask = 0;
    bool alreadyRun = false;
    double time = 0;  // game time of the last frame in which the companion ran
};

}  // namespace mm
