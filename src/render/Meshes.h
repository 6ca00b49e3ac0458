// The unit primitives as triangle lists of position and normal, in the sizes DrawList.h states.
// Flat faces where the shape has edges, smooth normals around curved sides: low-poly but clean.
#pragma once

#include <cstdint>
#include <vector>

#include "render/DrawList.h"

namespace mm {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

// Triangles over shared vertices: curved sides share theirs, flat faces keep their own normals.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // three per triangle
};

// `segments` around curved shapes (a sphere has half as many rings); fewer for things seen small.
Mesh BuildPrimitive(MeshShape primitive, int segments);
// The levels of detail, finest first, and the radius on screen in pixels below which each next one
// takes over.
inline constexpr int kDetailLevels = 4;
inline constexpr int kLevelSegments[kDetailLevels] = {16, 12, 7, 4};
inline constexpr float kLevelBelowPixels[kDetailLevels - 1] = {28, 10, 6};

// Radius of a sphere around the origin that holds the unit primitive.
float BoundingRadius(MeshShape primitive);

}  // namespace mm
