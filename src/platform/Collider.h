// The base of the collider behaviours: the shape of an object for physics.
//
// Solid colliders on an object that has a RigidBody make up that body; without one they stand fixed in
// the world and move only when code moves their object. A trigger collider pushes nothing: it reports
// bodies (dynamic or kinematic) that enter and leave it. Every collider follows its object's world pose
// and scale. The fields are read when the collider enters the world (when it is enabled in play);
// to change a live collider, disable and enable it.
#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace mm {

// A collider's shape in its object's local space, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Cylinder, ConvexMesh };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};                         // box
    float radius = 0.5f;                        // sphere, capsule, cylinder
    float height = 2;                           // capsule (end to end), cylinder
    int direction = 1;                          // capsule and cylinder axis: 0 x, 1 y, 2 z
    const std::vector<Vec3>* points = nullptr;  // convex mesh
};

class Collider : public Behaviour {
public:
    bool isTrigger = false;
    Vec3 center{0, 0, 0};
    // Surface response; Bullet multiplies the values of the two sides of a contact.
    float friction = 0.5f;
    float bounciness = 0;

    virtual ColliderShape Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    template <class T>
    [[gnu::cold]] static void DescribeCollider(TypeBuilder<T>& t) {
        t.Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger))
            .Field("center", static_cast<Vec3 T::*>(&Collider::center))
            .Field("friction", static_cast<float T::*>(&Collider::friction))
            .Field("bounciness", static_cast<float T::*>(&Collider::bounciness));
    }
};

}  // namespace mm
