/*
 * Keeps a body's settings and velocities and passes changes on to physics. Enabling and disabling
 * have the world refresh the whole object; setters store their value first, then notify the world,
 * which reads it from this body. The proxy decides where velocities are read: from Bullet while it
 * is set, from the members otherwise.
 */
#include "platform/RigidBody.h"

#include "platform/detail/PhysicsProxy.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"

namespace mm {

void RigidBody::Describe(TypeBuilder<RigidBody>& t) {
    t.Name("RigidBody")
        .Field("mass", &RigidBody::mass)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("freezePositionX", &RigidBody::freezePositionX)
        .Field("freezePositionY", &RigidBody::freezePositionY)
        .Field("freezePositionZ", &RigidBody::freezePositionZ)
        .Field("freezeRotationX", &RigidBody::freezeRotationX)
        .Field("freezeRotationY", &RigidBody::freezeRotationY)
        .Field("freezeRotationZ", &RigidBody::freezeRotationZ)
        .Field("linearDamping", &RigidBody::linearDamping)
        .Field("angularDamping", &RigidBody::angularDamping);
}

void RigidBody::OnEnable() {
    if (auto* world = GetScene().GetSystem<PhysicsWorld>())
        world->Refresh(Object());
}

void RigidBody::OnDisable() {
    if (auto* world = GetScene().GetSystem<PhysicsWorld>())
        world->Refresh(Object());
}

void RigidBody::SettingsChanged() {
    // Outside the world there is no Bullet body to update, and the stored fields keep the new
    // values.
    if (!proxy)
        return;
    if (auto* world = GetScene().GetSystem<PhysicsWorld>())
        world->BodySettingsChanged(*this);
}

void RigidBody::SetMass(float m) {
    mass = m;
    SettingsChanged();
}

void RigidBody::SetKinematic(bool k) {
    isKinematic = k;
    SettingsChanged();
}

void RigidBody::SetUseGravity(bool g) {
    useGravity = g;
    SettingsChanged();
}

void RigidBody::SetFreezePosition(bool x, bool y, bool z) {
    freezePositionX = x;
    freezePositionY = y;
    freezePositionZ = z;
    SettingsChanged();
}

void RigidBody::SetFreezeRotation(bool x, bool y, bool z) {
    freezeRotationX = x;
    freezeRotationY = y;
    freezeRotationZ = z;
    SettingsChanged();
}

namespace {
// Turns locks into factors, 0 for a locked axis and 1 for a free one: (3, 4, 5) with y locked
// becomes (3, 0, 5).
Vec3 Free(bool x, bool y, bool z) {
    return {x ? 0.0f : 1.0f, y ? 0.0f : 1.0f, z ? 0.0f : 1.0f};
}
}  // namespace

Vec3 RigidBody::Velocity() const {
    return proxy ? FromBullet(proxy->Rigid()->getLinearVelocity()) : velocity;
}

void RigidBody::SetVelocity(Vec3 v) {
    // A locked axis keeps no speed, whoever sets it.
    velocity = v * Free(freezePositionX, freezePositionY, freezePositionZ);
    if (!proxy)
        return;
    btRigidBody* b = proxy->Rigid();
    b->setLinearVelocity(ToBullet(velocity));
    // Setting a velocity does not wake a sleeping Bullet body, so without activate it would stay
    // put. A zero velocity gives no reason to wake it.
    if (velocity != Vec3(0))
        b->activate();
}

Vec3 RigidBody::AngularVelocity() const {
    return proxy ? FromBullet(proxy->Rigid()->getAngularVelocity()) : angularVelocity;
}

void RigidBody::SetAngularVelocity(Vec3 w) {
    angularVelocity = w * Free(freezeRotationX, freezeRotationY, freezeRotationZ);
    if (!proxy)
        return;
    btRigidBody* b = proxy->Rigid();
    b->setAngularVelocity(ToBullet(angularVelocity));
    if (angularVelocity != Vec3(0))
        b->activate();
}

}  // namespace mm
