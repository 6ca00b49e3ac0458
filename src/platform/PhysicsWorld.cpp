// [SECTION] the world's state
// [SECTION] membership
// [SECTION] stepping
// [SECTION] the system
#include "platform/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/Behaviour.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/detail/PhysicsProxy.h"

namespace mm {

bool PhysicsProxy::IsDynamicBody() const {
    return kind == Kind::Body && !body->IsKinematic();
}

namespace {

constexpr float kMinExtent = 1e-3f;  // objects scaled to nothing keep a valid, tiny shape
constexpr float kMinMass = 1e-3f;
constexpr int kMaxSubSteps = 4;  // a long frame drops time rather than spiral
constexpr double kTimeTolerance = 1e-6;
constexpr float kBoxPrediction = 2;
constexpr float kSettledImpulse = 3e-4f;  // N s: a light coin's speed changes by under 2 mm/s

PhysicsProxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsProxy*>(o->getUserPointer()) : nullptr;
}

PhysicsProxy* ProxyOf(const btBroadphaseProxy* p) {
    return ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

float MaxOf(Vec3 v) {
    return std::max({v.x, v.y, v.z});
}
float MinOf(Vec3 v) {
    return std::min({v.x, v.y, v.z});
}

// Bullet keeps a margin inside boxes and cylinders; a thin one (a coin) needs a thinner margin.
template <class S>
void FitMargin(S& shape, Vec3 halfExtents) {
    shape.setMargin(std::min(shape.getMargin(), 0.9f * MinOf(halfExtents)));
}

std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& s, Vec3 scale) {
    const Vec3 k = glm::max(glm::abs(scale), Vec3(kMinExtent));
    const int axis = std::clamp(s.direction, 0, 2);
    const float across = std::max(k[(axis + 1) % 3], k[(axis + 2) % 3]);
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const Vec3 half = glm::max(0.5f * glm::abs(s.size) * k, Vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBullet(half));
            FitMargin(*box, half);
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(std::abs(s.radius) * MaxOf(k), kMinExtent));
        case ColliderShape::Kind::Capsule: {
            const float r = std::max(std::abs(s.radius) * across, kMinExtent);
            const float straight = std::max(std::abs(s.height) * k[axis] - 2 * r, 0.0f);
            if (axis == 0)
                return std::make_unique<btCapsuleShapeX>(r, straight);
            if (axis == 2)
                return std::make_unique<btCapsuleShapeZ>(r, straight);
            return std::make_unique<btCapsuleShape>(r, straight);
        }
        case ColliderShape::Kind::Cylinder: {
            const float r = std::max(std::abs(s.radius) * across, kMinExtent);
            Vec3 half(r);
            half[axis] = std::max(0.5f * std::abs(s.height) * k[axis], kMinExtent);
            std::unique_ptr<btCylinderShape> cylinder;
            if (axis == 0)
                cylinder = std::make_unique<btCylinderShapeX>(ToBullet(half));
            else if (axis == 2)
                cylinder = std::make_unique<btCylinderShapeZ>(ToBullet(half));
            else
                cylinder = std::make_unique<btCylinderShape>(ToBullet(half));
            FitMargin(*cylinder, half);
            return cylinder;
        }
        case ColliderShape::Kind::ConvexMesh: {
            if (!s.points || s.points->size() < 4)
                return nullptr;
            auto hull = std::make_unique<btConvexHullShape>();
            for (Vec3 p : *s.points)
                hull->addPoint(ToBullet(p * k), false);
            hull->recalcLocalAabb();
            btVector3 lo, hi;
            hull->getAabb(btTransform::getIdentity(), lo, hi);
            // A hull's margin lies outside its points: keep it thin so the mesh keeps its size.
            hull->setMargin(std::min(0.01f, 0.1f * MinOf(FromBullet(hi - lo))));
            return hull;
        }
    }
    return nullptr;
}

// Bullet's default pools hold 4,096 contact manifolds and as many pair algorithms, some 4 MB
// written through as the world is made; the meadow's busiest moments keep under 20 manifolds and 40
// pairs, and past its pool Bullet takes from the heap.
btDefaultCollisionConstructionInfo PoolsForTheMeadow() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

// The dispatcher with room to look at a pair's contact points without allocating each step.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    btManifoldArray scratch;
};

