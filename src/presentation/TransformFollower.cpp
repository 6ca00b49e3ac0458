/*
 * Refresh places the object from the target's current position, whether it runs from the frame or
 * as a named operation.
 */
#include "presentation/TransformFollower.h"

#include "platform/Services.h"

namespace mm {

void TransformFollower::Describe(TypeBuilder<TransformFollower>& t) {
    t.Name("TransformFollower")
        .Field("target", &TransformFollower::target)
        .Field("offsetPosition", &TransformFollower::offsetPosition)
        .Operation("Refresh", &TransformFollower::Refresh);
}

void TransformFollower::Refresh() {
    const GameObject* followed = target.Get();
    // Without a target the object stays where it is, and each call logs the warning.
    if (!followed) {
        Services::Get().log.Warning("Missing target ref !");
        return;
    }
    Object().SetPosition(followed->Position() + offsetPosition);
}

}  // namespace mm
