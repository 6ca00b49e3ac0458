// Draw lists rendered offscreen and checked pixel by pixel. Needs a GL context: with no display,
// SDL's offscreen driver gives one through EGL; where none can be made the tests are skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <glm/ext/matrix_transform.hpp>
#include <numbers>

#include <SDL.h>

#include "app/Game.h"
#include "app/Portraits.h"
#include "app/SceneDrawer.h"
#include "app/WindowedRunner.h"
#include "monsters/CaptureController.h"
#include "monsters/CreatureController.h"
#include "platform/Behaviour.h"
#include "platform/Camera.h"
#include "platform/RectTransform.h"
#include "platform/UiSystem.h"
#include "player/MainCharacterController.h"
#include "render/Meshes.h"
#include "render/Renderer.h"
#include "render/ShaderProgram.h"
#include "render/Window.h"
#include "support/GameProcess.h"

// The GL driver's threads are still winding down at exit, which the leak checker cannot stop
// reliably (its tracer crashes); a process that opened a window is not checked for leaks at exit, as
// the screenshot runs of the binary are not. Leaks of the game's own code are checked by every other run.
static bool openedAWindow = false;
// LeakSanitizer looks this hook up by its plain C name, hence extern "C", and skips its check at
// exit when it returns non-zero.
extern "C" int __lsan_is_turned_off() {
    return openedAWindow ? 1 : 0;
}

