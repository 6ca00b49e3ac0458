// Draws the eye to a screen element: its child 0 punches ±10 degrees about Z in turn, a quarter
// second apart, for as long as the object lives.
#pragma once

#include "platform/Behaviour.h"

namespace mm {

class UIShakerController : public BehaviourOf<UIShakerController> {
public:
    static constexpr float kPause = 0.25f;
    static constexpr float kPunchDegrees = 10;
    static constexpr float kPunchDuration = 0.5f;
    static constexpr int kVibrato = 10;
    static constexpr float kElasticity = 1;

    [[gnu::cold]] static void Describe(TypeBuilder<UIShakerController>& t);

    void OnStart() override { ShakeShake(); }

private:
    void ShakeShake();
    void ShakeShake2();
    // One punch of child 0 after the pause; `next` runs when it has settled.
    void Punch(float degrees, void (UIShakerController::*next)());
};

}  // namespace mm
