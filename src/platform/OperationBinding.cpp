/*
 * Looks an operation up by name when bound, and runs it later on a behaviour of the bound object.
 */
#include "platform/OperationBinding.h"

#include "platform/Behaviour.h"
#include "platform/Scene.h"

namespace mm {

OperationBinding OperationBinding::Bind(GameObject& object, const BehaviourType& type,
                                        std::string_view operation, int argument) {
    return {ObjectRef(object), &type, type.FindOperation(operation), argument};
}

bool OperationBinding::Invoke() const {
    GameObject* o = object.Get();
    if (!o || !operation)
        return false;
    // Types match by descriptor address. Returning right after the call means the list is not read
    // again if the operation changes it.
    for (const auto& b : o->Behaviours())
        if (&b->Type() == type) {
            Scene::StepScope step(o->GetScene(), b.get());
            operation->call(*b, argument);
            return true;
        }
    return false;
}

}  // namespace mm
