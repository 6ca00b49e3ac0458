// A UI element that calls named operations when pressed: each call names an object, the type of
// one of its behaviours and an operation of that type (with an argument for operations that take one).
#pragma once

#include <vector>

#include "platform/Behaviour.h"

namespace mm {

class Button : public BehaviourOf<Button> {
public:
    bool interactable = true;
    std::vector<OperationBinding> onClick;
    bool pressed = false;  // held down by the pointer now; for drawing

    [[gnu::cold]] static void Describe(TypeBuilder<Button>& b);

    void OnPointerClick() override;
};

}  // namespace mm