// Trigger pairs need no contact points from the solver's pass; the world tests them itself.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
        b->getInternalType() == btCollisionObject::CO_GHOST_OBJECT)
        return;
    // The broadphase keeps pairs whose boxes, stretched ahead of motion, meet; when the boxes as they are
    // now are apart, the two are beyond touching and keep no contact points, so the shapes need no test.
    const btBroadphaseProxy& p0 = *pair.m_pProxy0;
    const btBroadphaseProxy& p1 = *pair.m_pProxy1;
    if (!TestAabbAgainstAabb2(p0.m_aabbMin, p0.m_aabbMax, p1.m_aabbMin, p1.m_aabbMax)) {
        if (pair.m_algorithm) {
            btManifoldArray& manifolds = static_cast<Dispatcher&>(dispatcher).scratch;
            manifolds.resize(0);
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i)
                manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

struct OverlapTest : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() <= 0)
            touching = true;
        return 0;
    }
};

// Whether a trigger and a body really overlap, not just their bounding boxes. Convex pairs (nearly all)
// take a distance test alone, which is far cheaper than contact points for a body deep inside a volume.
bool Overlaps(btCollisionWorld& world, btCollisionObject& trigger, btCollisionObject& body) {
    // The broadphase pairs boxes stretched ahead of motion; the boxes as they are now rule most out.
    const btBroadphaseProxy* boxA = trigger.getBroadphaseHandle();
    const btBroadphaseProxy* boxB = body.getBroadphaseHandle();
    if (boxA && boxB &&
        !TestAabbAgainstAabb2(boxA->m_aabbMin, boxA->m_aabbMax, boxB->m_aabbMin, boxB->m_aabbMax))
        return false;
    const btCollisionShape* a = trigger.getCollisionShape();
    const btCollisionShape* b = body.getCollisionShape();
    if (a->isConvex() && b->isConvex()) {
        const auto* ca = static_cast<const btConvexShape*>(a);
        const auto* cb = static_cast<const btConvexShape*>(b);
        const btTransform& ta = trigger.getWorldTransform();
        const btTransform& tb = body.getWorldTransform();
        btGjkEpaSolver2::sResults r;
        // The test runs on the shapes without their margins; the margins are part of the surfaces.
        if (btGjkEpaSolver2::Distance(ca, ta, cb, tb, tb.getOrigin() - ta.getOrigin(), r))
            return r.distance <= ca->getMargin() + cb->getMargin();
        if (r.status == btGjkEpaSolver2::sResults::Penetrating)
            return true;
    }
    OverlapTest test;
    world.contactPairTest(&trigger, &body, test);
    return test.touching;
}

struct LayerRay : btCollisionWorld::ClosestRayResultCallback {
    LayerRay(const btVector3& from, const btVector3& to, uint32_t m)
        : ClosestRayResultCallback(from, to), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsProxy* p = ProxyOf(proxy);
        if (!p || p->kind == PhysicsProxy::Kind::Trigger)
            return false;
        const int layer = p->object->layer;
        return layer >= 0 && layer < 32 && (mask >> layer & 1u) != 0;
    }
    uint32_t mask;
};

}  // namespace

// [SECTION] the world's state