namespace mm::test {
namespace {

// Channels are widened from bytes to int so that differences such as p.b - p.r can go negative
// instead of wrapping.
struct Rgba {
    int r, g, b, a;
};
std::ostream& operator<<(std::ostream& out, Rgba p) {
    return out << "rgba(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Builds one UI rectangle from positional arguments so the tables below stay short. Without an
// anchor the centre is in screen pixels; with one it is an offset from the anchor's projected
// point. The right argument is the direction of the rectangle's own x axis, so {0, -1} turns it a
// quarter clockwise. Inside this namespace the function hides the type of the same name, which is
// why a later test writes mm::Rect.
UiRect Rect(Vec2 centre, Vec2 size, Shape shape, float corner, float outline, Color color,
            Fill fill = Fill::Full, float amount = 1, std::optional<Vec3> anchor = std::nullopt,
            Vec2 right = {1, 0}) {
    UiRect r;
    r.right = right;
    r.center = centre;
    r.size = size;
    r.shape = shape;
    r.cornerRadius = corner;
    r.outline = outline;
    r.color = color;
    r.fill = fill;
    r.fillAmount = amount;
    r.anchor = anchor;
    return r;
}

// The window and renderer are static and made once for the whole suite, while the pixels, size and
// save folder belong to each test. Anything the renderer keeps, such as baked pictures, therefore
// carries over from one test to the next.
class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200, kHeight = 320;

    static void SetUpTestSuite() {
        // The last argument, 0, leaves a driver already set in the environment alone, so the tests
        // can also be run against a real display.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        window = Window::Open({"render test", kWidth, kHeight, false, 0}, error);  // exact edges
        // The flag is only ever raised, never cleared, because the GL driver stays loaded in the
        // process even after the window is gone.
        openedAWindow = openedAWindow || window != nullptr;
        if (window)
            renderer = Renderer::Create(*window, error);
        // Both steps write to the same error, so this one check covers a window that failed to
        // open and a renderer that failed on an open window.
        if (!renderer)
            skipReason = "no GL context here: " + error;
    }
    // The renderer was created from the window, so it is released first. Static pointers would
    // otherwise live on until the process exits.
    static void TearDownTestSuite() {
        renderer.reset();
        window.reset();
    }
    // A skip raised in SetUp keeps the test body from running, which is why the tests use the
    // renderer without checking it for null.
    void SetUp() override {
        if (!renderer)
            GTEST_SKIP() << skipReason;
        size = window->DrawableSize();
    }

    // The shipped game, saving into this test's own folder.
    Options GameOptions() const {
        Options options;
        options.savePath = (saveFolder.path / "save.db").string();
        return options;
    }

    // Draws and reads back; (x, y) in pixels from the bottom-left, as the draw list counts them.
    void Render(const DrawList& list) {
        // Each call replaces the pixels of the one before. A test that compares two pictures has
        // to copy what it needs before it renders again.
        renderer->Draw(list, size);
        pixels = renderer->ReadPixels(size);
    }
    Rgba At(int x, int y) const {
        // The rows are stored top first, so y is flipped here. With a 200 by 320 drawable, (10, 0)
        // is in row 319 and starts at byte (319 * 200 + 10) * 4 = 255240. Nothing checks the
        // range: x and y must lie inside the drawable.
        const size_t row = static_cast<size_t>(size.y) - 1 - y;
        const uint8_t* p = &pixels[(row * static_cast<size_t>(size.x) + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Compares in bytes, rounding the expected colour: 0.5 becomes 128, so the default tolerance
    // accepts 125 to 131 in each channel. Alpha is ignored.
    static bool Near(Rgba a, Color c, int tolerance = 3) {
        return std::abs(a.r - static_cast<int>(c.r * 255 + 0.5f)) <= tolerance &&
               std::abs(a.g - static_cast<int>(c.g * 255 + 0.5f)) <= tolerance &&
               std::abs(a.b - static_cast<int>(c.b * 255 + 0.5f)) <= tolerance;
    }
    // Counts pixels that differ from c by more than 8 in some channel. The upper bounds are
    // exclusive, so (0, 0, kWidth, kHeight) covers the whole window once.
    int CountNot(Color c, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += !Near(At(x, y), c, 8);
        return n;
    }

    // A camera 10 units behind the origin looking along +Z, and a light that shows the colours of
    // faces turned sideways as given.
    static DrawList FacingList() {
        // With the sun black, a face's brightness does not depend on where the sun stands. The sky
        // is also the background that tests compare with to tell that nothing was drawn at a
        // pixel.
        DrawList list;
        list.sky = {0.2f, 0.4f, 0.8f, 1};
        list.camera.position = {0, 0, -10};
        list.light.ambient = {1.25f, 1.25f, 1.25f, 1};
        list.light.sun = {0, 0, 0, 1};
        return list;
    }

    static inline std::unique_ptr<Window> window;
    static inline std::unique_ptr<Renderer> renderer;
    static inline std::string skipReason;
    Vec2 size;
    std::vector<uint8_t> pixels;
    TempFolder saveFolder;
};

TEST_F(RenderTest, EveryPrimitiveShowsItsColourInTheMiddleAndTheSkyAtTheCorners) {
    const Color red{0.9f, 0.1f, 0.1f, 1};
    // Looping up to kPrimitiveCount brings a newly added shape under this test without a change
    // here.
    for (int k = 0; k < kPrimitiveCount; ++k) {
        DrawList list = FacingList();
        MeshItem item{static_cast<MeshShape>(k), glm::scale(Mat4(1), Vec3(3)), red};
        // The plane faces up, so tip it toward the camera.
        if (item.primitive == MeshShape::Plane)
            item.world = glm::rotate(item.world, glm::radians(-90.0f), Vec3(1, 0, 0));
        list.meshes.push_back(item);
        Render(list);
        // Faces turned up catch a little more sky light, so allow for the shading.
        EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), red, 30))
            << "primitive " << k << ": " << At(kWidth / 2, kHeight / 2);
        // Three corners, one pixel in from the edges. Sky there shows that the shape kept to its
        // place instead of flooding the window.
        for (auto [x, y] : {std::pair{1, 1}, {kWidth - 2, kHeight - 2}, {1, kHeight - 2}})
            EXPECT_TRUE(Near(At(x, y), list.sky)) << "primitive " << k << " at " << x << "," << y;
        EXPECT_EQ(renderer->LastStats().meshesDrawn, 1);
    }
}

// Things drawn with fewer segments when seen small still fill the round outline they stand for: a
// ball and a coin face-on, each about 19 pixels across their radius, cover all but a few hundredths of
// the circle (the fewest segments that level could use would leave an eighth of it bare).
// The link is asked first; only a failed one looks further, for the fault's own log.
TEST_F(RenderTest, AShaderThatDoesNotBuildIsReportedByItsFaultFirstAndAGoodOneIsNot) {
    const char* vertex =
        "layout(location = 0) in vec3 aPosition;\nout vec3 vColor;\n"
        "void main() { vColor = aPosition; gl_Position = vec4(aPosition, 1.0); }\n";
    const char* fragment =
        "in vec3 vColor;\nout vec4 outColor;\nvoid main() { outColor = vec4(vColor, 1.0); }\n";
    const struct {
        const char* what;
        const char* vertex;
        const char* fragment;
        const char* says;  // the start of the error; empty when it builds
    } cases[] = {
        {"good", vertex, fragment, ""},
        {"vertex fault", "void main() { gl_Position = vec4(oops); }\n", "void main() { oops; }\n",
         "vertex shader: "},
        {"fragment fault", vertex, "out vec4 outColor;\nvoid main() { outColor = oops; }\n",
         "fragment shader: "},
        {"unmatched input", vertex,
         "in vec2 vMissing;\nout vec4 outColor;\nvoid main() { outColor = vec4(vMissing, 0.0, 1.0); }\n",
         "shader link: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShaderProgram program(window->Gl());
        program.Start(window->IsEs(), c.vertex, c.fragment);
        std::string error;
        EXPECT_EQ(program.Check(error), *c.says == 0);
        EXPECT_EQ(error.substr(0, std::string_view(c.says).size()), c.says) << error;
    }
}

TEST_F(RenderTest, SmallRoundThingsStayRound) {
    const Color white{1, 1, 1, 1};
    const float radius = 0.7f, distance = 10;
    const Mat4 faceOn = glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(1, 0, 0));
    const struct {
        const char* name;
        MeshItem item;
    } cases[] = {
        {"a ball", {MeshShape::Sphere, glm::scale(Mat4(1), Vec3(2 * radius)), white}},
        {"a coin", {MeshShape::Cylinder, glm::scale(faceOn, Vec3(2 * radius, 0.05f, 2 * radius)), white}},
    };
    DrawList list = FacingList();
    const float focal = size.y / (2 * std::tan(glm::radians(list.camera.fieldOfView) / 2));
    const float onScreen = focal * radius / std::sqrt(distance * distance - radius * radius);
    const float circle = std::numbers::pi_v<float> * onScreen * onScreen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.meshes = {c.item};
        Render(list);
        const int covered =
            CountNot(list.sky, kWidth / 2 - 30, kHeight / 2 - 30, kWidth / 2 + 30, kHeight / 2 + 30);
        EXPECT_GT(covered, 0.94f * circle) << "of a circle of " << circle << " pixels";
        EXPECT_LT(covered, 1.02f * circle) << "of a circle of " << circle << " pixels";
    }
}

TEST_F(RenderTest, WorldPlusXIsOnTheRightOfTheScreenAndTheNearerItemHidesTheFarther) {
    DrawList list = FacingList();
    const Color green{0.1f, 0.8f, 0.2f, 1}, yellow{0.9f, 0.9f, 0.1f, 1};
    list.meshes.push_back({MeshShape::Box, glm::translate(Mat4(1), Vec3(2, 0, 0)), green});
    list.meshes.push_back(
        {MeshShape::Box, glm::scale(glm::translate(Mat4(1), Vec3(0, 0, 4)), Vec3(2)), yellow});
    list.meshes.push_back({MeshShape::Box, glm::translate(Mat4(1), Vec3(0, 0, 0)), green});
    Render(list);
    // Projects x = 2 at distance 10 by hand, with 30 degrees as half the vertical field of view.
    // The half height there is 10 * tan(30°) = 5.77 units for 160 pixels, so 2 units are 55 pixels
    // and the probe lands at x = 155.
    const int right = kWidth / 2 + static_cast<int>(2 * kHeight / (2 * 10 * std::tan(glm::radians(30.0f))));
    EXPECT_TRUE(Near(At(right, kHeight / 2), green, 30));
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), green, 30));  // in front of the big yellow box
    // Eighteen pixels out lies between the two outlines. For boxes one unit wide before scaling,
    // the front face of the near green one reaches about 15 pixels from the centre and that of the
    // doubled yellow one, farther away, about 21.
    EXPECT_TRUE(Near(At(kWidth / 2 - 18, kHeight / 2 + 18), yellow, 30));
}

