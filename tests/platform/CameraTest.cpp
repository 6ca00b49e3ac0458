#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct CameraWorld : TestWorld {
    CameraWorld() {
        GameObject& o = scene.CreateObject("Main Camera");
        o.tag = "MainCamera";
        camera = &o.AddBehaviour<Camera>();
        camera->fieldOfView = 60;
        services.input.SetScreenSize(screen);
        scene.Load();
    }
    Camera* camera;
    const Vec2 screen{540, 960};
};

TEST(Camera, TheMainCameraIsTheEnabledOneTaggedSo) {
    CameraWorld w;
    EXPECT_EQ(Camera::Main(w.scene), w.camera);
    w.camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(w.scene), nullptr);
}

TEST(Camera, DirectionsOnScreenMatchTheWorld) {
    // Looking along +Z: +X lies to the right, +Y above, and the point ahead in the middle.
    CameraWorld w;
    const Vec3 ahead = w.camera->WorldToScreenPoint({0, 0, 10});
    ExpectNear(ahead, {270, 480, 10}, 1e-3f, "ahead");
    EXPECT_GT(w.camera->WorldToScreenPoint({1, 0, 10}).x, 270);
    EXPECT_GT(w.camera->WorldToScreenPoint({0, 1, 10}).y, 480);
    // The top of the view is half the field of view up.
    const float top = 10 * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(w.camera->WorldToScreenPoint({0, top, 10}).y, 960, 1e-2f);
}

TEST(Camera, ScreenToWorldAndBack) {
    // The resting framing of the game: high behind the player, looking down.
    CameraWorld w;
    w.camera->Object().SetPosition({-0.13f, 17.52f, -15.2f});
    w.camera->Object().SetEulerAngles({42.33f, 0, 0});
    struct Case {
        Vec3 screen;  // pixels and depth
    };
    for (Case c :
         {Case{{270, 480, 23}}, {{0, 0, 5}}, {{540, 960, 40}}, {{100, 800, 0.5f}}, {{400, 30, 23}}}) {
        const Vec3 world = w.camera->ScreenToWorldPoint(c.screen);
        ExpectNear(w.camera->WorldToScreenPoint(world), c.screen, 2e-3f, "screen point round trip");
        // The depth is the distance along the camera's forward axis.
        const float along = glm::dot(world - w.camera->Object().Position(), w.camera->Object().Forward());
        EXPECT_NEAR(along, c.screen.z, 1e-3f);
    }
    for (Vec3 world : {Vec3{0, 0, 0}, Vec3{3, 1, 4}, Vec3{-6, 0, 10}}) {
        const Vec3 s = w.camera->WorldToScreenPoint(world);
        ExpectNear(w.camera->ScreenToWorldPoint(s), world, 1e-3f, "world point round trip");
    }
}

TEST(Camera, ViewportLimitsTheScreenArea) {
    CameraWorld w;
    w.camera->viewportMin = {0.5f, 0};
    const Vec3 ahead = w.camera->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 405, 1e-3f) << "the middle of the right half";
    ExpectNear(w.camera->ScreenToWorldPoint(ahead), {0, 0, 10}, 1e-3f, "back");
}

TEST(Camera, ATallScreenKeepsTheWidthACommonPhoneSeesAndAWideOneItsHeight) {
    // The point at the right edge of a 9:16 view, 10 ahead, and the one at its top edge.
    CameraWorld w;
    const float top = 10 * std::tan(glm::radians(30.0f));
    const Vec3 side{top * 9 / 16, 0, 10}, up{0, top, 10};
    struct Case {
        const char* what;
        Vec2 screen;
        Vec2 side, up;  // where the two points land, in pixels
    };
    const Case cases[] = {
        {"9:16", {540, 960}, {540, 480}, {270, 960}},
        {"9:20 widens the view", {1080, 2400}, {1080, 1200}, {540, 1200 + 1200 * 0.45f / 0.5625f}},
        {"3:4 keeps the field of view", {1536, 2048}, {768 + 1024 * 0.5625f, 1024}, {768, 2048}},
        {"16:9 keeps the field of view", {1280, 720}, {640 + 360 * 0.5625f, 360}, {640, 720}},
    };
    for (const Case& c : cases) {
        const Vec3 s = w.camera->WorldToScreenPoint(side, c.screen);
        const Vec3 u = w.camera->WorldToScreenPoint(up, c.screen);
        EXPECT_NEAR(s.x, c.side.x, 0.1f) << c.what;
        EXPECT_NEAR(u.y, c.up.y, 0.1f) << c.what;
        ExpectNear(w.camera->ScreenToWorldPoint(s, c.screen), side, 1e-3f, c.what);
        const Vec4 clip = w.camera->ProjectionMatrix(c.screen) * w.camera->ViewMatrix() * Vec4(side, 1);
        EXPECT_NEAR((clip.x / clip.w + 1) * c.screen.x / 2, s.x, 1e-2f) << c.what << ": the matrix agrees";
    }
}

TEST(Camera, MatricesAgreeWithTheConversions) {
    // What the renderer draws with must put a point where WorldToScreenPoint says.
    CameraWorld w;
    w.camera->Object().SetPosition({2, 5, -3});
    w.camera->Object().LookAt({0, 0, 6});
    const Vec3 p{1, 0.5f, 4};
    const Vec4 clip = w.camera->ProjectionMatrix(w.screen) * w.camera->ViewMatrix() * Vec4(p, 1);
    const Vec2 ndc = Vec2(clip) / clip.w;
    const Vec3 s = w.camera->WorldToScreenPoint(p);
    EXPECT_NEAR((ndc.x + 1) * 270, s.x, 1e-2f);
    EXPECT_NEAR((ndc.y + 1) * 480, s.y, 1e-2f);
    EXPECT_GT(clip.z / clip.w, -1);
    EXPECT_LT(clip.z / clip.w, 1);
}

}  // namespace
}  // namespace mm::test