struct PhysicsWorld::Impl {
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };
    // Two proxies that touch or overlap, `first` with the lower serial.
    struct Pair {
        PhysicsProxy* first;
        PhysicsProxy* second;
        bool trigger;
        Vec3 point;
        bool operator<(const Pair& o) const {
            return first->serial != o.first->serial ? first->serial < o.first->serial
                                                    : second->serial < o.second->serial;
        }
        bool SameAs(const Pair& o) const { return first == o.first && second == o.second; }
    };
    enum class EventKind { TriggerEnter, TriggerLeave, ContactBegin, ContactEnd };
    // One side's event; the other side's tag is copied so it outlives the other object.
    struct Event {
        EventKind kind;
        ObjectRef target;
        ObjectRef other;
        std::string otherTag;
        int otherLayer;
        Vec3 point;
    };

    explicit Impl(Scene& s);
    ~Impl();

    void Refresh(GameObject& object);
    PhysicsProxy* AddProxy(PhysicsProxy::Kind kind, GameObject& object, std::vector<Collider*> colliders,
                           RigidBody* body);
    void RemoveProxy(PhysicsProxy& p);
    bool BuildProxyShape(PhysicsProxy& p);
    void Reshape(PhysicsProxy& p);
    void ConfigureBody(PhysicsProxy& p);
    void Insert(PhysicsProxy& p);
    void Withdraw(PhysicsProxy& p);
    btTransform PoseOf(const PhysicsProxy& p) const;
    void Place(PhysicsProxy& p);

    void SubStep();
    void Sync();
    void WriteBack();
    void Detect();
    void Raise(EventKind kind, const PhysicsProxy& target, const PhysicsProxy& other, Vec3 point);
    void RaisePair(const Pair& pair, bool begins);
    void Deliver();
    void Send(const Event& e);

    Scene& scene;
    Filter filter;
    btGhostPairCallback ghostPairs;
    btDefaultCollisionConfiguration config{PoolsForTheMeadow()};
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<PhysicsProxy>> proxies;
    std::unordered_map<const Collider*, PhysicsProxy*> byCollider;  // fixed colliders and triggers
    std::unordered_map<const GameObject*, PhysicsProxy*> byObject;  // bodies
    uint32_t nextSerial = 1;
    size_t triggerCount = 0;

    std::vector<Pair> open;   // pairs touching after the last sub-step, sorted
    std::vector<Pair> found;  // scratch for the sub-step being detected
    std::vector<Event> events;
    std::vector<Event> delivering;
    double pending = 0;  // game time not yet simulated
};

PhysicsWorld::Impl::Impl(Scene& s) : scene(s) {
    world.setGravity(btVector3(0, -kGravity, 0));
    // The step refreshes the boxes of what it moves; fixed things are refreshed when code moves them.
    world.setForceUpdateAllAabbs(false);
    // Detection is discrete (no swept shapes), so boxes need not stretch over the coming motion.
    world.getDispatchInfo().m_useContinuous = false;
    dispatcher.setNearCallback(NearCallback);
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    cache->setOverlapFilterCallback(&filter);
    cache->setInternalGhostPairCallback(&ghostPairs);
    // A moving body's box reaches ahead along its motion (twice its size), so a falling one is refitted
    // and looked up again every few steps rather than every step; in a falling heap each look-up meets
    // every neighbour.
    broadphase.setVelocityPrediction(kBoxPrediction);
    // The solver stops passing over its contacts once a pass changes no impulse by more than it can show:
    // bodies lying still (a heap of landed coins) settle in a pass or two instead of ten.
    world.getSolverInfo().m_leastSquaresResidualThreshold = kSettledImpulse * kSettledImpulse;
}

PhysicsWorld::Impl::~Impl() {
    for (auto& p : proxies) {
        Withdraw(*p);
        if (p->body)
            p->body->proxy = nullptr;
    }
}

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // The cheapest test first, on the proxies themselves: crowds that never meet (a heap of coins) stop
    // here without a look at their objects.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask))
        return false;
    const PhysicsProxy* a = ProxyOf(p0);
    const PhysicsProxy* b = ProxyOf(p1);
    if (!a || !b)
        return true;
    if (a->object == b->object || a->object->IsChildOf(*b->object) || b->object->IsChildOf(*a->object))
        return false;
    const bool aTrigger = a->kind == PhysicsProxy::Kind::Trigger;
    const bool bTrigger = b->kind == PhysicsProxy::Kind::Trigger;
    if (aTrigger || bTrigger) {
        // A trigger senses bodies, dynamic or kinematic; never fixed colliders or other triggers.
        if (aTrigger && bTrigger)
            return false;
        if ((aTrigger ? b : a)->kind != PhysicsProxy::Kind::Body)
            return false;
    } else if (!a->IsDynamicBody() && !b->IsDynamicBody()) {
        return false;
    }
    return true;
}

// [SECTION] membership

