// The reward after a catch: a picture of the caught kind pops up over the character, flies to that
// kind's row of the counter panel, shrinks away and lets the character catch again. It moves its
// child 0 only; the root follows the character.
#pragma once

#include <vector>

#include "platform/Behaviour.h"

namespace mm {

class ObjectGainedController : public BehaviourOf<ObjectGainedController> {
public:
    static constexpr float kPopDuration = 0.25f;
    static constexpr double kRest = 0.5;
    static constexpr float kFlight = 0.2f;
    static constexpr float kShrink = 0.1f;
    static constexpr float kDestroyAfter = 0.2f;

    std::vector<Sprite> monsters;  // the picture of each kind

    [[gnu::cold]] static void Describe(TypeBuilder<ObjectGainedController>& t);

    void SetTarget(GameObject& _target) { target = _target; }
    // Run by the character, not by this object.
    Routine CompleteEndVFX();
    void Finish();

private:
    ObjectRef target;
};

}  // namespace mm
