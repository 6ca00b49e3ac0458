// [SECTION] triggers
// [SECTION] contacts
// [SECTION] leaving the world
// [SECTION] bodies
// [SECTION] layers
// [SECTION] ray casts
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/TestWorld.h"
#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/CylinderCollider.h"
#include "platform/MeshCollider.h"
#include "platform/RigidBody.h"
#include "platform/SphereCollider.h"

namespace mm::test {
namespace {

// One physics event as a behaviour heard it.
struct Heard {
    std::string what;   // "enter", "leave", "begin", "end"
    std::string other;  // the other object's name, or "" when it reads as empty
    std::string tag;
    int layer;
    int64_t frame;
    Vec3 position;  // of the hearing object, at the event
};

// All four hooks go through Note, so the list holds triggers and contacts together in the order
// they were delivered.
class Recorder : public BehaviourOf<Recorder> {
public:
    std::vector<Heard> heard;
    void OnTriggerEnter(const Contact& c) override { Note("enter", c); }
    void OnTriggerLeave(const Contact& c) override { Note("leave", c); }
    void OnContactBegin(const Contact& c) override { Note("begin", c); }
    void OnContactEnd(const Contact& c) override { Note("end", c); }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> k;
        for (const auto& h : heard)
            k.push_back(h.what);
        return k;
    }

private:
    void Note(const char* what, const Contact& c) {
        // The reference gives null once the other object is destroyed. Tag and layer are taken
        // from the contact itself, so they can still be recorded then.
        const GameObject* o = c.other.Get();
        heard.push_back({what, o ? o->name : "", std::string(c.tag), c.layer, GetScene().FrameCount(),
                         Object().Position()});
    }
};

// Moves its object by code every frame, as a tween would.
class Mover : public BehaviourOf<Mover> {
public:
    // Added once per frame and not scaled by time: 0.1 over 60 frames moves the object 6 units.
    Vec3 step{0, 0, 0};
    void OnFrame() override { Object().SetPosition(Object().Position() + step); }
};

// Each test gets its own fixture and so an empty world. The helpers only build objects; a test
// calls Load when its scene is complete.
struct PhysicsTest : ::testing::Test {
    TestWorld w;