void PhysicsWorld::Impl::Refresh(GameObject& o) {
    const bool inWorld = o.ActiveInHierarchy() && !o.IsDestroyed();
    RigidBody* rb = nullptr;
    std::vector<Collider*> solids;
    if (inWorld)
        for (const auto& b : o.Behaviours()) {
            if (!b->IsActiveAndEnabled())
                continue;
            if (auto* r = dynamic_cast<RigidBody*>(b.get())) {
                if (!rb)
                    rb = r;
            } else if (auto* c = dynamic_cast<Collider*>(b.get()); c && !c->isTrigger) {
                solids.push_back(c);
            }
        }

    auto it = byObject.find(&o);
    PhysicsProxy* body = it == byObject.end() ? nullptr : it->second;
    if (body && (body->body != rb || solids.empty())) {
        RemoveProxy(*body);
        body = nullptr;
    }
    if (rb && !solids.empty()) {
        if (!body) {
            AddProxy(PhysicsProxy::Kind::Body, o, solids, rb);
        } else if (body->colliders != solids) {
            body->colliders = solids;
            Reshape(*body);
        }
    }

    for (const auto& b : o.Behaviours()) {
        auto* c = dynamic_cast<Collider*>(b.get());
        if (!c)
            continue;
        const bool live = inWorld && c->IsActiveAndEnabled();
        const bool wanted = live && (c->isTrigger || !rb);
        const auto kind = c->isTrigger ? PhysicsProxy::Kind::Trigger : PhysicsProxy::Kind::Fixed;
        auto f = byCollider.find(c);
        PhysicsProxy* p = f == byCollider.end() ? nullptr : f->second;
        if (p && (!wanted || p->kind != kind)) {
            RemoveProxy(*p);
            p = nullptr;
        }
        if (!p && wanted)
            AddProxy(kind, o, {c}, nullptr);
    }
}

PhysicsProxy* PhysicsWorld::Impl::AddProxy(PhysicsProxy::Kind kind, GameObject& o,
                                           std::vector<Collider*> colliders, RigidBody* rb) {
    auto owned = std::make_unique<PhysicsProxy>();
    PhysicsProxy& p = *owned;
    p.kind = kind;
    p.object = &o;
    p.body = rb;
    p.colliders = std::move(colliders);
    p.position = o.Position();
    p.rotation = o.Rotation();
    p.scale = o.LossyScale();
    p.layer = o.layer;
    if (!BuildProxyShape(p)) {
        Services::Get().log.Warning("collider on " + o.name +
                                    " has no usable shape; it takes no part in physics");
        return nullptr;
    }
    p.serial = nextSerial++;
    const Collider& surface = *p.colliders.front();
    const btTransform pose = PoseOf(p);
    if (kind == PhysicsProxy::Kind::Body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, p.shape.get());
        info.m_startWorldTransform = pose;
        p.bullet = std::make_unique<btRigidBody>(info);
        ConfigureBody(p);
    } else {
        p.bullet = kind == PhysicsProxy::Kind::Trigger ? std::make_unique<btGhostObject>()
                                                       : std::make_unique<btCollisionObject>();
        p.bullet->setCollisionShape(p.shape.get());
        p.bullet->setWorldTransform(pose);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (kind == PhysicsProxy::Kind::Trigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        p.bullet->setCollisionFlags(flags);
        // Fixed things never need their boxes refreshed by the step, and resting bodies on them may sleep.
        p.bullet->forceActivationState(ISLAND_SLEEPING);
    }
    p.bullet->setFriction(surface.friction);
    p.bullet->setRestitution(surface.bounciness);
    p.bullet->setUserPointer(&p);

    p.index = proxies.size();
    proxies.push_back(std::move(owned));
    if (kind == PhysicsProxy::Kind::Body) {
        byObject[&o] = &p;
        rb->proxy = &p;
        btRigidBody* b = p.Rigid();
        b->setLinearVelocity(ToBullet(rb->velocity));
        b->setAngularVelocity(ToBullet(rb->angularVelocity));
    } else {
        byCollider[p.colliders.front()] = &p;
        if (kind == PhysicsProxy::Kind::Trigger)
            ++triggerCount;
    }
    Insert(p);
    return &p;
}

