/*
 * Stores an object as its scene and id, and has the scene resolve them at each Get.
 */
#include "platform/ObjectRef.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace mm {

ObjectRef::ObjectRef(GameObject* object) {
    if (object) {
        scene = &object->GetScene();
        id = object->Id();
    }
}

GameObject* ObjectRef::Get() const {
    return scene ? scene->Resolve(id) : nullptr;
}

}  // namespace mm
