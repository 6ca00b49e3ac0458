// An ally sent out of the door: it walks a few steps about the way it faces, then turns to the
// camera and idles, waving now and then (its animator's "Idle" and "Wave" states lead into each other).
#pragma once

#include "platform/Behaviour.h"

namespace mm {

class AllyController : public BehaviourOf<AllyController> {
public:
    float walkDistance = 3;  // the longest walk; each ally walks between half of it and all of it
    float walkSpeed = 1.2f;  // units per second
    float spread = 35;       // degrees either side of its facing

    [[gnu::cold]] static void Describe(TypeBuilder<AllyController>& t);

    void OnStart() override { WalkOut(); }

private:
    void WalkOut();
    void Arrive();
    void SetTrigger(std::string_view trigger);
};

}  // namespace mm
