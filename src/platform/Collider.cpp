/*
 * Asks the scene's PhysicsWorld, if it has one, to refresh the object when its collider is enabled
 * or disabled.
 */
#include "platform/Collider.h"

#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"

namespace mm {

void Collider::OnEnable() {
    if (auto* world = GetScene().GetSystem<PhysicsWorld>())
        world->Refresh(Object());
}

void Collider::OnDisable() {
    if (auto* world = GetScene().GetSystem<PhysicsWorld>())
        world->Refresh(Object());
}

}  // namespace mm
