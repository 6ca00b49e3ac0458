// A sphere collider; a non-uniform scale grows it by its largest axis.
#pragma once

#include "platform/Collider.h"

namespace mm {

class SphereCollider : public BehaviourOf<SphereCollider, Collider> {
public:
    float radius = 0.5f;

    [[gnu::cold]] static void Describe(TypeBuilder<SphereCollider>& t) {
        t.Name("SphereCollider");
        DescribeCollider(t);
        t.Field("radius", &SphereCollider::radius);
    }
    ColliderShape Shape() const override { return {.kind = ColliderShape::Kind::Sphere, .radius = radius}; }
};

}  // namespace mm