TEST_F(RenderTest, ItemsOutsideTheViewAreCulledAndShadowsDarkenTheGround) {
    DrawList list = FacingList();
    // From ten up and ten back, tilted down by 45 degrees, the middle of the screen looks straight
    // at the origin on the ground.
    list.camera.position = {0, 10, -10};
    list.camera.rotation = glm::angleAxis(glm::radians(45.0f), Vec3(1, 0, 0));
    const Color grass{0.3f, 0.8f, 0.3f, 1};
    list.meshes.push_back({MeshShape::Plane, glm::scale(Mat4(1), Vec3(40, 1, 40)), grass});
    list.meshes.push_back(
        {MeshShape::Box, glm::translate(Mat4(1), Vec3(0, 0, -30)), grass});  // behind the camera
    Render(list);
    EXPECT_EQ(renderer->LastStats().meshesCulled, 1);
    // Taken by value before the next Render overwrites the pixels.
    const Rgba bare = At(kWidth / 2, kHeight / 2);

    MeshItem ball{MeshShape::Sphere, glm::translate(Mat4(1), Vec3(0, 3, 0)), {1, 1, 1, 0}, true, 0};
    // The ball hangs above the origin, so the ground in the middle of the screen is where its
    // shadow is looked for. The margin of 10 levels keeps rounding from passing as a shadow.
    list.meshes.push_back(ball);  // invisible itself, so only its shadow shows
    Render(list);
    const Rgba shaded = At(kWidth / 2, kHeight / 2);
    EXPECT_LT(shaded.g, bare.g - 10);
}

TEST_F(RenderTest, SeeThroughItemsBlendOverWhatIsBehindThemInAnyMixOfKinds) {
    DrawList list = FacingList();
    const Color white{1, 1, 1, 1};
    list.meshes.push_back(
        {MeshShape::Box, glm::scale(glm::translate(Mat4(1), Vec3(0, 0, 5)), Vec3(8, 8, 1)), white});
    // The order in depth decides the result. Red over white gives (1, 0.5, 0.5), and blue over
    // that gives (0.5, 0.25, 0.75). Blending the same two the other way round would give (0.75,
    // 0.25, 0.5), which is outside the tolerance.
    list.meshes.push_back({MeshShape::Sphere, glm::scale(Mat4(1), Vec3(2)), {1, 0, 0, 0.5f}});
    list.meshes.push_back({MeshShape::Box, glm::translate(Mat4(1), Vec3(0, 0, -2)), {0, 0, 1, 0.5f}});
    list.meshes.push_back({MeshShape::Cylinder, glm::translate(Mat4(1), Vec3(2, 0, 0)), {0, 1, 0, 0.5f}});
    Render(list);
    EXPECT_EQ(renderer->LastStats().meshesDrawn, 4);
    // Blue in front of red in front of white: each half lets half of what is behind through.
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {0.5f, 0.25f, 0.75f, 1}, 8)) << At(kWidth / 2, kHeight / 2);
    // Fifty-five pixels is again two units at distance 10, the middle of the cylinder. Only the
    // white wall is behind it there, so green over white gives (0.5, 1, 0.5).
    EXPECT_TRUE(Near(At(kWidth / 2 + 55, kHeight / 2), {0.5f, 1, 0.5f, 1}, 8))
        << At(kWidth / 2 + 55, kHeight / 2);
}

