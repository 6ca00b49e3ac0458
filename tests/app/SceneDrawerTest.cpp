/*
 * Builds small scenes in memory and checks the plain draw list that DrawScene makes of them, so no
 * window or GPU result is compared. Each test makes its own DrawWorld, adds objects, calls Load,
 * runs one Step and then Draw, and reads the list. Entries are picked by index, so the order in
 * which a test creates its objects matters: things that draw nothing leave no gap. The ui list
 * ties rects and texts together in the order they are painted.
 */
#include <gtest/gtest.h>

#include "app/SceneDrawer.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/UiSystem.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

// Used as the input's screen size, the canvas's reference size and the size drawn for, so one
// canvas unit is one pixel and the canvas centre is (270, 480).
constexpr Vec2 kScreen{540, 960};

// A camera looking along +Z, a floor at y = -2 and a screen canvas at the reference size.
struct DrawWorld : TestWorld {
    // The floor box is 1 high and centred at y = -2.5, so its top is at -2.5 + 0.5 = -2, the
    // height the shadow test expects. Its layer number must match the one named "Floor" here.
    DrawWorld() {
        scene.AddSystem<UiSystem>(Stage::Input);
        services.input.SetScreenSize(kScreen);
        scene.SetLayerName(7, "Floor");
        GameObject& eye = scene.CreateObject("Eye");
        eye.tag = "MainCamera";
        eye.localPosition = {0, 0, -10};
        eye.AddBehaviour<Camera>().background = {0.1f, 0.2f, 0.3f, 1};
        GameObject& floor = scene.CreateObject("Floor");
        floor.layer = 7;
        floor.localPosition = {0, -2.5f, 0};
        floor.AddBehaviour<BoxCollider>().size = {50, 1, 50};
        canvas = &scene.CreateObject("HUD");
        canvas->AddBehaviour<Canvas>().referenceResolution = kScreen;
    }
    // The name serves both the object and its material. With no parent given the object is a root
    // of the scene.
    MeshRenderer& Mesh(const char* name, Primitive primitive, Color color, GameObject* parent = nullptr) {
        auto& r = scene.CreateObject(name, parent).AddBehaviour<MeshRenderer>();
        r.primitive = primitive;
        r.material = {name, color};
        return r;
    }
    // Parents the element to the HUD canvas. The position is an offset from the canvas centre with
    // y upwards: (0, 200) lands at pixel (270, 680).
    GameObject& Element(const char* name, Vec2 size, Vec2 position) {
        GameObject& o = scene.CreateObject(name, canvas);
        auto& r = o.AddBehaviour<RectTransform>();
        r.sizeDelta = size;
        r.anchoredPosition = position;
        return o;
    }
    // Does not load or step the scene itself, so a test calls Load and Step first.
    DrawList Draw() {
        DrawList list;
        DrawScene(scene, kScreen, list);
        return list;
    }
    GameObject* canvas;
};

