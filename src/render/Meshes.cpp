#include "render/Meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace mm {

namespace {

// Set by BuildPrimitive for the shape being built.
struct Detail {
    int segments;  // around curved shapes
    int rings;     // pole to pole on a sphere
};

void Triangle(std::vector<MeshVertex>& out, MeshVertex a, MeshVertex b, MeshVertex c) {
    // Quads that meet at a pole lose a corner; their empty half is left out.
    if (glm::length(glm::cross(b.position - a.position, c.position - a.position)) < 1e-6f)
        return;
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// A quad a-b-c-d with outward normals, wound so the cross product of its edges points outward.
void Quad(std::vector<MeshVertex>& out, MeshVertex a, MeshVertex b, MeshVertex c, MeshVertex d) {
    Triangle(out, a, b, c);
    Triangle(out, a, c, d);
}

void Box(std::vector<MeshVertex>& out) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n(0), u(0), v(0);
            n[axis] = side;
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f * side;  // flipping v keeps the winding outward on both sides
            const Vec3 c = 0.5f * n;
            Quad(out, {c - u - v, n}, {c + u - v, n}, {c + u + v, n}, {c - u + v, n});
        }
    }
}

Vec3 OnCircle(const Detail& d, int i, float radius, float y) {
    const float a =
        2 * std::numbers::pi_v<float> * static_cast<float>(i % d.segments) / static_cast<float>(d.segments);
    return {radius * std::sin(a), y, radius * std::cos(a)};
}

// A ring of latitude on a sphere of radius 0.5 (or a capsule's cap), `t` from 0 at the bottom pole to 1.
Vec3 OnSphere(const Detail& d, int i, float t) {
    const float polar = std::numbers::pi_v<float> * (1 - t);
    return OnCircle(d, i, 0.5f * std::sin(polar), 0.5f * std::cos(polar));
}

// A fan from one rim vertex: two triangles fewer than one from the centre, and no centre to shade.
void Disc(const Detail& d, std::vector<MeshVertex>& out, float y, bool up) {
    const Vec3 n(0, up ? 1 : -1, 0);
    const MeshVertex first{OnCircle(d, 0, 0.5f, y), n};
    for (int i = 1; i + 1 < d.segments; ++i) {
        const MeshVertex a{OnCircle(d, i, 0.5f, y), n}, b{OnCircle(d, i + 1, 0.5f, y), n};
        if (up)
            Triangle(out, first, a, b);
        else
            Triangle(out, first, b, a);
    }
}

// A sphere split at its equator, the halves moved apart by `stretch` (0: a plain sphere).
void Sphere(const Detail& d, std::vector<MeshVertex>& out, float stretch) {
    for (int r = 0; r < d.rings; ++r) {
        const float t0 = static_cast<float>(r) / static_cast<float>(d.rings);
        const float t1 = static_cast<float>(r + 1) / static_cast<float>(d.rings);
        const float lift = r < d.rings / 2 ? -stretch : stretch;
        for (int i = 0; i < d.segments; ++i) {
            auto at = [&](int j, float t) {
                const Vec3 p = OnSphere(d, j, t);
                return MeshVertex{p + Vec3(0, lift, 0), glm::normalize(p)};
            };
            Quad(out, at(i, t0), at(i + 1, t0), at(i + 1, t1), at(i, t1));
        }
    }
    if (stretch > 0) {
        for (int i = 0; i < d.segments; ++i) {
            const Vec3 a = OnCircle(d, i, 0.5f, 0), b = OnCircle(d, i + 1, 0.5f, 0);
            const Vec3 up(0, stretch, 0);
            Quad(out, {a - up, glm::normalize(a)}, {b - up, glm::normalize(b)}, {b + up, glm::normalize(b)},
                 {a + up, glm::normalize(a)});
        }
    }
}

void Cylinder(const Detail& d, std::vector<MeshVertex>& out) {
    for (int i = 0; i < d.segments; ++i) {
        const Vec3 a = OnCircle(d, i, 0.5f, 0), b = OnCircle(d, i + 1, 0.5f, 0);
        const Vec3 na = glm::normalize(a), nb = glm::normalize(b);
        const Vec3 up(0, 1, 0);
        Quad(out, {a - up, na}, {b - up, nb}, {b + up, nb}, {a + up, na});
    }
    Disc(d, out, 1, true);
    Disc(d, out, -1, false);
}

void Cone(const Detail& d, std::vector<MeshVertex>& out) {
    // The side's normal leans up by the slope: radius 0.5 over a height of 2.
    const float slope = 0.5f / 2.0f;
    auto normal = [&](int i) { return glm::normalize(OnCircle(d, i, 1, slope)); };
    for (int i = 0; i < d.segments; ++i) {
        const Vec3 tip(0, 1, 0);
        const Vec3 mid = glm::normalize(normal(i) + normal(i + 1));
        Triangle(out, {OnCircle(d, i, 0.5f, -1), normal(i)}, {OnCircle(d, i + 1, 0.5f, -1), normal(i + 1)},
                 {tip, mid});
    }
    Disc(d, out, -1, false);
}

void Plane(std::vector<MeshVertex>& out) {
    const Vec3 n(0, 1, 0);
    Quad(out, {{-0.5f, 0, -0.5f}, n}, {{-0.5f, 0, 0.5f}, n}, {{0.5f, 0, 0.5f}, n}, {{0.5f, 0, -0.5f}, n});
}

}  // namespace

Mesh BuildPrimitive(MeshShape primitive, int segments) {
    // An even number of rings, so a capsule splits at one.
    const Detail d{segments, std::max(4, (segments / 2 + 1) & ~1)};
    std::vector<MeshVertex> triangles;
    switch (primitive) {
        case MeshShape::Box:
            Box(triangles);
            break;
        case MeshShape::Sphere:
            Sphere(d, triangles, 0);
            break;
        case MeshShape::Cylinder:
            Cylinder(d, triangles);
            break;
        case MeshShape::Capsule:
            Sphere(d, triangles, 0.5f);
            break;
        case MeshShape::Cone:
            Cone(d, triangles);
            break;
        case MeshShape::Plane:
            Plane(triangles);
            break;
    }
    // Equal corners become one vertex, so the GPU shades each once.
    Mesh mesh;
    std::map<std::array<float, 6>, uint16_t> seen;
    for (const MeshVertex& v : triangles) {
        const std::array<float, 6> key{v.position.x, v.position.y, v.position.z,
                                       v.normal.x,   v.normal.y,   v.normal.z};
        auto [it, added] = seen.emplace(key, static_cast<uint16_t>(mesh.vertices.size()));
        if (added)
            mesh.vertices.push_back(v);
        mesh.indices.push_back(it->second);
    }
    return mesh;
}

float BoundingRadius(MeshShape primitive) {
    switch (primitive) {
        case MeshShape::Box:
            return 0.8661f;
        case MeshShape::Sphere:
            return 0.5f;
        case MeshShape::Cylinder:
        case MeshShape::Cone:
            return 1.1181f;
        case MeshShape::Capsule:
            return 1.0f;
        case MeshShape::Plane:
            return 0.7072f;
    }
    return 1.2f;
}

}  // namespace mm
