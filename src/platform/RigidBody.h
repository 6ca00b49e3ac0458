// A rigid body: makes its object move under physics, shaped by the solid colliders on the same object.
// Dynamic bodies fall, bounce and are pushed; a kinematic body follows its object's transform and pushes
// dynamic ones without being pushed. Moving the object by code (teleports, tweens) moves the body and
// keeps its velocity; after each physics step a dynamic body writes its pose back to the object.
// A body with no live solid collider takes no part until it gets one.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace mm {

struct PhysicsProxy;

class RigidBody : public BehaviourOf<RigidBody> {
public:
    [[gnu::cold]] static void Describe(TypeBuilder<RigidBody>& t);

    float Mass() const { return mass; }
    void SetMass(float m);
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool k);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool g);
    // Locks movement or turning about world axes (a walking character stays upright).
    void SetFreezePosition(bool x, bool y, bool z);
    void SetFreezeRotation(bool x, bool y, bool z);

    Vec3 Velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 AngularVelocity() const;  // radians per second about world axes
    void SetAngularVelocity(Vec3 w);
    // An instant change of velocity: the same for any mass.
    void AddVelocityChange(Vec3 dv) { SetVelocity(Velocity() + dv); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void SettingsChanged();

    float mass = 1;
    bool isKinematic = false;
    bool useGravity = true;
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    float linearDamping = 0;  // fraction of velocity lost per second
    float angularDamping = 0.05f;

    // Kept while the body is out of the world, and carried over when it is rebuilt.
    Vec3 velocity{0, 0, 0};
    Vec3 angularVelocity{0, 0, 0};
    PhysicsProxy* proxy = nullptr;  // set by the world while the body is in it
};

}  // namespace mm