    // Adds no RigidBody, so the box is a fixed collider unless the test gives it one.
    GameObject& Box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
        GameObject& o = w.scene.CreateObject(name);
        o.localPosition = position;
        auto& c = o.AddBehaviour<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    // The default centre of -0.5 with a thickness of 1 puts the top surface at y = 0, so a resting
    // object's height is the distance from its origin to its underside.
    GameObject& Floor(Vec3 position = {0, -0.5f, 0}, Vec3 size = {20, 1, 20}, float bounciness = 0) {
        GameObject& o = Box("floor", position, size);
        o.tag = "Floor";
        o.GetBehaviour<BoxCollider>()->bounciness = bounciness;
        return o;
    }
    // With the default radius a ball at y = 0.5 just touches the default floor.
    GameObject& Ball(const std::string& name, Vec3 position, float radius = 0.5f, float bounciness = 0) {
        GameObject& o = w.scene.CreateObject(name);
        o.localPosition = position;
        o.AddBehaviour<RigidBody>();
        auto& c = o.AddBehaviour<SphereCollider>();
        c.radius = radius;
        c.bounciness = bounciness;
        return o;
    }
    static Recorder& Record(GameObject& o) { return o.AddBehaviour<Recorder>(); }
};

// [SECTION] triggers

TEST_F(PhysicsTest, CapsuleWalkedThroughTriggerEntersAndLeavesOnceInTheStepItHappens) {
    GameObject& area = Box("area", {0, 1, 0}, {2, 2, 2}, true);
    area.tag = "SellingArea";
    Recorder& areaHeard = Record(area);
    GameObject& walker = w.scene.CreateObject("walker");
    walker.tag = "Player";
    walker.localPosition = {-5, 1, 0};
    auto& rb = walker.AddBehaviour<RigidBody>();
    // Without gravity or rotation the walker keeps to a straight line: 4 s at 3 units per second
    // take it from x = -5 to 7, right through the area.
    rb.SetUseGravity(false);
    rb.SetFreezeRotation(true, true, true);
    walker.AddBehaviour<CapsuleCollider>().radius = 0.5f;
    Recorder& walkerHeard = Record(walker);
    w.scene.Load();
    rb.SetVelocity({3, 0, 0});
    w.Run(4);

    ASSERT_EQ(walkerHeard.Kinds(), (std::vector<std::string>{"enter", "leave"}));
    ASSERT_EQ(areaHeard.Kinds(), (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(walkerHeard.heard[0].other, "area");
    EXPECT_EQ(walkerHeard.heard[0].tag, "SellingArea");
    EXPECT_EQ(areaHeard.heard[0].other, "walker");
    EXPECT_EQ(areaHeard.heard[0].tag, "Player");
    // Surfaces meet when the capsule's centre passes -1.5 and part when it passes 1.5.
    const float perStep = 3 * kDt;
    const float enterX = walkerHeard.heard[0].position.x;
    const float leaveX = walkerHeard.heard[1].position.x;
    EXPECT_GE(enterX, -1.5f - 1e-3f);
    EXPECT_LT(enterX - perStep, -1.5f);
    EXPECT_GT(leaveX, 1.5f - 1e-3f);
    EXPECT_LE(leaveX - perStep, 1.5f);
    // Both sides hear of the entry in the same frame.
    EXPECT_EQ(areaHeard.heard[0].frame, walkerHeard.heard[0].frame);
}

TEST_F(PhysicsTest, TriggerMovedByCodeOntoASleepingBodyEntersAndLeaves) {
    Floor();
    GameObject& body = Ball("ball", {0, 0.5f, 0});
    Recorder& bodyHeard = Record(body);
    GameObject& area = Box("area", {-4, 0.5f, 0}, {1, 1, 1}, true);
    Recorder& areaHeard = Record(area);
    w.scene.Load();
    w.Run(3);  // the ball settles and sleeps
    // Added only once the ball is at rest. The area then goes 0.1 a frame for 120 frames, from x =
    // -4 to 8, and overlaps the ball between about -1 and 1.
    area.AddBehaviour<Mover>().step = {0.1f, 0, 0};
    w.Run(2);  // the area slides across the ball and away

    EXPECT_EQ(areaHeard.Kinds(), (std::vector<std::string>{"enter", "leave"}));
    // The ball also hears its contact with the floor, so only events about the area are compared.
    std::vector<std::string> triggers;
    for (const auto& h : bodyHeard.heard)
        if (h.other == "area")
            triggers.push_back(h.what);
    EXPECT_EQ(triggers, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(PhysicsTest, FixedCollidersNeverTriggerAndTriggersNeverTouch) {
    Box("wall", {0, 0, 0}, {1, 1, 1});
    // The watched area overlaps both the fixed wall and the other trigger from the start, so
    // either kind of pair would be heard here.
    Recorder& heard = Record(Box("area", {0, 0, 0}, {2, 2, 2}, true));
    Record(Box("other area", {0.5f, 0, 0}, {2, 2, 2}, true));
    w.scene.Load();
    w.Step(5);
    EXPECT_TRUE(heard.heard.empty());
}

// [SECTION] contacts

TEST_F(PhysicsTest, BouncingSphereBeginsAgainAfterItBouncesClear) {
    // The floor is fully bouncy and the ball keeps 0.8, so it rises clear of the floor after
    // landing and begins a new contact on its next fall.
    Floor({0, -0.5f, 0}, {20, 1, 20}, 1);
    GameObject& ball = Ball("ball", {0, 3, 0}, 0.25f, 0.8f);
    Recorder& heard = Record(ball);
    w.scene.Load();
    w.Run(2.5);

    const auto kinds = heard.Kinds();
    // Three events are the least that show a contact, its end and a new contact; the checks below
    // also index up to the third.
    ASSERT_GE(kinds.size(), 3u);
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(kinds[i], i % 2 ? "end" : "begin") << i;
    EXPECT_EQ(heard.heard[0].tag, "Floor");
    // The centre is one radius, 0.25, above the floor on landing. The tolerance covers the way the
    // ball can move within a step.
    EXPECT_NEAR(heard.heard[0].position.y, 0.25f, 0.15f);  // it begins where it lands
    EXPECT_GT(heard.heard[2].frame, heard.heard[1].frame);
}

// Lifted a hair clear, the body is still near enough for the broadphase to keep the pair: the contact
// ends all the same, in the next step, and nothing pushes the body from where it stood.
TEST_F(PhysicsTest, BodyLiftedJustClearEndsItsContactAtTheNextStep) {
    Floor();
    GameObject& ball = Ball("ball", {0, 0.5f, 0});
    auto& rb = *ball.GetBehaviour<RigidBody>();
    // The ball starts just touching the floor, with its radius equal to its height. With gravity
    // off, nothing brings it back down after the lift, so the end of the contact comes from the
    // gap alone.
    rb.SetUseGravity(false);
    Recorder& heard = Record(ball);
    w.scene.Load();
    w.Step(3);
    ASSERT_EQ(heard.Kinds(), std::vector<std::string>{"begin"});
    // Leaves a gap of 0.06 between ball and floor.
    ball.SetPosition({0, 0.56f, 0});
    w.Step();
    EXPECT_EQ(heard.Kinds(), (std::vector<std::string>{"begin", "end"}));
    w.Step(5);
    EXPECT_NEAR(ball.Position().y, 0.56f, 1e-4);
    EXPECT_NEAR(glm::length(rb.Velocity()), 0, 1e-4);
}

TEST_F(PhysicsTest, ABodyLandingOnTwoFloorsBeginsWithEachInOneStep) {
    // The two floors meet at x = 0, and the plank reaches from -0.5 to 0.5, so it lands flat
    // across the seam.
    Floor({-1, -0.5f, 0}, {2, 1, 4});
    GameObject& right = Floor({1, -0.5f, 0}, {2, 1, 4});
    // Floor gives both objects the same name; the last check needs them to differ.
    right.name = "right floor";
    GameObject& plank = w.scene.CreateObject("plank");
    plank.localPosition = {0, 1, 0};
    plank.AddBehaviour<RigidBody>();
    plank.AddBehaviour<BoxCollider>().size = {1, 0.2f, 1};
    Recorder& heard = Record(plank);
    w.scene.Load();
    w.Run(1);

    // Exactly two begins also means that the plank did not bounce off or lose either floor after
    // landing.
    ASSERT_EQ(heard.Kinds(), (std::vector<std::string>{"begin", "begin"}));
    EXPECT_EQ(heard.heard[0].frame, heard.heard[1].frame);
    EXPECT_NE(heard.heard[0].other, heard.heard[1].other);
}

TEST_F(PhysicsTest, ContactsBeginForBothSides) {
    GameObject& floor = Floor();
    Recorder& floorHeard = Record(floor);
    GameObject& ball = Ball("ball", {0, 1, 0});
    ball.tag = "Player";
    ball.layer = 3;
    w.scene.Load();
    w.Run(1);
    ASSERT_EQ(floorHeard.Kinds(), std::vector<std::string>{"begin"});
    EXPECT_EQ(floorHeard.heard[0].other, "ball");
    EXPECT_EQ(floorHeard.heard[0].tag, "Player");
    EXPECT_EQ(floorHeard.heard[0].layer, 3);
    // The recorded position is that of the floor, which hears the event, not that of the ball.
    EXPECT_NEAR(glm::length(floorHeard.heard[0].position - floor.Position()), 0, 1e-6);
}

// [SECTION] leaving the world

struct LeaveCase {
    const char* name;
    bool destroy;  // else deactivate
    bool leaverIsTrigger;
};

// Combines the world and helpers of the fixture with a parameter, so one test body serves all four
// ways of leaving.
class LeavingTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTest, OnlyTheOtherSideHearsTheLeaveAndAComebackEntersAgain) {
    const LeaveCase c = GetParam();
    GameObject& area = Box("area", {0, 0, 0}, {2, 2, 2}, true);
    area.tag = "BuyingAreas";
    Recorder& areaHeard = Record(area);
    GameObject& body = Ball("body", {0, 0, 0});
    body.tag = "Monster";
    body.GetBehaviour<RigidBody>()->SetUseGravity(false);
    Recorder& bodyHeard = Record(body);
    w.scene.Load();
    w.Step(2);
    ASSERT_EQ(areaHeard.Kinds(), std::vector<std::string>{"enter"});
    ASSERT_EQ(bodyHeard.Kinds(), std::vector<std::string>{"enter"});

    // Names the two roles once, so the checks below read the same whether the trigger or the body
    // goes. The stayer is told the tag of the leaver: if the area leaves, the body hears
    // "BuyingAreas".
    GameObject& leaver = c.leaverIsTrigger ? area : body;
    Recorder& stayerHeard = c.leaverIsTrigger ? bodyHeard : areaHeard;
    Recorder& leaverHeard = c.leaverIsTrigger ? areaHeard : bodyHeard;
    const std::string stayerExpectsTag = c.leaverIsTrigger ? "BuyingAreas" : "Monster";
    if (c.destroy)
        w.scene.Destroy(leaver);
    else
        leaver.SetActive(false);
    w.Step(3);
    ASSERT_EQ(stayerHeard.Kinds(), (std::vector<std::string>{"enter", "leave"}));
    // The tag still arrives after a destroy, although the object itself can no longer be reached.
    EXPECT_EQ(stayerHeard.heard[1].tag, stayerExpectsTag);
    EXPECT_EQ(stayerHeard.heard[1].other, c.destroy ? "" : leaver.name);  // a destroyed object reads as empty
    // Two colliders were in the world; only the stayer's proxy may remain.
    EXPECT_EQ(w.physics.ProxyCount(), 1u);
    // The references to a destroyed leaver and its recorder must not be used from here on.
    if (c.destroy)
        return;
    // A deactivated object hears nothing of its own departure, so its list still ends at the first
    // enter.
    EXPECT_EQ(leaverHeard.Kinds(), std::vector<std::string>{"enter"});

    leaver.SetActive(true);
    w.Step(2);
    EXPECT_EQ(stayerHeard.Kinds(), (std::vector<std::string>{"enter", "leave", "enter"}));
    // For the leaver this is a second enter with no leave between, so a behaviour that counts its
    // overlaps can't rely on the two being paired.
    EXPECT_EQ(leaverHeard.Kinds(), (std::vector<std::string>{"enter", "enter"}));
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LeavingTest,
                         ::testing::Values(LeaveCase{"DeactivatedBody", false, false},
                                           LeaveCase{"DestroyedBody", true, false},
                                           LeaveCase{"DeactivatedTrigger", false, true},
                                           LeaveCase{"DestroyedTrigger", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A handler that destroys what it touches: the rest of the world hears the end in the same delivery.
class Eater : public BehaviourOf<Eater> {
public:
    // Switches the body off while the events of the same step are still being handed out.
    void OnTriggerEnter(const Contact& c) override {
        if (GameObject* o = c.other.Get())
            o->SetActive(false);
    }
};

TEST_F(PhysicsTest, ObjectDeactivatedByAHandlerLeavesEveryOtherTriggerAtOnce) {
    GameObject& eater = Box("eater", {0, 0, 0}, {2, 2, 2}, true);
    eater.AddBehaviour<Eater>();
    Recorder& witness = Record(Box("witness", {0, 0, 0}, {2, 2, 2}, true));
    GameObject& body = Ball("body", {0, 0, 0});
    body.GetBehaviour<RigidBody>()->SetUseGravity(false);
    w.scene.Load();
    w.Step();
    EXPECT_FALSE(body.ActiveSelf());
    // The witness overlaps the same body. It must hear both events, in order and within one frame,
    // although the body was switched off during that frame's delivery.
    ASSERT_EQ(witness.Kinds(), (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(witness.heard[0].frame, witness.heard[1].frame);
}

// [SECTION] bodies

TEST_F(PhysicsTest, VelocityChangeGivesTheSameSpeedForAnyMass) {
    for (const float mass : {1.0f, 10.0f}) {
        // Each mass gets a fresh world, so the first coin can't affect the second.
        TestWorld world;
        GameObject& coin = world.scene.CreateObject("coin");
        auto& rb = coin.AddBehaviour<RigidBody>();
        rb.SetMass(mass);
        coin.AddBehaviour<SphereCollider>().radius = 0.1f;
        world.scene.Load();
        rb.AddVelocityChange({0, 1, 5});
        // The new speed can be read at once, before any step has run.
        EXPECT_NEAR(rb.Velocity().z, 5, 1e-5) << mass;
        world.Step();
        EXPECT_NEAR(rb.Velocity().z, 5, 1e-5) << mass;
        // One step of gravity is already in the velocity, and it too is independent of mass.
        EXPECT_NEAR(rb.Velocity().y, 1 - PhysicsWorld::kGravity * kDt, 1e-4) << mass;
        EXPECT_NEAR(coin.Position().z, 5 * kDt, 1e-5) << mass;
    }
}

TEST_F(PhysicsTest, VelocitySetBeforeTheBodyIsInTheWorldIsKept) {
    GameObject& o = w.scene.CreateObject("o");
    auto& rb = o.AddBehaviour<RigidBody>();
    rb.SetUseGravity(false);
    // Set before Load, so the value has to be held until the body is created. At 1 unit per second
    // it has moved 1 unit after a second, which also shows that nothing slows it by default.
    rb.SetVelocity({1, 0, 0});
    o.AddBehaviour<SphereCollider>();
    w.scene.Load();
    w.Run(1);
    EXPECT_NEAR(o.Position().x, 1, 1e-4);
    EXPECT_NEAR(rb.Velocity().x, 1, 1e-5);
}

TEST_F(PhysicsTest, FrozenRotationKeepsABodyUprightOverAnEdge) {
    for (const bool frozen : {false, true}) {
        TestWorld world;
        GameObject& floor = world.scene.CreateObject("floor");
        floor.localPosition = {0, -0.5f, 0};
        floor.AddBehaviour<BoxCollider>().size = {2, 1, 2};
        GameObject& block = world.scene.CreateObject("block");
        // The block covers x = 0.8 to 1.8, so only 0.2 of its width is supported and its centre of
        // mass hangs in the air. It tips over unless rotation is frozen.
        block.localPosition = {1.3f, 0.5f, 0};  // mostly beyond the floor's edge at x = 1
        auto& rb = block.AddBehaviour<RigidBody>();
        rb.SetFreezeRotation(frozen, frozen, frozen);
        block.AddBehaviour<BoxCollider>();
        world.scene.Load();
        world.Run(1);
        const float tilt = glm::degrees(glm::angle(block.Rotation()));
        if (frozen)
            EXPECT_NEAR(tilt, 0, 1e-3);
        else
            EXPECT_GT(tilt, 10);
    }
}

// A case supplies the colliders through a function, so a single test can cover shapes with
// different settings as well as several colliders on one object.
struct ShapeCase {
    const char* name;
    std::function<void(GameObject&)> add;
    Vec3 scale;
    float restingHeight;  // of the object's origin above the floor
};

class ShapeTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, RestsOnTheFloorAtItsSize) {
    const ShapeCase& c = GetParam();
    Floor();
    GameObject& o = w.scene.CreateObject("shape");
    o.localPosition = {0, 3, 0};
    o.localScale = c.scale;
    auto& rb = o.AddBehaviour<RigidBody>();
    // Keeps the shape in the pose it was given; a capsule that toppled would rest at another
    // height.
    rb.SetFreezeRotation(true, true, true);
    // The colliders join an object that already has its scale and body, and they do so before
    // Load.
    c.add(o);
    w.scene.Load();
    w.Run(2);
    EXPECT_NEAR(o.Position().y, c.restingHeight, 0.02f);
}

// The eight corners of a cube with side 1 about the origin, so its underside is 0.5 below.
std::vector<Vec3> CubePoints() {
    std::vector<Vec3> points;
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f})
                points.push_back({x, y, z});
    return points;
}

// The expected height is how far the lowest point lies below the origin, after scaling. A default
// box scaled by 3 in y gives 0.5 * 3 = 1.5. A sphere can't be stretched, so a scale of {1, 1, 3}
// enlarges it by 3 in every direction, again to 1.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeTest,
    ::testing::Values(
        ShapeCase{"Box",
                  [](GameObject& o) {
                      o.AddBehaviour<BoxCollider>().size = {1, 0.4f, 1};
                  },
                  Vec3(1), 0.2f},
        ShapeCase{"ScaledBox", [](GameObject& o) { o.AddBehaviour<BoxCollider>(); }, {1, 3, 1}, 1.5f},
        ShapeCase{"BoxOffCentre",
                  [](GameObject& o) {
                      // The offset scales with the object: the centre is 1 * 2 = 2 above the
                      // origin and half the height is 1, so the underside is 1 above the origin,
                      // which therefore rests at -1.
                      o.AddBehaviour<BoxCollider>().center = {0, 1, 0};
                  },
                  Vec3(2), -1.0f},
        ShapeCase{"Sphere", [](GameObject& o) { o.AddBehaviour<SphereCollider>().radius = 0.3f; }, Vec3(1),
                  0.3f},
        ShapeCase{"SphereGrowsByItsLargestAxis",
                  [](GameObject& o) { o.AddBehaviour<SphereCollider>(); },
                  {1, 1, 3},
                  1.5f},
        ShapeCase{"UprightCapsule", [](GameObject& o) { o.AddBehaviour<CapsuleCollider>(); }, Vec3(1), 1.0f},
        ShapeCase{"LyingCapsule",
                  [](GameObject& o) {
                      auto& c = o.AddBehaviour<CapsuleCollider>();
                      c.radius = 0.25f;
                      // Lays the capsule along x, so the height at rest is its radius and not half
                      // its length.
                      c.direction = 0;
                  },
                  Vec3(1), 0.25f},
        ShapeCase{"FlatCylinder",
                  [](GameObject& o) {
                      auto& c = o.AddBehaviour<CylinderCollider>();
                      c.radius = 0.15f;
                      c.height = 0.04f;
                  },
                  Vec3(1), 0.02f},
        ShapeCase{"ConvexMesh", [](GameObject& o) { o.AddBehaviour<MeshCollider>().points = CubePoints(); },
                  Vec3(1), 0.5f},
        ShapeCase{"TwoCollidersMakeOneBody",
                  [](GameObject& o) {
                      o.AddBehaviour<BoxCollider>().center = {0, 0.5f, 0};
                      auto& low = o.AddBehaviour<SphereCollider>();
                      // The sphere reaches down to -1 - 0.25 = -1.25, while the box above it ends
                      // at 0. The object rests at 1.25 only if both shapes belong to the same
                      // body.
                      low.center = {0, -1, 0};
                      low.radius = 0.25f;
                  },
                  Vec3(1), 1.25f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, MeshWithTooFewPointsTakesNoPartAndSaysSo) {
    GameObject& o = w.scene.CreateObject("bad mesh");
    // Two points span no volume. The collider is left out of the world and the log names its
    // object, while loading carries on.
    o.AddBehaviour<MeshCollider>().points = {{0, 0, 0}, {1, 0, 0}};
    w.scene.Load();
    EXPECT_EQ(w.physics.ProxyCount(), 0u);
    EXPECT_TRUE(
        w.services.log.Contains("collider on bad mesh has no usable shape; it takes no part in physics"));
}

TEST_F(PhysicsTest, TeleportMovesTheBodyAndKeepsItsVelocity) {
    GameObject& o = Ball("ball", {0, 0, 0});
    auto& rb = *o.GetBehaviour<RigidBody>();
    rb.SetUseGravity(false);
    w.scene.Load();
    rb.SetVelocity({0, 0, 6});
    w.Step();
    // This sets z back to 0 as well, so the 6 * kDt expected below is the travel of the single
    // step that follows.
    o.SetPosition({10, 0, 0});
    w.Step();
    EXPECT_NEAR(o.Position().x, 10, 1e-5);
    EXPECT_NEAR(o.Position().z, 6 * kDt, 1e-4);
    EXPECT_NEAR(rb.Velocity().z, 6, 1e-4);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
    GameObject& pusher = Box("pusher", {-2, 0, 0}, {1, 1, 1});
    // A kinematic body takes its place from its object, which the Mover shifts by 0.05 a frame: 60
    // frames bring it from x = -2 to 1.
    pusher.AddBehaviour<RigidBody>().SetKinematic(true);
    pusher.AddBehaviour<Mover>().step = {0.05f, 0, 0};
    GameObject& ball = Ball("ball", {0, 0, 0});
    ball.GetBehaviour<RigidBody>()->SetUseGravity(false);
    Recorder& heard = Record(ball);
    w.scene.Load();
    w.Run(1);
    EXPECT_NEAR(pusher.Position().x, -2 + 0.05f * 60, 1e-4);
    // Half the box and the ball's radius add up to 1, the distance at which they touch; 0.9 allows
    // for slight overlap while pushing.
    EXPECT_GT(ball.Position().x, pusher.Position().x + 0.9f);
    ASSERT_FALSE(heard.heard.empty());
    EXPECT_EQ(heard.heard[0].what, "begin");
}

TEST_F(PhysicsTest, ClonesOfATemplateFallAndRestAtTheirOwnScale) {
    Floor();
    GameObject& coin = w.scene.CreateTemplate("coin");
    coin.AddBehaviour<RigidBody>();
    auto& mesh = coin.AddBehaviour<MeshCollider>();
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f})
                mesh.points.push_back({x, y, z});
    w.scene.Load();
    // The quaternion is given with w first, so this is no rotation.
    GameObject& small = w.scene.Instantiate(TemplateRef{ObjectRef(coin)}, {0, 2, 0}, Quat(1, 0, 0, 0));
    GameObject& big = w.scene.Instantiate(TemplateRef{ObjectRef(coin)}, {3, 2, 0}, Quat(1, 0, 0, 0));
    // Changed after the clone was made, so its shape must follow the scale of the clone and not
    // that of the template: the half height becomes 1 instead of 0.5.
    big.localScale = Vec3(2);
    w.Run(2);
    EXPECT_NEAR(small.Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(big.Position().y, 1.0f, 0.05f);
    EXPECT_NEAR(big.Position().x, 3, 0.1f);
}

TEST_F(PhysicsTest, FixedColliderFollowsItsParentWhenCodeMovesIt) {
    GameObject& platform = w.scene.CreateObject("platform");
    GameObject& deck = Box("deck", {0, -0.5f, 0}, {2, 1, 2});
    deck.SetParent(&platform);
    GameObject& ball = Ball("ball", {5, 0.6f, 0});
    w.scene.Load();
    // Puts the deck into the physics world at its old place first, so that the move below is a
    // change to an existing collider.
    w.Step();
    // Only the parent's field is written and the deck itself is untouched. The deck then covers x
    // = 4 to 6, with its top at 0, and catches the ball at 0.5.
    platform.localPosition = {5, 0, 0};  // slide the deck under the ball
    w.Run(1);
    EXPECT_NEAR(ball.Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ReparentedTriggerTakesItsNewPlace) {
    GameObject& body = Ball("ball", {6, 0, 0});
    body.GetBehaviour<RigidBody>()->SetUseGravity(false);
    GameObject& holder = w.scene.CreateObject("holder");
    holder.localPosition = {6, 0, 0};
    GameObject& area = Box("area", {0, 0, 0}, {1, 1, 1}, true);
    Recorder& heard = Record(area);
    w.scene.Load();
    w.Step(2);
    ASSERT_TRUE(heard.heard.empty());
    // Keeping the local position {0, 0, 0} under a holder at x = 6 moves the area by 6 in the
    // world, although its own local values don't change.
    area.SetParent(&holder, false);  // keeps its local place, so it lands on the ball
    w.Step();
    EXPECT_EQ(heard.Kinds(), std::vector<std::string>{"enter"});
}

// Returns the height after a free fall from 0, in a world of its own for each call.
TEST_F(PhysicsTest, LongFramesRunTheSameFixedSteps) {
    auto fall = [](float dt, int frames) {
        TestWorld world;
        GameObject& o = world.scene.CreateObject("o");
        o.AddBehaviour<RigidBody>();
        o.AddBehaviour<SphereCollider>();
        world.scene.Load();
        for (int i = 0; i < frames; ++i)
            world.scene.Step(dt);
        return o.Position().y;
    };
    // Compared exactly: a frame of 2 * kDt has to run two steps of kDt rather than one long one,
    // so that both calls do the same 60 steps.
    EXPECT_EQ(fall(kDt, 60), fall(2 * kDt, 30));
    // After one second the fall is half of g. The tolerance covers the difference between stepwise
    // and exact integration.
    EXPECT_NEAR(fall(kDt, 60), -0.5f * PhysicsWorld::kGravity, 0.1f);
}

// [SECTION] layers

TEST_F(PhysicsTest, LayerMatrixKeepsTwoLayersApart) {
    for (const bool apart : {false, true}) {
        TestWorld world;
        world.scene.SetLayerName(8, "Ghosts");
        world.scene.SetLayerName(9, "Ground");
        // Set as (8, 9) here and read back as (9, 8) at the end, since the rule has to hold in
        // either order.
        world.scene.SetLayersCollide(8, 9, !apart);
        GameObject& floor = world.scene.CreateObject("floor");
        floor.layer = 9;
        floor.localPosition = {0, -0.5f, 0};
        floor.AddBehaviour<BoxCollider>().size = {10, 1, 10};
        GameObject& ball = world.scene.CreateObject("ball");
        ball.layer = 8;
        ball.localPosition = {0, 1, 0};
        ball.AddBehaviour<RigidBody>();
        ball.AddBehaviour<SphereCollider>();
        Recorder& heard = ball.AddBehaviour<Recorder>();
        world.scene.Load();
        world.Run(1);
        if (apart) {
            // With the layers apart, the ball falls from 1 straight through the floor and hears
            // nothing.
            EXPECT_LT(ball.Position().y, -1);
            EXPECT_TRUE(heard.heard.empty());
        } else {
            EXPECT_NEAR(ball.Position().y, 0.5f, 0.05f);
            EXPECT_EQ(heard.Kinds(), std::vector<std::string>{"begin"});
        }
        EXPECT_EQ(world.scene.LayersCollide(9, 8), !apart);
    }
}

TEST_F(PhysicsTest, ChangingLayerRefiltersPairs) {
    // Layer 6 is barred from layer 0 from the start, but the ball begins on layer 0, so at first
    // it rests on the floor as usual.
    w.scene.SetLayersCollide(6, 0, false);
    Floor();
    GameObject& ball = Ball("ball", {0, 0.5f, 0});
    Recorder& heard = Record(ball);
    w.scene.Load();
    w.Step(5);
    ASSERT_EQ(heard.Kinds(), std::vector<std::string>{"begin"});
    // A plain write to the field in a running world. The existing contact has to be checked
    // against the matrix again: it ends, and the ball drops through the floor.
    ball.layer = 6;
    w.Run(1);
    EXPECT_EQ(heard.Kinds(), (std::vector<std::string>{"begin", "end"}));
    EXPECT_LT(ball.Position().y, 0);
}

TEST(LayerNames, MasksAreBuiltFromNames) {
    TestWorld w;
    w.scene.SetLayerName(6, "Monsters");
    w.scene.SetLayerName(8, "Floor");
    EXPECT_EQ(w.scene.LayerFromName("Floor"), 8);
    EXPECT_EQ(w.scene.LayerFromName("Nowhere"), -1);
    EXPECT_EQ(w.scene.LayerFromName(""), -1);
    // Each known name sets the bit of its layer, here 256 + 64, and an unknown one adds nothing.
    // Layer 0 has the name "Default" without being given it.
    EXPECT_EQ(w.scene.LayerMask({"Floor", "Monsters", "Nowhere"}), (1u << 8) | (1u << 6));
    EXPECT_EQ(w.scene.LayerMask({"Default"}), 1u);
    w.scene.SetLayerName(40, "Bad");  // refused with a warning
    EXPECT_EQ(w.scene.LayerName(40), "");
}

// [SECTION] ray casts

struct RayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    std::vector<std::string_view> layers;
    const char* hit;  // nullptr for none
    float distance;
};

class RaycastTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTest, FindsTheNearestColliderOnTheMask) {
    const RayCase c = GetParam();
    w.scene.SetLayerName(8, "Floor");
    w.scene.SetLayerName(9, "Player");
    Floor().layer = 8;
    // Along z, near covers 4.5 to 5.5, far 8.5 to 9.5, other -5.5 to -4.5 and the trigger area
    // -2.5 to -1.5. The distances in the cases follow from these faces.
    Box("near", {0, 1, 5}, {1, 2, 1}).layer = 9;
    Box("far", {0, 1, 9}, {1, 2, 1}).layer = 9;
    Box("other", {0, 1, -5}, {1, 2, 1});
    Box("area", {0, 1, -2}, {1, 2, 1}, true).layer = 9;
    w.scene.Load();

    uint32_t mask = 0;
    // Looks up one name at a time and joins the bits, so a case may list several layers.
    for (auto n : c.layers)
        mask |= w.scene.LayerMask({n});
    const auto hit = w.physics.Raycast(c.origin, c.direction, c.maxDistance, mask);
    if (!c.hit) {
        // The message is evaluated only if the check fails, and then there is a hit to read the
        // name from.
        EXPECT_FALSE(hit.has_value()) << hit->object->name;
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name, c.hit);
    // At 890.5 units this allows about 0.009; for short rays the fixed 0.001 is the larger of the
    // two.
    const float tolerance = std::max(1e-3f, 1e-5f * c.distance);  // float precision far from the origin
    EXPECT_NEAR(hit->distance, c.distance, tolerance);
    // The direction is normalised here because a case may give a longer one. The case with a zero
    // direction expects no hit and has returned before this.
    EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * c.distance)), 0,
                tolerance);
}

// From z = 900 the ray meets the front of far at 9.5, so the distance is 890.5 although the
// direction has length 2. From z = -9 it passes other, which is not on the mask, and area, which
// is a trigger, and reaches near after 9 + 4.5 = 13.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastTest,
    ::testing::Values(
        RayCase{"FloorBelow", {0, 1.5f, 0}, {0, -1, 0}, 2, {"Floor"}, "floor", 1.5f},
        RayCase{"FloorBeyondTheLimit", {0, 2.5f, 0}, {0, -1, 0}, 2, {"Floor"}, nullptr, 0},
        RayCase{"FloorNotOnTheMask", {0, 1.5f, 0}, {0, -1, 0}, 2, {"Player"}, nullptr, 0},
        RayCase{"NearestOfTwo", {0, 1, 0}, {0, 0, 1}, kUnlimited, {"Player"}, "near", 4.5f},
        RayCase{"OtherLayerDoesNotBlock", {0, 1, -9}, {0, 0, 1}, kUnlimited, {"Player"}, "near", 13.5f},
        RayCase{"UnlimitedFromFarAway", {0, 1, 900}, {0, 0, -2}, kUnlimited, {"Player"}, "far", 890.5f},
        RayCase{"TriggersAreNotHit", {0, 1, -1}, {0, 0, -1}, kUnlimited, {"Player"}, nullptr, 0},
        RayCase{"DefaultLayer", {0, 1, -1}, {0, 0, -1}, 10, {"Default"}, "other", 3.5f},
        RayCase{"ZeroDirection", {0, 1, 0}, {0, 0, 0}, 10, {"Player"}, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RaysSeeBodiesWhereTheLastStepLeftThem) {
    GameObject& ball = Ball("ball", {0, 0, 0});
    ball.GetBehaviour<RigidBody>()->SetUseGravity(false);
    w.scene.Load();
    ball.GetBehaviour<RigidBody>()->SetVelocity({0, 0, 6});
    w.Run(1);
    const auto hit = w.physics.Raycast({0, 0, 10}, {0, 0, -1}, 10);
    ASSERT_TRUE(hit.has_value());
    // After a second at speed 6 the ball's centre is at z = 6 and its near side at 6.5, 3.5 from
    // the ray's start. A ray that still saw the starting place would report 9.5.
    EXPECT_NEAR(hit->distance, 10 - 6 - 0.5f, 1e-3);
}

}  // namespace
}  // namespace mm::test
