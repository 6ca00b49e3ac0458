// Private to the physics files: one Bullet object of the world and what it stands for.
// Only the runtime's own sources see Bullet's headers, so game code cannot include this one.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace mm {

class Collider;
class GameObject;
class RigidBody;

struct PhysicsProxy {
    enum class Kind { Fixed, Body, Trigger };

    uint32_t serial = 0;  // orders pairs and events; never reused within a world
    Kind kind = Kind::Fixed;
    GameObject* object = nullptr;
    RigidBody* body = nullptr;         // Body only
    std::vector<Collider*> colliders;  // one for Fixed and Trigger; the solid colliders of a Body
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> parts;  // the children of a compound shape
    std::unique_ptr<btCollisionObject> bullet;
    Vec3 offset{0, 0, 0};  // the shape's centre in the object's frame, scaled
    size_t index = 0;      // place in the world's list

    // The object's pose and layer as the world last saw them.
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    int layer = 0;

    bool IsDynamicBody() const;
    btRigidBody* Rigid() const { return kind == Kind::Trigger ? nullptr : btRigidBody::upcast(bullet.get()); }
};

inline btVector3 ToBullet(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBullet(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

}  // namespace mm