TEST_F(RenderTest, UiShapesCoverWhatTheirFillKeeps) {
    const Color white{1, 1, 1, 1};
    const Vec2 centre(kWidth / 2, kHeight / 2);
    struct Case {
        const char* name;
        UiRect rect;
        // Probes sit a few pixels clear of the edge they test, so softened edges do not decide the
        // outcome. A 100 pixel square ends at 50, so 45 must be covered and 55 must not.
        std::vector<std::pair<Vec2, bool>> probes;  // offset from the centre, covered or not
    };
    // Rounded corner: with radius 20 the arc is centred at (30, 30), and (47, 47) is 24 away, so
    // outside. Outline: 6 pixels cover 44 to 50 from the centre, so 47 is ink and the middle is
    // empty. Radial fills start at 12 o'clock and run clockwise. Thin bar: its long side points up
    // and to the left, so (-30, 30) is 42 along it, within its half length of 60, while (0, 40) is
    // 28 off its axis, past its half width of 6.
    const Case cases[] = {
        {"square", Rect(centre, {100, 100}, Shape::Rect, 0, 0, white), {{{45, 45}, true}, {{55, 0}, false}}},
        {"rounded corners",
         Rect(centre, {100, 100}, Shape::Rect, 20, 0, white),
         {{{47, 47}, false}, {{47, 0}, true}}},
        {"circle",
         Rect(centre, {100, 100}, Shape::Circle, 0, 0, white),
         {{{40, 40}, false}, {{0, 47}, true}}},
        {"outline", Rect(centre, {100, 100}, Shape::Rect, 0, 6, white), {{{0, 0}, false}, {{47, 0}, true}}},
        {"radial quarter",
         Rect(centre, {100, 100}, Shape::Circle, 0, 0, white, Fill::Radial, 0.25f),
         {{{20, 20}, true}, {{-20, 20}, false}, {{20, -20}, false}, {{-20, -20}, false}}},
        {"radial three quarters",
         Rect(centre, {100, 100}, Shape::Circle, 0, 0, white, Fill::Radial, 0.75f),
         {{{20, 20}, true}, {{20, -20}, true}, {{-20, -20}, true}, {{-20, 20}, false}}},
        {"radial quarter turned a quarter clockwise: 3 to 6 o'clock",
         Rect(centre, {100, 100}, Shape::Circle, 0, 0, white, Fill::Radial, 0.25f, std::nullopt, {0, -1}),
         {{{20, -20}, true}, {{20, 20}, false}, {{-20, -20}, false}, {{-20, 20}, false}}},
        {"a thin bar turned an eighth keeps its own width",
         Rect(centre, {12, 120}, Shape::Rect, 0, 0, white, Fill::Full, 1, std::nullopt, {0.7071f, 0.7071f}),
         {{{-30, 30}, true}, {{30, 30}, false}, {{0, 40}, false}, {{0, 0}, true}}},
        {"horizontal half",
         Rect(centre, {100, 40}, Shape::Rect, 0, 0, white, Fill::Horizontal, 0.5f),
         {{{-20, 0}, true}, {{20, 0}, false}}},
        {"vertical fifth",
         Rect(centre, {40, 100}, Shape::Rect, 0, 0, white, Fill::Vertical, 0.2f),
         {{{0, -45}, true}, {{0, -25}, false}}},
        {"empty fill",
         Rect(centre, {100, 100}, Shape::Rect, 0, 0, white, Fill::Radial, 0),
         {{{20, 20}, false}}},
    };
    for (const Case& c : cases) {
        DrawList list = FacingList();
        list.Add(c.rect);
        Render(list);
        for (auto [offset, covered] : c.probes) {
            const Rgba p = At(static_cast<int>(centre.x + offset.x), static_cast<int>(centre.y + offset.y));
            EXPECT_EQ(Near(p, white, 8), covered) << c.name << " at " << offset.x << "," << offset.y;
            // An uncovered probe must show the sky itself. Failing to be white is not enough, as a
            // dark or half-blended pixel would also do that.
            if (!covered) {
                EXPECT_TRUE(Near(p, list.sky, 8)) << c.name << " at " << offset.x << "," << offset.y;
            }
        }
    }
}

TEST_F(RenderTest, UiIsDrawnInListOrderWithAlpha) {
    DrawList list = FacingList();
    const Vec2 centre(kWidth / 2, kHeight / 2);
    list.Add(Rect(centre, {80, 80}, Shape::Rect, 0, 0, {1, 0, 0, 1}));
    list.Add(Rect(centre, {40, 40}, Shape::Rect, 0, 0, {0, 0, 1, 0.5f}));
    Render(list);
    // Thirty pixels out is inside the red square, which reaches 40, and beyond the blue one, which
    // reaches 20. In the middle, half blue over red gives (0.5, 0, 0.5).
    EXPECT_TRUE(Near(At(kWidth / 2 + 30, kHeight / 2), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {0.5f, 0, 0.5f, 1}, 4));
}

TEST_F(RenderTest, UiOfOneKindSharesADrawWhereNothingBetweenOverlapsIt) {
    // Text over a red square, a blue square over the text's right half; then, clear of all of
    // them, a second text and a green square, which join the draws of their kinds before.
    DrawList list = FacingList();
    list.sky = {1, 1, 1, 1};
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    const Vec2 left(60, 240);
    list.Add(Rect(left, {80, 80}, Shape::Rect, 0, 0, red));
    UiText text;
    text.text = "WW";
    text.position = left;
    text.size = 48;
    text.color = {0, 0, 0, 1};
    list.Add(text);
    list.Add(Rect(left + Vec2(20, 0), {40, 80}, Shape::Rect, 0, 0, blue));
    text.position = {145, 80};
    list.Add(text);
    list.Add(Rect({50, 60}, {40, 40}, Shape::Rect, 0, 0, green));
    Render(list);
    EXPECT_EQ(renderer->LastStats().drawCalls, 3);  // the squares, the texts, the square over a text
    EXPECT_GT(CountNot(red, 22, 202, 58, 278), 50) << "the text is drawn over the red square";
    EXPECT_EQ(CountNot(blue, 62, 202, 98, 278), 0) << "the blue square is drawn over the text";
    EXPECT_GT(CountNot(list.sky, 100, 40, kWidth, 120), 50) << "the second text is drawn";
    EXPECT_TRUE(Near(At(50, 60), green));
}