TEST(SceneDrawer, ShowsWhatIsActiveThroughTheMainCamera) {
    DrawWorld w;
    const Color red{1, 0, 0, 1};
    w.Mesh("Box", Primitive::Cube, red).castsShadow = true;
    // Two separate ways to be hidden: here the whole object is inactive, on the next line the
    // object stays active and just its renderer is disabled.
    w.Mesh("Hidden", Primitive::Sphere, red).Object().SetActive(false);
    w.Mesh("Off", Primitive::Sphere, red).SetEnabled(false);
    w.Mesh("Pole", Primitive::Cylinder, red).size = {1, 4, 1};
    w.scene.Load();
    w.Step();
    const DrawList list = w.Draw();
    EXPECT_EQ(list.sky, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(list.camera.position, Vec3(0, 0, -10));
    // Stops the test on a wrong count, since the lines below index both entries: the box is 0 and
    // the pole 1, the two spheres between them being skipped.
    ASSERT_EQ(list.meshes.size(), 2u) << "inactive and disabled renderers are not drawn";
    EXPECT_EQ(list.meshes[0].primitive, MeshShape::Box);
    EXPECT_EQ(list.meshes[0].color, red);
    EXPECT_TRUE(list.meshes[0].castsShadow);
    EXPECT_NEAR(list.meshes[0].groundY, -2, 1e-4f) << "the shadow falls on the floor below";
    // The renderer's cylinder is two units tall: a scene height of 4 scales it by 2.
    EXPECT_NEAR(list.meshes[1].world[1][1], 2, 1e-5f);
}

TEST(SceneDrawer, DrawsScreenUiInPixelsWithItsAlignment) {
    DrawWorld w;
    GameObject& badge = w.Element("Badge", {100, 50}, {0, 200});
    auto& image = badge.AddBehaviour<Image>();
    image.sprite.name = "circle";
    image.fillMethod = FillMethod::Radial;
    image.SetFillAmount(0.25f);
    auto& label = badge.AddBehaviour<Text>();
    label.text = "12";
    label.fontSize = 40;
    label.alignment = TextAlignment::UpperLeft;
    w.Element("Empty", {10, 10}, {0, 0});  // no image, no text: nothing to draw
    auto& locked = w.Element("Locked", {40, 40}, {0, -200}).AddBehaviour<Image>();
    locked.sprite.name = "monster3 locked circle";
    locked.color = {1, 0, 0, 1};
    w.scene.Load();
    w.Step();
    const DrawList list = w.Draw();
    ASSERT_EQ(list.rects.size(), 2u);
    // Index 1 is the locked picture, because "Empty" adds no rect. Its colour was pure red with
    // blue 0, and darkening alone would leave blue at 0, so blue above 0.3 proves a real change to
    // grey.
    EXPECT_LT(list.rects[1].color.r, 0.5f) << "a locked picture is a grey silhouette";
    EXPECT_GT(list.rects[1].color.b, 0.3f) << "grey, not a darker red";
    // The centre is (540 / 2 + 0, 960 / 2 + 200).
    EXPECT_EQ(list.rects[0].center, Vec2(270, 680));
    EXPECT_EQ(list.rects[0].size, Vec2(100, 50));
    EXPECT_EQ(list.rects[0].shape, Shape::Circle);
    EXPECT_EQ(list.rects[0].fill, Fill::Radial);
    EXPECT_FLOAT_EQ(list.rects[0].fillAmount, 0.25f);
    ASSERT_EQ(list.texts.size(), 1u);
    // Half the 100 x 50 size away from the centre: 270 - 50 = 220 and, as y grows upwards, 680 +
    // 25 = 705. For the same reason the upper edge is Align::End below.
    EXPECT_EQ(list.texts[0].position, Vec2(220, 705)) << "upper-left corner of the element";
    EXPECT_EQ(list.texts[0].horizontal, Align::Start);
    EXPECT_EQ(list.texts[0].vertical, Align::End);
    EXPECT_FLOAT_EQ(list.texts[0].size, 40);
    EXPECT_EQ(list.ui[0].kind, UiItem::Kind::Rect) << "the image under its label";
    EXPECT_EQ(list.ui[1].kind, UiItem::Kind::Text);
}

// A pop-up half open is its panel at half scale: its label shrinks with it, and a turned element is
// drawn turned, its upper corner where the turn takes it.
TEST(SceneDrawer, ElementsAreDrawnWithTheTurnAndScaleOfTheirParents) {
    DrawWorld w;
    GameObject& panel = w.Element("Panel", {400, 200}, {0, 0});
    panel.localScale = {0.5f, 0.5f, 1};
    panel.AddBehaviour<Image>();
    GameObject& title = w.scene.CreateObject("Title", &panel);
    auto& rect = title.AddBehaviour<RectTransform>();
    rect.sizeDelta = {300, 60};
    rect.anchoredPosition = {0, 60};
    title.AddBehaviour<Text>().text = "Monster Ball";
    title.GetBehaviour<Text>()->fontSize = 40;
    GameObject& needle = w.Element("Needle", {20, 100}, {0, -300});
    needle.SetLocalEulerAngles({0, 0, 90});
    needle.AddBehaviour<Image>();
    w.scene.Load();
    w.Step();
    const DrawList list = w.Draw();
    ASSERT_EQ(list.texts.size(), 1u);
    EXPECT_NEAR(list.texts[0].size, 20, 1e-3f) << "half the font size at half the panel's scale";
    // The title sits 60 above the panel's centre, which is the screen's centre at 480; at half
    // scale that is 30.
    EXPECT_NEAR(list.texts[0].position.y, 480 + 30, 1e-3f) << "its offset halved too";
    ASSERT_EQ(list.rects.size(), 2u);
    EXPECT_NEAR(list.rects[0].size.x, 200, 1e-3f);
    const UiRect& turned = list.rects[1];
    // The bounds of the turned corners would be 100 x 20, the two sides swapped.
    EXPECT_NEAR(turned.size.x, 20, 1e-3f) << "its own size, not the bounds of its turned corners";
    EXPECT_NEAR(turned.size.y, 100, 1e-3f);
    EXPECT_NEAR(turned.right.x, 0, 1e-4f) << "a quarter turn counter-clockwise points its x axis up";
    EXPECT_NEAR(turned.right.y, 1, 1e-4f);
}

TEST(SceneDrawer, AWorldCanvasIsProjectedThroughTheCamera) {
    DrawWorld w;
    GameObject& sign = w.scene.CreateObject("Sign");
    sign.AddBehaviour<Canvas>().renderMode = RenderMode::World;
    // Brings the 100-unit plate down to 1 world unit, at the origin, 10 units in front of the
    // camera.
    sign.localScale = Vec3(0.01f);
    GameObject& plate = w.scene.CreateObject("Plate", &sign);
    plate.AddBehaviour<RectTransform>().sizeDelta = {100, 100};
    plate.AddBehaviour<Image>();
    w.scene.Load();
    w.Step();
    const DrawList list = w.Draw();
    ASSERT_EQ(list.rects.size(), 1u);
    ASSERT_TRUE(list.rects[0].anchor) << "placed at its point of the world, so the world can hide it";
    EXPECT_NEAR(glm::length(*list.rects[0].anchor), 0, 1e-4f);
    // With an anchor set, the centre is an offset from the anchor's place on screen, hence zero
    // here and not the middle of the screen.
    EXPECT_NEAR(glm::length(list.rects[0].center), 0, 1e-4f);
    // Loose bounds in pixels, as the exact size depends on the camera's field of view, which this
    // test leaves at its default.
    EXPECT_GT(list.rects[0].size.x, 10);
    EXPECT_LT(list.rects[0].size.x, 540);
}

// A name plate: the sprite's look before the '|', its caption after it, drawn on the plate.
TEST(SceneDrawer, ASpriteCaptionIsDrawnOnItsPicture) {
    DrawWorld w;
    auto& plate = w.Element("Plate", {200, 60}, {0, 0}).AddBehaviour<Image>();
    plate.sprite.name = "name round|Sprout";
    plate.color = {0.2f, 0.1f, 0.05f, 1};
    auto& locked = w.Element("Locked", {200, 60}, {0, -100}).AddBehaviour<Image>();
    locked.sprite.name = "name locked round|???";
    w.scene.Load();
    w.Step();
    const DrawList list = w.Draw();
    ASSERT_EQ(list.rects.size(), 2u);
    ASSERT_EQ(list.texts.size(), 2u);
    EXPECT_GT(list.rects[0].cornerRadius, 0) << "\"round\" before the caption still counts";
    EXPECT_EQ(list.rects[0].color, plate.color);
    EXPECT_EQ(list.texts[0].text, "Sprout");
    EXPECT_EQ(list.texts[0].position, list.rects[0].center);
    EXPECT_LT(list.texts[0].size, 60) << "fits the plate";
    EXPECT_EQ(list.texts[1].text, "???");
    EXPECT_LT(list.rects[1].color.r, 0.5f) << "locked";
    // Each caption follows its own plate directly, before the next plate, so a later plate can
    // cover an earlier caption.
    EXPECT_EQ(list.ui[1].kind, UiItem::Kind::Text) << "the caption over its plate";
}

// A portrait alone is one square picture in its own colours; with a shape named too, it stands on
// that shape in the image's colour. Locked, both turn grey and the picture a silhouette.
TEST(SceneDrawer, APortraitSpriteDrawsItsPictureOverTheShapeItNames) {
    // Red differs from white and alpha is below 1, so the rows can tell a tinted colour from an
    // untinted one that keeps just the image's alpha.
    const Color tint{0.5f, 1, 1, 0.6f};
    const struct {
        const char* sprite;
        // Pressing darkens the colour channels from 1 to 0.8 and leaves alpha at 0.6.
        bool pressed;
        bool backing;
        // Monsters and balls share one numbering: monster3 is picture 3, while ball2 is 15.
        int picture;
        bool silhouette;
        Color shown;  // the picture's colour
    } cases[] = {
        {"monster3 portrait", false, false, 3, false, {1, 1, 1, 0.6f}},
        {"monster3 portrait circle", false, true, 3, false, {1, 1, 1, 0.6f}},
        {"monster3 portrait locked circle", false, true, 3, true, {0.2f, 0.22f, 0.28f, 0.6f}},
        {"ball2 portrait", true, false, 15, false, {0.8f, 0.8f, 0.8f, 0.6f}},
    };
    for (const auto& c : cases) {
        DrawWorld w;
        GameObject& o = w.Element("Picture", {120, 80}, {0, 0});
        auto& image = o.AddBehaviour<Image>();
        image.sprite.name = c.sprite;
        image.color = tint;
        // Every row gets a Button, so the unpressed ones also show that merely having one does not
        // darken the picture.
        o.AddBehaviour<Button>().pressed = c.pressed;
        w.scene.Load();
        w.Step();
        const DrawList list = w.Draw();
        ASSERT_EQ(list.rects.size(), c.backing ? 2u : 1u) << c.sprite;
        // The picture is painted last, so back() finds it with or without a shape beneath; without
        // one, front() below is the same rect.
        const UiRect& picture = list.rects.back();
        // The field is optional, and an empty one equals no number, so this also fails if no
        // picture was set.
        EXPECT_EQ(picture.picture, c.picture) << c.sprite;
        EXPECT_EQ(picture.silhouette, c.silhouette) << c.sprite;
        // The 120 x 80 element is cut to its shorter side, 80, around the same centre.
        EXPECT_EQ(picture.size, Vec2(80, 80)) << c.sprite << ": square, as baked";
        EXPECT_EQ(picture.center, list.rects.front().center) << c.sprite;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR((&picture.color.r)[i], (&c.shown.r)[i], 1e-5f) << c.sprite << " channel " << i;
        if (c.backing) {
            EXPECT_FALSE(list.rects[0].picture.has_value());
            EXPECT_EQ(list.rects[0].shape, Shape::Circle);
            // Compares two truths: the shape's red must be the tint's 0.5 when unlocked, and must
            // differ from it when locked.
            EXPECT_EQ(list.rects[0].color.r == tint.r, !c.silhouette)
                << c.sprite << ": tinted, or grey when locked";
        }
    }
}

}  // namespace
}  // namespace mm::test
