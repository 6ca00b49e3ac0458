/*
 * Checks the data that drawing relies on: which material a mesh shows, where its shape lands, how
 * a particle burst flies and fades, and how behaviours describe their fields. The mesh and
 * particle tests set up objects in a fresh world, load the scene and read the results back. The
 * field tests look descriptions up by name and, in one case, write through them into a live
 * behaviour.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleBurst.h"
#include "platform/PlatformTypes.h"

namespace mm::test {
namespace {

TEST(MeshRenderer, AMaterialPutInPlayCoversTheModelUntilTheSceneOneReturns) {
    TestWorld w;
    GameObject& root = w.scene.CreateObject("Monster");
    GameObject& body = w.scene.CreateObject("Body", &root);
    // The ear hangs below the body, so a material set on the body has to reach it through the
    // hierarchy.
    GameObject& ear = w.scene.CreateObject("Ear", &body);
    const Material own{"mine", {0.2f, 0.6f, 0.2f, 1}};
    const Material pink{"pink", {1, 0.5f, 0.6f, 1}};
    const Material white{"white", {1, 1, 1, 1}};
    auto& bodyLook = body.AddBehaviour<MeshRenderer>();
    bodyLook.material = own;
    auto& earLook = ear.AddBehaviour<MeshRenderer>();
    earLook.material = pink;
    w.scene.Load();
    EXPECT_EQ(earLook.ShownMaterial(), pink);
    bodyLook.SetMaterial(white);
    EXPECT_EQ(bodyLook.ShownMaterial(), white);
    EXPECT_EQ(earLook.ShownMaterial(), white) << "the parts below turn white too";
    // Putting back the body's first material lifts the cover: the ear returns to its own pink and
    // does not take on the body's green.
    bodyLook.SetMaterial(own);
    EXPECT_EQ(earLook.ShownMaterial(), pink) << "each part has its own look again";
}

TEST(MeshRenderer, ItsOwnEnabledFlagHidesTheShapeOnly) {
    TestWorld w;
    GameObject& plot = w.scene.CreateObject("Plot");
    GameObject& content = w.scene.CreateObject("Content", &plot);
    auto& ground = plot.AddBehaviour<MeshRenderer>();
    ground.primitive = Primitive::Cube;
    ground.size = {12, 0.5f, 12};
    // The box is 0.5 high, so lowering its centre by half of that puts its top at the object's
    // origin.
    ground.offset = {0, -0.25f, 0};
    w.scene.Load();
    EXPECT_TRUE(ground.Visible());
    ground.SetEnabled(false);
    EXPECT_FALSE(ground.Visible());
    // Disabling the renderer leaves the object active, so what stands on the plot stays.
    EXPECT_TRUE(content.ActiveInHierarchy());
    // The unit cube's top face lands on the ground's top at y = 0.
    plot.SetPosition({5, 0, 0});
    // The corner's x is 0.5 * 12 plus the plot's 5, which makes 11; its y is 0.5 * 0.5 - 0.25,
    // which makes 0.
    const Vec4 top = ground.ShapeMatrix() * Vec4(0.5f, 0.5f, 0.5f, 1);
    EXPECT_NEAR(top.x, 11, 1e-5f);
    EXPECT_NEAR(top.y, 0, 1e-5f);
}

TEST(ParticleBurst, ThrowsItsParticlesAlongItsForwardAxisAndLetsThemDie) {
    TestWorld w;
    GameObject& puff = w.scene.CreateObject("Puff");
    // The footstep puff is cloned turned -90 degrees about X: its forward axis points up.
    puff.SetEulerAngles({-90, 0, 0});
    puff.SetPosition({1, 0, 2});
    auto& burst = puff.AddBehaviour<ParticleBurst>();
    burst.count = 40;
    burst.spread = 30;
    // Without gravity the particles fly straight, so their angle from the axis is still the launch
    // angle when it is measured.
    burst.gravity = 0;
    burst.lifetime = 0.5f;
    burst.startSize = 0.4f;
    burst.endSize = 0;
    burst.startColor = {1, 1, 1, 1};
    burst.endColor = {1, 1, 1, 0};
    w.scene.Load();
    ASSERT_EQ(burst.Particles().size(), 40u);
    // Half the lifetime: the size is halfway from 0.4 to 0 and the alpha halfway from 1 to 0.
    w.Run(0.25);
    for (const auto& p : burst.Particles()) {
        const Vec3 d = p.position - Vec3(1, 0, 2);
        EXPECT_GT(d.y, 0) << "rises";
        // Height over distance is the cosine of the angle from straight up. The clamp keeps a
        // rounding error just past 1 from making acos return NaN.
        EXPECT_LE(glm::degrees(std::acos(glm::clamp(d.y / glm::length(d), -1.0f, 1.0f))), 30.01f)
            << "in its cone";
        EXPECT_NEAR(p.size, 0.2f, 0.02f);
        EXPECT_NEAR(p.color.a, 0.5f, 0.05f);
    }
    // 0.55 s in all, past the lifetime of 0.5 s.
    w.Run(0.3);
    EXPECT_FALSE(burst.Alive());
}

TEST(ParticleBurst, GravityBendsTheFlightAndTheGameRandomIsUntouched) {
    TestWorld w;
    // Drawn from a copy, so the world's generator does not advance. Its first number after the
    // burst must be the same one, which shows that the burst took none from it.
    const float before = Random(w.services.random).Range(0.0f, 1.0f);
    GameObject& spark = w.scene.CreateObject("Spark");
    auto& burst = spark.AddBehaviour<ParticleBurst>();
    burst.count = 10;
    // With no spread and no speed, gravity is the only thing that moves the particles: after 1 s
    // they have fallen 0.5 * 10 * 1, or 5 units. The tolerance of 0.2 leaves room for stepwise
    // integration, which can be off by about 0.08 at 60 frames a second.
    burst.spread = 0;
    burst.speed = 0;
    burst.gravity = 10;
    burst.lifetime = 5;
    w.scene.Load();
    w.Run(1);
    for (const auto& p : burst.Particles())
        EXPECT_NEAR(p.position.y, -5, 0.2f);
    EXPECT_EQ(w.services.random.Range(0.0f, 1.0f), before) << "effects draw from their own numbers";
}

// The loader builds scene data from these descriptions: enums by name, nested structs with members.
TEST(FieldDescriptions, EnumsAndStructsDescribeThemselves) {
    const BehaviourType& image = TypeOf<Image>();
    const FieldInfo* fill = image.FindField("fillMethod");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->kind, FieldKind::Enum);
    EXPECT_EQ(fill->enumNames, (std::vector<std::string>{"None", "Horizontal", "Vertical", "Radial"}));
    ASSERT_NE(TypeOf<Canvas>().FindField("renderMode"), nullptr);

    const FieldInfo* states = TypeOf<Animator>().FindField("states");
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->kind, FieldKind::Struct);
    EXPECT_TRUE(states->isArray);
    std::vector<std::string> names;
    for (const auto& m : states->members)
        names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"name", "clip", "trigger", "next"}));

    // Writing through the descriptions reaches the behaviour's own members.
    Animator a;
    // The array starts empty, so it is grown to one element before that element's address is
    // taken. Member 2 is "trigger", by the order of names checked above.
    states->resize(states->Address(a), 1);
    void* state = states->element(states->Address(a), 0);
    *static_cast<std::string*>(states->members[2].member(state)) = "Catch";
    // A behaviour's field is reached from its Behaviour pointer, whereas a struct's member is
    // reached from the address of the element that holds it.
    const FieldInfo* speed = TypeOf<Animator>().FindField("speed");
    *static_cast<float*>(speed->member(static_cast<Behaviour*>(&a))) = 2;
    ASSERT_EQ(a.states.size(), 1u);
    EXPECT_EQ(a.states[0].trigger, "Catch");
    EXPECT_EQ(a.speed, 2);
    EXPECT_EQ(TypeOf<Button>().FindField("onClick")->kind, FieldKind::Call);
}

TEST(FieldDescriptions, TheRuntimeTypesAreRegisteredByName) {
    TypeRegistry& registry = TypeRegistry::instance();
    RegisterPlatformTypes(registry);
    for (const char* name :
         {"Camera", "Canvas", "RectTransform", "Image", "Text", "Slider", "Button", "VerticalLayout",
          "FloatingJoystick", "MeshRenderer", "ParticleBurst", "Animator", "LegacyAnimation"}) {
        const BehaviourType* type = registry.Find(name);
        ASSERT_NE(type, nullptr) << name;
        // Creating an instance and asking its type for the name catches a type registered under
        // another's name.
        EXPECT_EQ(type->create()->Type().name, name);
    }
}

TEST(FieldDescriptions, ClipsNestStructsInStructs) {
    const FieldInfo* clips = TypeOf<Animator>().FindField("clips");
    ASSERT_NE(clips, nullptr);
    // Finds a member's description by name, or null. The cast is needed because both returns of a
    // lambda with a deduced type must agree, and a bare nullptr has a type of its own.
    auto member = [](const FieldInfo& f, std::string_view n) {
        for (const auto& m : f.members)
            if (m.name == n)
                return &m;
        return static_cast<const FieldInfo*>(nullptr);
    };
    // Walks down two levels, from clips to motions to kind, and asserts at each one, since the
    // next lookup dereferences the result.
    const FieldInfo* motions = member(*clips, "motions");
    ASSERT_NE(motions, nullptr);
    EXPECT_EQ(motions->kind, FieldKind::Struct);
    const FieldInfo* kind = member(*motions, "kind");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->enumNames.size(), 5u);
    const FieldInfo* events = member(*clips, "events");
    ASSERT_NE(events, nullptr);
    EXPECT_NE(member(*events, "operation"), nullptr);
}

}  // namespace
}  // namespace mm::test
