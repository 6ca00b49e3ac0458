// Idle motion of a pick-up or indicator: an endless spin about the world's vertical axis and a bob
// of its local height, both by tweens. A monster's capture stops them through KillTHeTweens.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Tween.h"

namespace mm {

class RotatorController : public BehaviourOf<RotatorController> {
public:
    static constexpr float kSpinDuration = 5;
    static constexpr float kBobHeight = 1.41f;
    static constexpr float kBobDuration = 2;

    [[gnu::cold]] static void Describe(TypeBuilder<RotatorController>& t);

    void OnStart() override { RotatorUpAndDown(); }
    // Stops both motions where they stand, without completing them.
    void KillTHeTweens();

private:
    void RotatorUpAndDown();

    Tween tween1;  // the spin
    Tween tween2;  // the bob
};

}  // namespace mm