TEST_F(RenderTest, TextDrawsInsideItsAlignedBoxAndLongerTextIsWider) {
    const Color black{0, 0, 0, 1};
    struct Case {
        Align horizontal, vertical;
        int x0, y0, x1, y1;  // the box the ink must stay in
    };
    const int cx = kWidth / 2, cy = kHeight / 2;
    // All three texts are placed at the window's middle, and the alignment decides which way they
    // extend. Start runs right and up from the point, End left and down. The boxes reach 2 pixels
    // past the point vertically to leave room for ink near the line.
    const Case cases[] = {
        {Align::Center, Align::Center, 0, cy - 20, kWidth, cy + 20},
        {Align::Start, Align::Start, cx, cy - 2, kWidth, cy + 44},
        {Align::End, Align::End, 0, cy - 44, cx, cy + 2},
    };
    for (const Case& c : cases) {
        DrawList list = FacingList();
        list.sky = {1, 1, 1, 1};
        UiText text;
        text.text = "Meadow 42";
        text.position = {cx, cy};
        text.size = 36;
        text.color = black;
        text.horizontal = c.horizontal;
        text.vertical = c.vertical;
        list.Add(text);
        Render(list);
        const int inside = CountNot(list.sky, c.x0, c.y0, c.x1, c.y1);
        // A minimum amount of ink, so that a blank picture cannot pass the comparison below with
        // zero on both sides.
        EXPECT_GT(inside, 200);
        // Counting the whole window and getting the same number as inside the box proves that no
        // ink lies outside it.
        EXPECT_EQ(CountNot(list.sky, 0, 0, kWidth, kHeight), inside) << "ink outside the aligned box";
    }
    EXPECT_GT(renderer->TextWidth("Meadow 42", 36), renderer->TextWidth("Mead", 36));
    // Widths scale with the size: twice the size is twice the width, within half a pixel.
    EXPECT_NEAR(renderer->TextWidth("Meadow 42", 72), 2 * renderer->TextWidth("Meadow 42", 36), 0.5f);
}

TEST_F(RenderTest, WorldAnchoredUiFollowsItsPointAndHidesBehindTheCamera) {
    DrawList list = FacingList();
    const Color white{1, 1, 1, 1};
    list.Add(Rect({0, 0}, {10, 10}, Shape::Rect, 0, 0, white, Fill::Full, 1, Vec3(0, 0, 0)));
    // This point is 10 units behind the camera. At 400 by 400 the sign would cover far more than
    // its middle if it were projected anyway, so sky at 20 pixels out, beyond the 5 that the small
    // sign reaches, shows it was dropped.
    list.Add(Rect({0, 0}, {400, 400}, Shape::Rect, 0, 0, white, Fill::Full, 1, Vec3(0, 0, -20)));
    Render(list);
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), white));
    EXPECT_TRUE(Near(At(kWidth / 2 + 20, kHeight / 2), list.sky));
}

// A price sign behind a ball is hidden where the ball is; in front of it, or on the screen, it shows.
TEST_F(RenderTest, WorldSignsHideBehindWhatStandsInFrontOfThem) {
    const Color white{1, 1, 1, 1}, red{1, 0, 0, 1};
    struct Case {
        const char* name;
        std::optional<Vec3> anchor;
        bool shown;
    };
    const Case cases[] = {
        {"behind the ball", Vec3(0, 0, 4), false},
        {"in front of the ball", Vec3(0, 0, -3), true},
        {"on the screen", std::nullopt, true},
    };
    for (const Case& c : cases) {
        DrawList list = FacingList();
        list.meshes.push_back({MeshShape::Sphere, glm::scale(Mat4(1), Vec3(3)), red});
        // For an anchored sign this is the offset from its projected point; for one on the screen
        // it is the position. Either way the sign ends up in the middle.
        const Vec2 at = c.anchor ? Vec2(0) : Vec2(kWidth / 2, kHeight / 2);
        list.Add(Rect(at, {30, 30}, Shape::Rect, 0, 0, white, Fill::Full, 1, c.anchor));
        Render(list);
        EXPECT_EQ(Near(At(kWidth / 2, kHeight / 2), white), c.shown) << c.name;
        // A hidden sign must leave the ball's red showing, so a sign that vanished together with
        // the ball would fail.
        EXPECT_EQ(Near(At(kWidth / 2, kHeight / 2), red), !c.shown) << c.name;
    }
}

