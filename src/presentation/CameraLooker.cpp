/*
 * Turns the object to the camera, then keeps only the pitch, negated: 20 degrees becomes -20.
 */
#include "presentation/CameraLooker.h"

namespace mm {

void CameraLooker::OnFrame() {
    // A camera that is gone or switched off is looked up again.
    if (!camera || !camera->IsActiveAndEnabled())
        camera = Camera::Main(GetScene());
    if (!camera)
        return;
    GameObject& o = Object();
    o.LookAt(camera->Object().Position());
    const Vec3 e = o.EulerAngles();
    o.SetEulerAngles({-e.x, 0, 0});
}

}  // namespace mm
