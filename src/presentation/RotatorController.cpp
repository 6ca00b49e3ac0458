#include "presentation/RotatorController.h"

namespace mm {

void RotatorController::Describe(TypeBuilder<RotatorController>& t) {
    t.Name("RotatorController").Operation("KillTHeTweens", &RotatorController::KillTHeTweens);
}

void RotatorController::RotatorUpAndDown() {
    // Restart loops begin every turn again from the rotation the spin started at, so the turns
    // join without a seam.
    tween1 =
        TweenRotateBy(Object(), kUp, 360, kSpinDuration, Space::World).SetLoops(kForever, LoopType::Restart);
    tween2 = TweenLocalMove(Object(), Axis::Y, kBobHeight, kBobDuration).SetLoops(kForever, LoopType::Yoyo);
}

void RotatorController::KillTHeTweens() {
    tween1.Kill();
    tween2.Kill();
}

}  // namespace mm
