/*
 * Converts between Euler angles in degrees, quaternions and facing directions.
 */
#include "platform/Math.h"

#include <cmath>

namespace mm {

Quat QuatFromEuler(Vec3 degrees) {
    const Vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

Vec3 EulerFromQuat(Quat q) {
    // Inverse of Ry * Rx * Rz: read the angles off the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can carry the element just past 1, where asin would give NaN.
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold the roll into the yaw
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 d = glm::degrees(Vec3{x, y, z});
    // Brings angles into [0, 360): -90 becomes 270. A tiny negative such as -0.000001 rounds to
    // exactly 360 in the addition, and the second test turns it into 0.
    for (int i = 0; i < 3; ++i) {
        if (d[i] < 0)
            d[i] += 360.0f;
        if (d[i] >= 360.0f)
            d[i] -= 360.0f;
    }
    return d;
}

Quat LookRotation(Vec3 direction, Vec3 up) {
    if (glm::dot(direction, direction) < 1e-12f)
        return Quat{1, 0, 0, 0};
    const Vec3 f = glm::normalize(direction);
    Vec3 r = glm::cross(up, f);
    // When up is parallel to the direction the cross product vanishes, so another axis stands in:
    // looking along +Y, kRight gives r = (0, 0, 1).
    if (glm::dot(r, r) < 1e-12f)
        r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace mm
