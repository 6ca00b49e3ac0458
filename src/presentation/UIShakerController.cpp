/*
 * Keeps a chain of punches going: ShakeShake and ShakeShake2 each start one and name the other as
 * its successor, so the angle alternates between 10 and -10.
 */
#include "presentation/UIShakerController.h"

#include <string>

#include "game/SceneNames.h"
#include "platform/Tween.h"

namespace mm {

void UIShakerController::Describe(TypeBuilder<UIShakerController>& t) {
    t.Name("UIShakerController");
}

void UIShakerController::ShakeShake() {
    Punch(kPunchDegrees, &UIShakerController::ShakeShake2);
}

void UIShakerController::ShakeShake2() {
    Punch(-kPunchDegrees, &UIShakerController::ShakeShake);
}

void UIShakerController::Punch(float degrees, void (UIShakerController::*next)()) {
    GameObject* shaken = Object().Child(names::kShaken);
    // With no child no tween starts, so `next` is not called and the chain ends here.
    if (!shaken)
        return;
    TweenPunchRotation(*shaken, {0, 0, degrees}, kPunchDuration, kVibrato, kElasticity)
        .SetDelay(kPause)
        .OnComplete([this, next] { (this->*next)(); });
}

}  // namespace mm