void PhysicsWorld::Impl::RemoveProxy(PhysicsProxy& p) {
    // The other side of every open pair hears that it ended; the side that leaves hears nothing.
    for (const Pair& pair : open) {
        if (pair.first == &p || pair.second == &p) {
            const PhysicsProxy& other = pair.first == &p ? *pair.second : *pair.first;
            Raise(pair.trigger ? EventKind::TriggerLeave : EventKind::ContactEnd, other, p, pair.point);
        }
    }
    std::erase_if(open, [&](const Pair& pair) { return pair.first == &p || pair.second == &p; });

    Withdraw(p);
    if (p.kind == PhysicsProxy::Kind::Body) {
        const btRigidBody* b = p.Rigid();
        p.body->velocity = FromBullet(b->getLinearVelocity());
        p.body->angularVelocity = FromBullet(b->getAngularVelocity());
        p.body->proxy = nullptr;
        byObject.erase(p.object);
    } else {
        byCollider.erase(p.colliders.front());
        if (p.kind == PhysicsProxy::Kind::Trigger)
            --triggerCount;
    }
    const size_t index = p.index;
    if (index + 1 != proxies.size()) {
        proxies[index] = std::move(proxies.back());
        proxies[index]->index = index;
    }
    proxies.pop_back();
}

bool PhysicsWorld::Impl::BuildProxyShape(PhysicsProxy& p) {
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    Vec3 offset(0);
    if (p.colliders.size() == 1) {
        const Collider& c = *p.colliders.front();
        shape = BuildShape(c.Shape(), p.scale);
        offset = c.center * p.scale;
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        for (const Collider* c : p.colliders) {
            auto part = BuildShape(c->Shape(), p.scale);
            if (!part)
                continue;
            btTransform local(btQuaternion::getIdentity(), ToBullet(c->center * p.scale));
            compound->addChildShape(local, part.get());
            parts.push_back(std::move(part));
        }
        if (!parts.empty())
            shape = std::move(compound);
    }
    if (!shape)
        return false;
    if (p.bullet)
        p.bullet->setCollisionShape(shape.get());
    p.shape = std::move(shape);
    p.parts = std::move(parts);
    p.offset = offset;
    return true;
}

void PhysicsWorld::Impl::Reshape(PhysicsProxy& p) {
    // Bullet's cached pair algorithms know the old shape: take the object out while it changes.
    Withdraw(p);
    if (!BuildProxyShape(p)) {
        Services::Get().log.Warning("collider on " + p.object->name + " lost its shape");
        Insert(p);
        return;
    }
    if (p.kind == PhysicsProxy::Kind::Body)
        ConfigureBody(p);
    p.bullet->setWorldTransform(PoseOf(p));
    Insert(p);
}

