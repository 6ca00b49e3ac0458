/*
 * Checks which picture a sprite name stands for and what the pictures' views hold. The name test
 * calls PortraitIndex alone; the view test builds a small scene by hand, loads it and inspects the
 * draw lists from PortraitViews, which are indexed by the same numbers: 0 to 13 for monster kinds,
 * 14 and 15 for ball levels 1 and 2. Framing is judged by projecting mesh vertices with the view's
 * own camera, so nothing has to be rendered.
 */
#include <gtest/gtest.h>

#include "app/Portraits.h"
#include "app/SceneDrawer.h"
#include "platform/Canvas.h"
#include "platform/MeshRenderer.h"
#include "render/Meshes.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

TEST(Portraits, ASpriteNamesAKindOrABallLevel) {
    const struct {
        const char* sprite;
        std::optional<int> picture;
    } cases[] = {
        {"monster0 portrait", 0},
        {"monster13 portrait locked circle", 13},
        {"ball1 portrait", 14},
        {"ball2 portrait circle #ffffff", 15},
        {"monster3 circle", std::nullopt},  // a flat shape, as before
        {"monster14 portrait", std::nullopt},
        {"ball0 portrait", std::nullopt},
        {"ball3 portrait", std::nullopt},
        {"monster3x portrait", std::nullopt},
        {"monster portrait", std::nullopt},
        {"portrait", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortraitIndex(c.sprite), c.picture) << c.sprite;
}

MeshRenderer& Part(Scene& scene, const char* name, GameObject* parent, Primitive primitive, Vec3 size,
                   Color color) {
    GameObject& o = scene.CreateObject(name, parent);
    auto& r = o.AddBehaviour<MeshRenderer>();
    r.primitive = primitive;
    r.size = size;
    r.material = {name, color};  // set after creation, as a variant's override is
    return r;
}

// A kind's model anywhere in its template, with a part sticking out, its own UI and a hidden part:
// its portrait is the model alone, every part in its own colour, filling the picture and inside it.
TEST(Portraits, AViewFramesTheModelAloneInItsOwnColours) {
    TestWorld w;
    GameObject& root = w.scene.CreateTemplate("Monster 2");
    // The root stands away from the origin, so framing that ignored the template's own position
    // would fail the projection checks at the end.
    root.localPosition = {7, 0, -3};
    const Color body{0.2f, 0.8f, 0.3f, 1}, ear{1, 1, 1, 1};
    GameObject& bodyObject =
        Part(w.scene, "Body", &root, Primitive::Sphere, {0.6f, 0.6f, 0.6f}, body).Object();
    Part(w.scene, "Ear", &bodyObject, Primitive::Cylinder, {0.1f, 0.5f, 0.1f}, ear).Object().localPosition = {
        0.25f, 0.4f, 0};
    // At 3 units across, five times the body's 0.6, the ring and the hidden cube would dwarf the
    // model if they counted towards the framing, and the reach would fall short of 0.7.
    GameObject& ring = Part(w.scene, "Ring", &root, Primitive::Cube, {3, 3, 3}, ear).Object();
    ring.AddBehaviour<Canvas>();
    Part(w.scene, "Hidden", &root, Primitive::Cube, {3, 3, 3}, ear).Object().SetActive(false);
    Part(w.scene, "Shell", &w.scene.CreateTemplate("Ball Lvl2"), Primitive::Sphere, {0.4f, 0.3f, 0.4f}, ear);
    w.scene.Load();

    const std::vector<DrawList> views = PortraitViews(w.scene);
    ASSERT_EQ(views.size(), 16u);
    for (int picture : {0, 1, 3, 13, 14})
        EXPECT_TRUE(views[picture].meshes.empty()) << "no template, nothing in picture " << picture;
    EXPECT_EQ(views[15].meshes.size(), 1u) << "the level-2 ball";
    const DrawList& view = views[2];
    ASSERT_EQ(view.meshes.size(), 2u) << "the body and its ear, not the UI or the hidden part";
    EXPECT_EQ(view.meshes[0].color, body);
    EXPECT_EQ(view.meshes[1].color, ear) << "not covered by the body's material";
    EXPECT_FALSE(view.meshes[0].castsShadow);
    EXPECT_EQ(view.sky.a, 0) << "a see-through background";

    const Vec3 forward = view.camera.rotation * kForward;
    EXPECT_LT(forward.z, -0.7f) << "looking at the model's front";
    EXPECT_GT(std::abs(forward.x), 0.2f) << "from three-quarters, not head-on";
    const Light world;
    // The two cameras need not face the same way, so world directions cannot be compared directly.
    // Undoing each camera's rotation gives the sun as that camera sees it, and those two must
    // agree.
    EXPECT_NEAR(glm::length(glm::inverse(view.camera.rotation) * view.light.sunDirection -
                            glm::inverse(DefaultCamera().rotation) * world.sunDirection),
                0, 1e-4f)
        << "the sun falls on it as on what the main camera shows";

    const Mat4 clip = ViewProjection(view.camera, 1);
    float reach = 0;
    for (const MeshItem& item : view.meshes)
        for (const MeshVertex& v : BuildPrimitive(item.primitive, kLevelSegments[0]).vertices) {
            const Vec4 p = clip * item.world * Vec4(v.position, 1);
            // A point level with or behind the camera has a w of zero or less; dividing by it
            // would give a meaningless or mirrored position that might pass the checks below.
            ASSERT_GT(p.w, 0);
            const Vec3 ndc = Vec3(p) / p.w;
            EXPECT_LT(std::max(std::abs(ndc.x), std::abs(ndc.y)), 0.9f)
                << "inside the picture, clear of its edge";
            EXPECT_LT(std::abs(ndc.z), 1) << "between the near and far planes";
            reach = std::max({reach, std::abs(ndc.x), std::abs(ndc.y)});
        }
    EXPECT_GT(reach, 0.7f) << "and filling it";
}

}  // namespace
}  // namespace mm::test