// The shipped ring in timing mode, in the capture framing: every pixel its green arc paints lies where
// a tap is judged a hit, the arc spans the judged share of the dial, and the needle points where the
// arrow's angle says, at arcs set up at random and needles all round.
TEST_F(RenderTest, TheRingsGreenArcIsWhereTheTapIsJudgedAndItsNeedlePointsAtItsAngle) {
    Game game(GameOptions());
    std::string error;
    ASSERT_TRUE(game.Build(error)) << error;
    ASSERT_TRUE(game.Begin(error)) << error;
    Scene& scene = game.GetScene();
    // The same size that the pictures are drawn and read back at, so that screen points and pixels
    // agree.
    game.GetServices().input.SetScreenSize(size);
    constexpr double kStep = 1.0 / 60;
    auto& character = *scene.Find("Player")->GetBehaviour<MainCharacterController>();
    character.captureMode = CaptureMode::Timing;
    const auto monsterTemplate = scene.FindTemplate("Monster 0");
    GameObject& monster = scene.Instantiate(monsterTemplate, scene.Find("Player")->Position() + Vec3(0, 0, 4),
                                            QuatFromEuler({0, 180, 0}));
    game.Step(kStep);
    character.StartTheCapture(monster);
    UiSystem::Click(*scene.Find("InGameUI/Buttons/Capture"));
    auto& creature = *monster.GetBehaviour<CreatureController>();
    auto& ring = *creature.captureSprite->Object().GetBehaviour<CaptureController>();
    GameObject& root = *ring.Object().Parent()->Parent();
    // Waits up to 600 frames, ten seconds of game time, and stops as soon as the ring shows. The
    // assertion after it tells a timeout from success.
    for (int frame = 0; frame < 600 && !root.ActiveSelf(); ++frame)
        game.Step(kStep);
    ASSERT_TRUE(root.ActiveSelf()) << "the ring shows";
    for (int frame = 0; frame < 60; ++frame)
        game.Step(kStep);  // the camera settles in the capture framing

    // These parts are reached by their place among their siblings, so reordering the ring's
    // children in the scene means changing these indices.
    GameObject& area = *ring.Object().Parent()->Child(1);
    GameObject& arrow = *root.Child(1);
    GameObject& needle = *arrow.Child(0);
    // Draws the scene without stepping the game, so two shots differ only in what was switched
    // between them. The pixels are returned as a copy, since the next shot overwrites them.
    const auto shot = [&] {
        DrawList list;
        DrawScene(scene, size, list);
        Render(list);
        return pixels;
    };
    const Camera& camera = *Camera::Main(scene);
    const Vec2 centre(camera.WorldToScreenPoint(root.Position(), size));
    // The distance from the middle of a square to its corner is half the diagonal. Dividing by the
    // square root of two gives half the side, the dial's radius: a corner 85 pixels away means a
    // radius of about 60.
    const float radius =
        glm::distance(centre, Vec2(camera.WorldToScreenPoint(
                                  area.GetBehaviour<RectTransform>()->WorldCorners()[0], size))) /
        std::sqrt(2.0f);
    ASSERT_GT(radius, 20) << "the dial is big enough to read";
    // Angles counter-clockwise from 12 o'clock, as the arrow's z angle counts them.
    const auto angleOf = [&](int x, int y) {
        // Swapping the arguments and negating x puts zero at the top and counts to the left. A
        // pixel straight to the left gives atan2(10, 0) = 90, and one straight to the right gives
        // -90, returned as 270.
        const float a = glm::degrees(std::atan2(-(x - centre.x), y - centre.y));
        return a < 0 ? a + 360 : a;
    };
    // Calls visit for each pixel whose red, green and blue differ by more than 60 in total between
    // two shots of the same size. Switching one object off and comparing this way isolates the
    // pixels it paints. The coordinates passed on count from the bottom-left, as in At.
    const auto changed = [&](const std::vector<uint8_t>& with, const std::vector<uint8_t>& without,
                             auto&& visit) {
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = (static_cast<size_t>(h - 1 - y) * w + x) * 4;
                if (std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                        std::abs(with[i + 2] - without[i + 2]) >
                    60)
                    visit(x, y);
            }
    };
    // Turns the arrow to the angle and asks the game's own judgement. The arrow stays where it was
    // last turned, so the shots have to be taken before this is called, and each round sets the
    // needle's angle again.
    const auto judged = [&](float degrees) {
        arrow.SetLocalEulerAngles({0, 0, degrees});
        return ring.CalculateIfRight();
    };
    for (const float needleAt : {0.0f, 75.0f, 200.0f, 310.0f}) {
        // Sets up a new arc for each round; the share is read afterwards so that it belongs to
        // this arc.
        ring.PopulateAndCalculateMinMax();
        const float share = area.GetBehaviour<Image>()->FillAmount();
        arrow.SetLocalEulerAngles({0, 0, needleAt});
        // Three shots of one state: everything, without the arc, without the needle. Each part is
        // switched back on before the next shot or the next round needs it.
        const auto all = shot();
        area.SetActive(false);
        const auto noArc = shot();
        area.SetActive(true);
        needle.SetActive(false);
        const auto noNeedle = shot();
        needle.SetActive(true);

        std::vector<bool> arcDegrees(360);
        int arcPixels = 0, misplaced = 0;
        changed(all, noArc, [&](int x, int y) {
            const float a = angleOf(x, y);
            ++arcPixels;
            // One flag per whole degree. The remainder is needed because adding 360 to a tiny
            // negative angle can round to exactly 360, one past the end.
            arcDegrees[static_cast<int>(a) % 360] = true;
            // Edge pixels blend: a hit within two degrees of the pixel's angle counts.
            if (!judged(a) && !judged(a + 2) && !judged(a - 2))
                ++misplaced;
        });
        // Without a minimum of pixels, an arc that never showed would pass the next check with
        // nothing misplaced.
        EXPECT_GT(arcPixels, 100) << "the arc shows, needle at " << needleAt;
        EXPECT_EQ(misplaced, 0) << "green outside the judged arc, needle at " << needleAt;
        const int spanned = static_cast<int>(std::count(arcDegrees.begin(), arcDegrees.end(), true));
        // The flags set count the degrees the arc spans. A share of 0.25 expects 90 and accepts 78
        // to 102.
        EXPECT_NEAR(spanned, share * 360, 12) << "the arc spans the judged share, needle at " << needleAt;

        int needlePixels = 0, offAngle = 0;
        changed(all, noNeedle, [&](int x, int y) {
            if (glm::distance(Vec2(x, y), centre) < radius * 0.45f)
                return;  // its root, where every angle meets
            ++needlePixels;
            // The remainder takes the shorter way round the circle: with the needle at 0, a pixel
            // at 358 is 2 degrees off, not 358. The 15 degrees allowed leave room for the needle's
            // own width.
            const float off = std::abs(std::remainder(angleOf(x, y) - needleAt, 360.0f));
            offAngle += off > 15;
        });
        EXPECT_GT(needlePixels, 20) << "the needle shows at " << needleAt;
        EXPECT_EQ(offAngle, 0) << "the needle points at " << needleAt;
    }
    game.Shutdown();
}

