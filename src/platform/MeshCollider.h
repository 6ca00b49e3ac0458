// A mesh collider: the convex hull of `points` (local space). Hollow or concave meshes are not
// supported; a mesh with fewer than four points takes no part in physics (a warning says so).
#pragma once

#include <vector>

#include "platform/Collider.h"

namespace mm {

class MeshCollider : public BehaviourOf<MeshCollider, Collider> {
public:
    std::vector<Vec3> points;

    [[gnu::cold]] static void Describe(TypeBuilder<MeshCollider>& t) {
        t.Name("MeshCollider");
        DescribeCollider(t);
        t.Field("points", &MeshCollider::points);
    }
    ColliderShape Shape() const override {
        return {.kind = ColliderShape::Kind::ConvexMesh, .points = &points};
    }
};

}  // namespace mm
