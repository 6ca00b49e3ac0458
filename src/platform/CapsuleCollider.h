// A capsule collider: `height` is end to end, caps included, along `direction` (0 x, 1 y, 2 z).
#pragma once

#include "platform/Collider.h"

namespace mm {

class CapsuleCollider : public BehaviourOf<CapsuleCollider, Collider> {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    [[gnu::cold]] static void Describe(TypeBuilder<CapsuleCollider>& t) {
        t.Name("CapsuleCollider");
        DescribeCollider(t);
        t.Field("radius", &CapsuleCollider::radius)
            .Field("height", &CapsuleCollider::height)
            .Field("direction", &CapsuleCollider::direction);
    }
    ColliderShape Shape() const override {
        return {
            .kind = ColliderShape::Kind::Capsule, .radius = radius, .height = height, .direction = direction};
    }
};

}  // namespace mm
