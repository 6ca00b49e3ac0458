#include "presentation/UIShakerController.h"

#include <string>

#include "platform/Tween.h"

namespace mm {

void UIShakerController::Describe(TypeBuilder<UIShakerController>& t) {
    t.Name("UIShakerController").Rule("shakes its child 0", [](const UIShakerController& s) {
        return s.Object().ChildCount() > 0 ? std::string() : std::string("its object has no child 0");
    });
}

void UIShakerController::ShakeShake() {
    Punch(kPunchDegrees, &UIShakerController::ShakeShake2);
}

void UIShakerController::ShakeShake2() {
    Punch(-kPunchDegrees, &UIShakerController::ShakeShake);
}

void UIShakerController::Punch(float degrees, void (UIShakerController::*next)()) {
    GameObject* shaken = Object().Child(0);
    if (!shaken)
        return;
    TweenPunchRotation(*shaken, {0, 0, degrees}, kPunchDuration, kVibrato, kElasticity)
        .SetDelay(kPause)
        .OnComplete([this, next] { (this->*next)(); });
}

}  // namespace mm
