// A cylinder collider: `height` along `direction` (0 x, 1 y, 2 z); a flat one makes a coin.
#pragma once

#include "platform/Collider.h"

namespace mm {

class CylinderCollider : public BehaviourOf<CylinderCollider, Collider> {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    [[gnu::cold]] static void Describe(TypeBuilder<CylinderCollider>& t) {
        t.Name("CylinderCollider");
        DescribeCollider(t);
        t.Field("radius", &CylinderCollider::radius)
            .Field("height", &CylinderCollider::height)
            .Field("direction", &CylinderCollider::direction);
    }
    ColliderShape Shape() const override {
        return {.kind = ColliderShape::Kind::Cylinder,
                .radius = radius,
                .height = height,
                .direction = direction};
    }
};

}  // namespace mm
