// Keeps a billboard facing the main camera about its X axis only: no yaw and no roll, so labels and
// signs in the world tilt toward the view without turning.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Camera.h"

namespace mm {

class CameraLooker : public BehaviourOf<CameraLooker> {
public:
    [[gnu::cold]] static void Describe(TypeBuilder<CameraLooker>& t) { t.Name("CameraLooker"); }

    void OnFrame() override;

private:
    // Found once, not every frame: finding the main camera walks the whole scene.
    Ref<Camera> camera;
};

}  // namespace mm