// A tier-2 monster offered with no level-2 ball: the refused press pops the notice, and what it
// pictures, struck out, reads as the blue ball.
TEST_F(RenderTest, TheMissingBallNoticeShowsTheBlueBall) {
    Game game(GameOptions());
    std::string error;
    ASSERT_TRUE(game.Build(error) && game.Begin(error)) << error;
    ASSERT_TRUE(renderer->SetPictures(PortraitViews(game.GetScene()), error)) << error;
    Scene& scene = game.GetScene();
    game.GetServices().input.SetScreenSize(size);
    GameObject& player = *scene.Find("Player");
    GameObject& monster = scene.Instantiate(scene.FindTemplate("Monster 5"),
                                            player.Position() + Vec3(0, 0, 4), QuatFromEuler({0, 180, 0}));
    game.Step(1.0f / 60);
    player.GetBehaviour<MainCharacterController>()->StartTheCapture(monster);
    UiSystem::Click(*scene.Find("InGameUI/Buttons/Capture"));
    GameObject& notice = *scene.Find("InGameUI/Missing Ball");
    for (int frame = 0; frame < 36; ++frame)
        game.Step(1.0f / 60);  // grown, not yet shrinking
    ASSERT_TRUE(notice.ActiveSelf());
    ASSERT_NEAR(notice.localScale.x, 1, 0.05f);
    DrawList list;
    DrawScene(scene, size, list);
    Render(list);
    const mm::Rect ball = notice.Child(0)->Child(0)->GetBehaviour<RectTransform>()->ScreenRect();
    int blue = 0, all = 0;
    for (int y = static_cast<int>(ball.min.y); y < static_cast<int>(ball.max.y); ++y)
        for (int x = static_cast<int>(ball.min.x); x < static_cast<int>(ball.max.x); ++x) {
            const Rgba p = At(x, y);
            ++all;
            blue += p.b > p.r + 80 && p.b > p.g + 40;
        }
    EXPECT_GT(blue, all / 16) << blue << " of " << all << " pixels of the pictured ball are its blue";
    game.Shutdown();
}

// What the game's input showed in each frame.
class PointerRecorder : public BehaviourOf<PointerRecorder> {
public:
    static void Describe(TypeBuilder<PointerRecorder>& t) { t.Name("PointerRecorder"); }
    // Copies the values out each frame, because the same Input object is asked again in the next
    // one.
    void OnFrame() override {
        const Input& input = Services::Get().input;
        frames.push_back({input.PointerPressed(), input.PointerReleased(), input.PointerPosition()});
    }
    struct Frame {
        bool pressed, released;
        Vec2 position;
    };
    std::vector<Frame> frames;
};

// Queues a mouse event as SDL would, in window points from the top-left. SDL_Event is a union, so
// the member filled in must match the type. The queue takes its own copy, so a local event is
// enough.
void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

TEST_F(RenderTest, TheWindowedRunnerTurnsAClickIntoAPressAndReleaseAtBottomLeftPixels) {
    // The queue is shared by the whole process. Events left from opening the window or from an
    // earlier test would otherwise reach this game.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Game game(GameOptions());
    std::string error;
    ASSERT_TRUE(game.Build(error)) << error;
    // Added between Build and Begin, so the recorder is in the scene from the first frame.
    auto& recorder = game.GetScene().CreateObject("recorder").AddBehaviour<PointerRecorder>();
    ASSERT_TRUE(game.Begin(error)) << error;
    // Both events are queued before the runner starts, yet the press is expected in frame 0 and
    // the release in frame 1. Merged into one frame, a quick click would have no frame in which
    // the button is held.
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);  // window points, from the top-left
    PushMouse(SDL_MOUSEBUTTONUP, 10, 20);
    ASSERT_TRUE(RunWindowed(game, *window, *renderer, {2, "", nullptr}, error)) << error;
    ASSERT_EQ(recorder.frames.size(), 2u);
    // Scales window points to drawable pixels and flips y. When both are 200 by 320, (10, 20)
    // becomes (10, 300); with a drawable twice that size it becomes (20, 600).
    const Vec2 pixel(10 * size.x / window->WindowSize().x, size.y - 20 * size.y / window->WindowSize().y);
    EXPECT_TRUE(recorder.frames[0].pressed);
    EXPECT_EQ(recorder.frames[0].position, pixel);
    EXPECT_TRUE(recorder.frames[1].released);
    game.Shutdown();
}

TEST_F(RenderTest, TheWindowedRunnerStopsWhenTheWindowCloses) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Game game(GameOptions());
    std::string error;
    ASSERT_TRUE(game.Build(error)) << error;
    ASSERT_TRUE(game.Begin(error)) << error;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A hundred frames are allowed, so a frame count of zero below means that the quit event ended
    // the run before the first step.
    ASSERT_TRUE(RunWindowed(game, *window, *renderer, {100, "", nullptr}, error)) << error;
    EXPECT_EQ(game.GetScene().FrameCount(), 0);
    game.Shutdown();
}