void PhysicsWorld::Impl::ConfigureBody(PhysicsProxy& p) {
    btRigidBody& b = *p.Rigid();
    const RigidBody& rb = *p.body;
    int flags = b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    if (rb.isKinematic) {
        b.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.setCollisionFlags(flags);
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        float mass = rb.mass;
        if (!(mass > 0)) {
            Services::Get().log.Warning("rigid body on " + p.object->name + " has mass " +
                                        std::to_string(mass) + "; using " + std::to_string(kMinMass));
            mass = kMinMass;
        }
        btVector3 inertia(0, 0, 0);
        p.shape->calculateLocalInertia(mass, inertia);
        b.setMassProps(mass, inertia);
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        b.setCollisionFlags(flags);
        b.forceActivationState(ACTIVE_TAG);
    }
    b.updateInertiaTensor();
    b.setLinearFactor(
        btVector3(rb.freezePositionX ? 0 : 1, rb.freezePositionY ? 0 : 1, rb.freezePositionZ ? 0 : 1));
    b.setAngularFactor(
        btVector3(rb.freezeRotationX ? 0 : 1, rb.freezeRotationY ? 0 : 1, rb.freezeRotationZ ? 0 : 1));
    b.setDamping(rb.linearDamping, rb.angularDamping);
    if (rb.useGravity) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(world.getGravity());
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::Insert(PhysicsProxy& p) {
    // The layer matrix as the object enters: its layer's bit, and the layers it touches. A layer outside
    // the matrix touches nothing.
    const bool valid = p.layer >= 0 && p.layer < 32;
    const int group = valid ? static_cast<int>(1u << p.layer) : 0;
    const int mask = static_cast<int>(scene.CollisionMask(p.layer));
    if (p.kind == PhysicsProxy::Kind::Body)
        world.addRigidBody(p.Rigid(), group, mask);
    else
        world.addCollisionObject(p.bullet.get(), group, mask);
}

void PhysicsWorld::Impl::Withdraw(PhysicsProxy& p) {
    if (p.kind == PhysicsProxy::Kind::Body)
        world.removeRigidBody(p.Rigid());
    else
        world.removeCollisionObject(p.bullet.get());
}

btTransform PhysicsWorld::Impl::PoseOf(const PhysicsProxy& p) const {
    return btTransform(ToBullet(p.rotation), ToBullet(p.position + p.rotation * p.offset));
}

void PhysicsWorld::Impl::Place(PhysicsProxy& p) {
    const btTransform pose = PoseOf(p);
    p.bullet->setWorldTransform(pose);
    if (p.kind != PhysicsProxy::Kind::Body) {
        world.updateSingleAabb(p.bullet.get());
        return;
    }
    // A kinematic body keeps its last pose as the start of this step's motion, so it pushes what it meets.
    if (p.IsDynamicBody()) {
        p.Rigid()->setInterpolationWorldTransform(pose);
        p.bullet->activate(true);
    }
}

// [SECTION] stepping

void PhysicsWorld::Impl::SubStep() {
    Sync();
    world.stepSimulation(kFixedStep, 0, kFixedStep);
    WriteBack();
    Detect();
    Deliver();
}

// Objects moved by code since the last step (teleports, tweens, new parents, new scale, new layer) carry
// their bodies and colliders with them.
void PhysicsWorld::Impl::Sync() {
    for (const auto& owned : proxies) {
        PhysicsProxy& p = *owned;
        const GameObject& o = *p.object;
        if (o.layer != p.layer) {
            p.layer = o.layer;
            Withdraw(p);  // pairs are filtered again as it comes back
            Insert(p);
        }
        const Vec3 position = o.Position();
        const Quat rotation = o.Rotation();
        const Vec3 scale = o.LossyScale();
        const bool rescaled = scale != p.scale;
        if (!rescaled && position == p.position && rotation == p.rotation)
            continue;
        p.position = position;
        p.rotation = rotation;
        if (rescaled) {
            p.scale = scale;
            Reshape(p);
        }
        Place(p);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (const auto& owned : proxies) {
        PhysicsProxy& p = *owned;
        if (!p.IsDynamicBody() || !p.bullet->isActive())
            continue;
        const btTransform& t = p.bullet->getWorldTransform();
        const Quat rotation = FromBullet(t.getRotation());
        GameObject& o = *p.object;
        o.SetRotation(rotation);
        o.SetPosition(FromBullet(t.getOrigin()) - rotation * p.offset);
        p.rotation = o.Rotation();
        p.position = o.Position();
        // Boxes as they are now, so triggers and ray casts see where the bodies went.
        world.updateSingleAabb(p.bullet.get());
    }
}

void PhysicsWorld::Impl::Detect() {
    found.clear();
    auto add = [&](PhysicsProxy* a, PhysicsProxy* b, bool trigger, Vec3 point) {
        if (b->serial < a->serial)
            std::swap(a, b);
        found.push_back({a, b, trigger, point});
    };
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0)
            continue;
        PhysicsProxy* a = ProxyOf(m->getBody0());
        PhysicsProxy* b = ProxyOf(m->getBody1());
        if (a && b)
            add(a, b, false, FromBullet(m->getContactPoint(0).getPositionWorldOnB()));
    }
    if (triggerCount > 0) {
        // The step found pairs where bodies were before they moved; look again where they are now.
        world.computeOverlappingPairs();
        for (const auto& owned : proxies) {
            if (owned->kind != PhysicsProxy::Kind::Trigger)
                continue;
            auto* ghost = static_cast<btGhostObject*>(owned->bullet.get());
            for (int j = 0; j < ghost->getNumOverlappingObjects(); ++j) {
                btCollisionObject* other = ghost->getOverlappingObject(j);
                PhysicsProxy* q = ProxyOf(other);
                if (!q)
                    continue;
                if (Overlaps(world, *ghost, *other))
                    add(owned.get(), q, true, Vec3(0));
            }
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(
        std::unique(found.begin(), found.end(), [](const Pair& a, const Pair& b) { return a.SameAs(b); }),
        found.end());

    // Ends first, then begins, each in pair order.
    auto diff = [](const std::vector<Pair>& from, const std::vector<Pair>& against, auto&& onMissing) {
        size_t j = 0;
        for (const Pair& pair : from) {
            while (j < against.size() && against[j] < pair)
                ++j;
            if (j == against.size() || !against[j].SameAs(pair))
                onMissing(pair);
        }
    };
    diff(open, found, [&](const Pair& pair) { RaisePair(pair, false); });
    diff(found, open, [&](const Pair& pair) { RaisePair(pair, true); });
    open.swap(found);
}

void PhysicsWorld::Impl::Raise(EventKind kind, const PhysicsProxy& target, const PhysicsProxy& other,
                               Vec3 point) {
    events.push_back({kind, ObjectRef(*target.object), ObjectRef(*other.object), other.object->tag,
                      other.object->layer, point});
}

void PhysicsWorld::Impl::RaisePair(const Pair& pair, bool begins) {
    const EventKind kind = pair.trigger ? (begins ? EventKind::TriggerEnter : EventKind::TriggerLeave)
                                        : (begins ? EventKind::ContactBegin : EventKind::ContactEnd);
    Raise(kind, *pair.first, *pair.second, pair.point);
    Raise(kind, *pair.second, *pair.first, pair.point);
}

void PhysicsWorld::Impl::Deliver() {
    // Handlers may change the world and so raise more events; those go out in the next round.
    while (!events.empty()) {
        delivering.swap(events);
        for (const Event& e : delivering)
            Send(e);
        delivering.clear();
    }
}

void PhysicsWorld::Impl::Send(const Event& e) {
    GameObject* target = e.target.Get();
    if (!target || !target->ActiveInHierarchy())
        return;
    const Contact contact{e.other, e.otherTag, e.otherLayer, e.point};
    for (size_t i = 0; i < target->Behaviours().size(); ++i) {
        Behaviour& b = *target->Behaviours()[i];
        if (!b.IsActiveAndEnabled())
            continue;
        Scene::StepScope step(target->GetScene(), &b);
        switch (e.kind) {
            case EventKind::TriggerEnter:
                b.OnTriggerEnter(contact);
                break;
            case EventKind::TriggerLeave:
                b.OnTriggerLeave(contact);
                break;
            case EventKind::ContactBegin:
                b.OnContactBegin(contact);
                break;
            case EventKind::ContactEnd:
                b.OnContactEnd(contact);
                break;
        }
    }
}

// [SECTION] the system

PhysicsWorld::PhysicsWorld(Scene& scene) : impl(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(Scene& scene) {
    impl->Deliver();  // ends left by objects that went away since the last step
    impl->pending += scene.DeltaTime();
    int steps = 0;
    while (impl->pending + kTimeTolerance >= kFixedStep && steps < kMaxSubSteps) {
        impl->pending -= kFixedStep;
        ++steps;
        impl->SubStep();
    }
    if (impl->pending >= kFixedStep)
        impl->pending = 0;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                uint32_t layerMask) const {
    const float length = glm::length(direction);
    if (!(maxDistance > 0) || !(length > 1e-6f) || !std::isfinite(length) || impl->proxies.empty())
        return {};
    const Vec3 d = direction / length;
    // An unlimited ray ends just past the far corner of everything in the world, which keeps its
    // distances as precise as a short one's.
    btVector3 lo, hi;
    impl->broadphase.getBroadphaseAabb(lo, hi);
    const Vec3 far = glm::max(glm::abs(FromBullet(lo) - origin), glm::abs(FromBullet(hi) - origin));
    const float reach = std::min(maxDistance, glm::length(far) + 1);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + d * reach);
    LayerRay ray(from, to, layerMask);
    impl->world.rayTest(from, to, ray);
    if (!ray.hasHit())
        return {};
    const PhysicsProxy* p = ProxyOf(ray.m_collisionObject);
    return RaycastHit{ObjectRef(*p->object), FromBullet(ray.m_hitPointWorld),
                      glm::normalize(FromBullet(ray.m_hitNormalWorld)), ray.m_closestHitFraction * reach};
}

size_t PhysicsWorld::ProxyCount() const {
    return impl->proxies.size();
}

void PhysicsWorld::Refresh(GameObject& object) {
    impl->Refresh(object);
}

void PhysicsWorld::BodySettingsChanged(RigidBody& body) {
    PhysicsProxy& p = *body.proxy;
    impl->Withdraw(p);
    impl->ConfigureBody(p);
    impl->Insert(p);
}

}  // namespace mm
