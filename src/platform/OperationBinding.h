// A call of a named operation on a behaviour of another object, set with the scene:
// what a button press or an animation event does.
#pragma once

#include <string_view>

#include "platform/ObjectRef.h"

namespace mm {

struct BehaviourType;
struct Operation;

struct OperationBinding {
    ObjectRef object;
    const BehaviourType* type = nullptr;
    const Operation* operation = nullptr;
    int argument = 0;  // passed when the operation takes an int

    // Binds by operation name; an unknown name leaves the binding empty.
    static OperationBinding Bind(GameObject& object, const BehaviourType& type, std::string_view operation,
                                 int argument = 0);

    explicit operator bool() const { return operation != nullptr; }
    // Calls the operation on the object's first behaviour of `type`; false when the object or the
    // behaviour is gone (or nothing is bound).
    bool Invoke() const;
};

}  // namespace mm
