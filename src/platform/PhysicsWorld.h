// The physics of one scene, over Bullet: a system stepped at the physics stage of every frame.
//
// Time advances in fixed sub-steps of 1/60 s (gravity 9.81 down -Y), so a run is repeatable for a given
// input. After every sub-step the world sends its events to every live behaviour of both objects:
//   - trigger enter / leave: a trigger collider and a body started or stopped overlapping;
//   - contact begin / end: two solid colliders, at least one of them on a dynamic body, started or
//     stopped touching. A body that bounces clear and lands again begins again.
// Events go to the collider's own object, not to its parents. They are due in the sub-step in which the
// overlap starts or ends; leaves and ends come before enters and begins. Pairs are filtered by the scene's
// layer matrix as it reads when the object enters the world or changes layer; an object never meets
// itself, its ancestors or its descendants.
//
// An object that leaves the world while it touches others (deactivated, destroyed, its collider or
// body disabled) gets no event itself; each other side gets its leave or end at the next event delivery
// (at once when it happens during delivery, else at the next physics stage). By then `Contact.other` may
// read as empty (a destroyed object); tag and layer are as they were. An object made active again
// enters or begins again.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "platform/Math.h"
#include "platform/ObjectRef.h"
#include "platform/SceneSystem.h"

namespace mm {

class Collider;
class GameObject;
class RigidBody;
struct PhysicsProxy;

struct RaycastHit {
    ObjectRef object;  // the object of the collider hit
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;  // from the origin to the point
};

inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();
inline constexpr uint32_t kAllLayers = ~0u;

class PhysicsWorld : public SceneSystem {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;
    static constexpr float kGravity = 9.81f;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(Scene& scene) override;

    // The nearest solid collider on a layer of `layerMask` along the ray, within `maxDistance`
    // (kUnlimited for no limit). Triggers are not hit. Sees the world as of the last physics step,
    // plus colliders enabled since.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      uint32_t layerMask = kAllLayers) const;

    size_t ProxyCount() const;  // Bullet objects in the world: bodies, fixed colliders, triggers

private:
    friend class Collider;
    friend class RigidBody;
    // Brings an object's part of the world in line with its live colliders and body.
    void Refresh(GameObject& object);
    void BodySettingsChanged(RigidBody& body);

    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace mm
