// A box collider: `size` is the full edge lengths along the object's axes.
#pragma once

#include "platform/Collider.h"

namespace mm {

class BoxCollider : public BehaviourOf<BoxCollider, Collider> {
public:
    Vec3 size{1, 1, 1};

    [[gnu::cold]] static void Describe(TypeBuilder<BoxCollider>& t) {
        t.Name("BoxCollider");
        DescribeCollider(t);
        t.Field("size", &BoxCollider::size);
    }
    ColliderShape Shape() const override { return {.kind = ColliderShape::Kind::Box, .size = size}; }
};

}  // namespace mm
