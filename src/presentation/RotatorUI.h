// Turns a screen element about its own Z axis by `speed` degrees every frame. The rate is per frame
// on purpose: the spinner keeps its look whatever the frame time.
#pragma once

#include "platform/Behaviour.h"

namespace mm {

class RotatorUI : public BehaviourOf<RotatorUI> {
public:
    float speed = 0;  // degrees per frame

    [[gnu::cold]] static void Describe(TypeBuilder<RotatorUI>& t);

    void OnFrame() override { KeepRotating(); }
    void KeepRotating();
};

}  // namespace mm
