// Vector math for the whole game: glm under short names.
// The world is Y up with +Z forward and +X to the right of a viewer looking along +Z;
// rotations turn +Z toward +X for a positive angle about +Y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mm {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear RGBA, each channel in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline const Quat kNoRotation{1, 0, 0, 0};

// Euler angles in degrees, applied about Z, then X, then Y (yaw outermost).
Quat QuatFromEuler(Vec3 degrees);
Vec3 EulerFromQuat(Quat q);

// Rotation that looks along `direction` with `up` as near to up as it can.
Quat LookRotation(Vec3 direction, Vec3 up = kUp);

}  // namespace mm
