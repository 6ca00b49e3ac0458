// What an object looks like: a primitive shape of given dimensions in a material, drawn while the
// renderer is enabled and its object active. A model is a tree of objects with a renderer each.
//
// A material put on a renderer in play covers the parts below it too (the white look of a creature
// drawn into a ball); once the renderer is back on the material the scene gave it, every part shows
// its own again.
#pragma once

#include "platform/Behaviour.h"

namespace mm {

enum class Primitive : int { None, Cube, Sphere, Cylinder, Capsule, Cone, Plane, Quad };
template <>
struct EnumNames<Primitive> {
    static constexpr std::array names{"None",    "Cube", "Sphere", "Cylinder",
                                      "Capsule", "Cone", "Plane",  "Quad"};
};

class MeshRenderer : public BehaviourOf<MeshRenderer> {
public:
    Primitive primitive = Primitive::Cube;
    Vec3 size{1, 1, 1};    // full extents along the object's axes, before its scale
    Vec3 offset{0, 0, 0};  // of the shape's centre from the object, in its local units
    Material material;
    bool castsShadow = false;  // a soft blob on the ground under it (characters, monsters, coins)

    [[gnu::cold]] static void Describe(TypeBuilder<MeshRenderer>& b);

    void OnCreate() override;

    void SetMaterial(const Material& m) { material = m; }
    // The material drawn: its own, or one put in play on a renderer above it.
    const Material& ShownMaterial() const;
    bool Swapped() const { return !(material == sceneMaterial); }
    // Whether it is drawn this frame.
    bool Visible() const { return IsActiveAndEnabled() && primitive != Primitive::None; }
    // The shape's placement in the world: unit shape to world.
    Mat4 ShapeMatrix() const;

private:
    Material sceneMaterial;
};

}  // namespace mm
