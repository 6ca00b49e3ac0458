#include "presentation/RotatorUI.h"

namespace mm {

void RotatorUI::Describe(TypeBuilder<RotatorUI>& t) {
    t.Name("RotatorUI").Field("speed", &RotatorUI::speed).Operation("KeepRotating", &RotatorUI::KeepRotating);
}

void RotatorUI::KeepRotating() {
    GameObject& o = Object();
    // Multiplied on the right, so the turn is about the element's own Z; normalizing keeps
    // rounding errors from building up over many frames.
    o.localRotation = glm::normalize(o.localRotation * QuatFromEuler({0, 0, speed}));
}

}  // namespace mm
