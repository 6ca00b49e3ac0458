#include "platform/OperationBinding.h"

#include "platform/Behaviour.h"

namespace mm {

bool OperationBinding::Invoke() const {
    GameObject* o = object.Get();
    if (!o || !operation)
        return false;
    for (const auto& b : o->Behaviours())
        if (&b->Type() == type) {
            operation->call(*b, argument);
            return true;
        }
    return false;
}

}  // namespace mm