// The shipped models baked into pictures and drawn as the UI names them: kind 0 and kind 5 as they
// are, kind 0 locked, and a picture that was not baked.
TEST_F(RenderTest, PortraitsShowTheirModelOnATransparentBackgroundAndLockedOnesAreSilhouettes) {
    Game game(GameOptions());
    std::string error;
    ASSERT_TRUE(game.Build(error)) << error;
    std::vector<DrawList> views = PortraitViews(game.GetScene());
    ASSERT_EQ(views.size(), 16u) << "14 kinds and 2 balls";
    views.resize(6);
    ASSERT_TRUE(renderer->SetPictures(views, error)) << error;

    const Color silhouette{1, 0.9f, 0.1f, 1};
    DrawList list;
    list.sky = {0.2f, 0.4f, 0.8f, 1};
    constexpr int kSide = 90;
    const auto portrait = [&](Vec2 centre, int picture, bool locked, Color color) {
        UiRect r = Rect(centre, Vec2(kSide), Shape::Rect, 0, 0, color);
        r.picture = picture;
        r.silhouette = locked;
        list.Add(r);
    };
    const Vec2 kind0{50, 240}, kind5{150, 240}, locked0{50, 100}, unbaked{150, 100};
    portrait(kind0, 0, false, {1, 1, 1, 1});
    portrait(kind5, 5, false, {1, 1, 1, 1});
    portrait(locked0, 0, true, silhouette);
    portrait(unbaked, 7, false, {1, 1, 1, 1});
    Render(list);

    // Offsets from a picture's bottom-left corner, over the whole picture.
    const auto each = [&](Vec2 centre, auto&& visit) {
        const int x0 = static_cast<int>(centre.x) - kSide / 2, y0 = static_cast<int>(centre.y) - kSide / 2;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                visit(x, y, At(x0 + x, y0 + y));
    };
    const auto covered = [&](Vec2 centre) {
        int n = 0;
        each(centre, [&](int, int, Rgba p) { n += !Near(p, list.sky, 8); });
        return n;
    };
    const int area = kSide * kSide;
    for (Vec2 centre : {kind0, kind5, locked0}) {
        EXPECT_GT(covered(centre), area / 8) << "the model shows at " << centre.x << "," << centre.y;
        each(centre, [&](int x, int y, Rgba p) {
            if ((x < 3 || x >= kSide - 3) && (y < 3 || y >= kSide - 3)) {
                EXPECT_TRUE(Near(p, list.sky)) << "the corners are see-through: " << p;
            }
        });
    }
    EXPECT_EQ(covered(unbaked), 0) << "a picture that was not baked draws nothing";

    int differing = 0;
    each(kind0, [&](int x, int y, Rgba p) {
        const Rgba q =
            At(static_cast<int>(kind5.x) - kSide / 2 + x, static_cast<int>(kind5.y) - kSide / 2 + y);
        differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
    });
    EXPECT_GT(differing, area / 10) << "two kinds, two pictures";

    // Locked: the same outline, in the one colour, no eyes or belly; its rim blends with the sky.
    const int outline = covered(kind0), locked = covered(locked0);
    EXPECT_NEAR(locked, outline, outline / 50);
    int solid = 0, detailed = 0;
    each(locked0, [&](int, int, Rgba p) {
        solid += Near(p, silhouette, 8);
        const float t = static_cast<float>(p.r - 51) / (255 - 51);  // from the sky's red to the colour's
        detailed +=
            std::abs(p.g - (102 + t * (230 - 102))) > 10 || std::abs(p.b - (204 + t * (26 - 204))) > 10;
    });
    EXPECT_GT(solid, locked / 2);
    EXPECT_EQ(detailed, 0) << "only the sky and the silhouette's colour, mixed at the rim";

    std::vector<DrawList> tooMany(17);
    EXPECT_FALSE(renderer->SetPictures(tooMany, error));
    EXPECT_EQ(error, "17 pictures to bake, room for 16");
}

// Each picture is drawn when a frame first shows it, or ahead of that one a frame: drawn in the middle
// of a frame, it leaves that frame as it would be with every picture drawn before, at every size down
// to the levels that mix all the pictures.
TEST_F(RenderTest, APictureDrawnWhenFirstShownLooksAsOneDrawnAhead) {
    Game game(GameOptions());
    std::string error;
    ASSERT_TRUE(game.Build(error)) << error;
    DrawList list;
    list.sky = {0.2f, 0.4f, 0.8f, 1};
    // Four columns of four, each picture at four sizes, one above the other.
    for (int picture = 0; picture < 16; ++picture) {
        const Vec2 cell(5 + picture % 4 * 50, 5 + picture / 4 * 80);
        for (const auto& [side, rise] :
             {std::pair{40.0f, 20.0f}, {12.0f, 50.0f}, {3.0f, 62.0f}, {0.7f, 68.0f}}) {
            UiRect r = Rect(cell + Vec2(25, rise), Vec2(side), Shape::Rect, 0, 0, {1, 1, 1, 1});
            r.picture = picture;
            list.Add(r);
        }
    }
    ASSERT_TRUE(renderer->SetPictures(PortraitViews(game.GetScene()), error)) << error;
    Render(list);
    const std::vector<uint8_t> whenShown = pixels;
    ASSERT_TRUE(renderer->SetPictures(PortraitViews(game.GetScene()), error)) << error;
    int ahead = 0;
    while (renderer->DrawPictureAhead(error))
        ++ahead;
    EXPECT_EQ(error, "");
    EXPECT_EQ(ahead, 16);
    Render(list);
    EXPECT_TRUE(whenShown == pixels) << "the same pixels";
    int covered = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            covered += !Near(At(x, y), list.sky, 8);
    EXPECT_GT(covered, 16 * 40 * 40 / 8) << "the pictures show";
}

TEST(Meshes, EveryTriangleIsWoundOutward) {
    // Back faces are culled, so a triangle wound the wrong way is a hole in the model.
    for (int k = 0; k < kPrimitiveCount; ++k) {
        for (int segments : kLevelSegments) {
            const Mesh mesh = BuildPrimitive(static_cast<MeshShape>(k), segments);
            ASSERT_EQ(mesh.indices.size() % 3, 0u);
            const float radius = BoundingRadius(static_cast<MeshShape>(k));
            for (size_t i = 0; i < mesh.indices.size(); i += 3) {
                const MeshVertex& a = mesh.vertices.at(mesh.indices[i]);
                const MeshVertex& b = mesh.vertices.at(mesh.indices[i + 1]);
                const MeshVertex& c = mesh.vertices.at(mesh.indices[i + 2]);
                const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
                EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0)
                    << "primitive " << k << " with " << segments << " segments, triangle " << i / 3;
            }
            for (const MeshVertex& v : mesh.vertices)
                EXPECT_LE(glm::length(v.position), radius + 1e-4f) << k;
        }
    }
}

}  // namespace
}  // namespace mm::test
