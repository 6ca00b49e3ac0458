// [SECTION] layout
// [SECTION] values held in range
// [SECTION] joystick and buttons
#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/FloatingJoystick.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Slider.h"
#include "platform/UiSystem.h"
#include "platform/VerticalLayout.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

// Counts the presses that reach it by name.
class Target : public BehaviourOf<Target> {
public:
    // Raised once per Hit, so a test can tell one press from none or from a double call.
    int hits = 0;
    int added = 0;
    static void Describe(TypeBuilder<Target>& b) {
        // The strings given here are what OperationBinding::Bind looks operations up by in these
        // tests; a name left out, such as "Missing", leads to a warning when the button is
        // clicked.
        b.Name("Target").Operation("Hit", &Target::Hit).Operation("Add", &Target::Add);
    }
    void Hit() { ++hits; }
    void Add(int n) { added += n; }
};

// A 540 x 960 screen under a canvas made for it, so canvas units are pixels unless a test says otherwise.
struct UiWorld : TestWorld {
    // The screen size and the reference resolution are equal, so the canvas scale is 1; a test
    // that changes either one has to multiply its expected sizes and offsets by the new scale.
    UiWorld() {
        ui = &scene.AddSystem<UiSystem>(Stage::Input);
        services.input.SetScreenSize({540, 960});
        canvas = &scene.CreateObject("Canvas");
        Canvas& c = canvas->AddBehaviour<Canvas>();
        c.referenceResolution = {540, 960};
    }
    // Adds an element under the given parent, or under the canvas when parent is null. With equal
    // anchors the size is the element's own size; with anchors apart it is added to the span
    // between them, so {0, 0} fills that span and a negative value insets it. The pivot is left at
    // its default, so a test that needs another sets it on the returned reference before the next
    // layout.
    RectTransform& Element(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                           Vec2 size, Vec2 position = {0, 0}) {
        GameObject& o = scene.CreateObject(name, parent ? parent : canvas);
        auto& r = o.AddBehaviour<RectTransform>();
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.sizeDelta = size;
        r.anchoredPosition = position;
        return r;
    }
    // One frame with the pointer as given.
    void Frame(bool down, Vec2 at) {
        // The pointer is set before the step so that this same frame sees it. A press or a release
        // is a change between two frames, so a full click takes one Frame with down true and one
        // with down false.
        services.input.SetPointer(down, at);
        Step();
    }

    UiSystem* ui;
    GameObject* canvas;
};

// Compares each axis by itself, so a failure shows which one is off. The default tolerance absorbs
// float rounding; tests whose expected numbers are rounded by hand pass a wider one.
void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// Looks for the text anywhere within a line, and counts warnings alone, so the same words logged
// at another level do not match.
bool Warned(const Log& log, std::string_view part) {
    for (const auto& l : log.Lines())
        if (l.level == Log::Level::Warning && l.text.find(part) != std::string::npos)
            return true;
    return false;
}

// [SECTION] layout

TEST(UiLayout, AnchorsAndReferenceResolutionPlaceElementsInPixels) {
    UiWorld w;
    w.canvas->GetBehaviour<Canvas>()->referenceResolution = {1080, 1920};  // half scale on this screen
    auto& corner = w.Element("corner", nullptr, {1, 1}, {1, 1}, {200, 100}, {-20, -20});
    // With the pivot in the top-right corner, the offset of -20 units is measured to that corner:
    // 540 - 20 * 0.5 = 530. A centred pivot would put the element's middle there and push its edge
    // off the screen.
    corner.pivot = {1, 1};
    // The width is the 540 px between the anchors less 40 units at half scale: 540 - 20 = 520,
    // from 10 to 530. The height has no span to add to, so it is 80 * 0.5 = 40 px around a centre
    // 30 px up.
    auto& bar = w.Element("bar", nullptr, {0, 0}, {1, 0}, {-40, 80}, {0, 60});
    w.scene.Load();
    w.Step();
    const Rect c = corner.ScreenRect();
    ExpectNear(c.max, {530, 950}, "top-right corner, 10 px in");
    ExpectNear(c.min, {430, 900}, "200 x 100 units at half scale");
    const Rect b = bar.ScreenRect();
    ExpectNear(b.min, {10, 10}, "bar stretched across the bottom, 20 units in from each side");
    ExpectNear(b.max, {530, 50}, "bar 80 units tall, its centre 60 units up");

    // The screen now equals the reference, so the scale goes from 0.5 to 1 and the same offset of
    // 20 units becomes 20 px: 1080 - 20 = 1060. The Step is needed for the layout to take up the
    // new size.
    w.services.input.SetScreenSize({1080, 1920});
    w.Step();
    ExpectNear(corner.ScreenRect().max, {1060, 1900}, "a larger screen keeps the corner in place");
}

TEST(UiLayout, ASafeAreaCanvasKeepsInsideTheInsetsAndAShrinkingOneFitsItsReferenceWhole) {
    // A 540 x 960 reference: a centred 540 x 960 card and a 100 x 100 box in the top-left corner.
    struct Case {
        const char* what;
        Vec2 screen;
        // In the order left, bottom, right, top: {90, 40, 0, 0} leaves x from 90 to 1280 and y
        // from 40 to 720.
        Insets insets;
        bool safeArea, shrink;
        Rect card, corner;
    };
    // Shrink takes the smaller of the two axis scales: 1190 / 540 = 2.204 and 680 / 960 = 0.708
    // give 0.708, so the card is 382.5 px wide. The blended mode gives their geometric mean: 1080
    // / 540 = 2 and 2400 / 960 = 2.5 give 2.236, so the 100-unit box is 223.6 px and the card
    // spills over the narrower axis.
    const Case cases[] = {
        {"the reference screen", {540, 960}, {}, true, true, {{0, 0}, {540, 960}}, {{0, 860}, {100, 960}}},
        {"insets unused",
         {540, 960},
         {10, 20, 30, 40},
         false,
         false,
         {{0, 0}, {540, 960}},
         {{0, 860}, {100, 960}}},
        {"a notch at the top blends the scale",
         {540, 960},
         {0, 0, 0, 60},
         true,
         false,
         {{8.6f, -14.8f}, {531.4f, 914.8f}},
         {{0, 803.2f}, {96.8f, 900}}},
        {"a tall phone blends the scale",
         {1080, 2400},
         {},
         false,
         false,
         {{-63.7f, 126.7f}, {1143.7f, 2273.3f}},
         {{0, 2176.4f}, {223.6f, 2400}}},
        {"a tall phone shrinks to its width",
         {1080, 2400},
         {},
         false,
         true,
         {{0, 240}, {1080, 2160}},
         {{0, 2200}, {200, 2400}}},
        {"landscape with a notch shrinks to its height",
         {1280, 720},
         {90, 40, 0, 0},
         true,
         true,
         {{493.8f, 40}, {876.2f, 720}},
         {{90, 649.2f}, {160.8f, 720}}},
    };
    for (const Case& c : cases) {
        UiWorld w;
        Canvas& canvas = *w.canvas->GetBehaviour<Canvas>();
        canvas.safeArea = c.safeArea;
        canvas.screenMatchMode = c.shrink ? ScreenMatchMode::Shrink : ScreenMatchMode::MatchWidthOrHeight;
        // Being as large as the reference, the card shows whether the whole reference fits, and
        // its centre shows the middle of the area in use. The corner box shows where that area
        // begins and gives the scale by its size.
        auto& card = w.Element("card", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {540, 960});
        auto& corner = w.Element("corner", nullptr, {0, 1}, {0, 1}, {100, 100});
        corner.pivot = {0, 1};
        w.services.input.SetScreenSize(c.screen);
        w.services.input.SetSafeInsets(c.insets);
        w.scene.Load();
        w.Step();
        // The expected values are written to one decimal, so the tolerance is wider than the
        // default.
        ExpectNear(card.ScreenRect().min, c.card.min, c.what, 0.2f);
        ExpectNear(card.ScreenRect().max, c.card.max, c.what, 0.2f);
        ExpectNear(corner.ScreenRect().min, c.corner.min, c.what, 0.2f);
        ExpectNear(corner.ScreenRect().max, c.corner.max, c.what, 0.2f);
    }
}

TEST(UiLayout, AMovedTransformKeepsItsPlace) {
    // A tween or SetPosition moves the transform; the next layout takes the move into the rect.
    UiWorld w;
    auto& r = w.Element("picture", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50});
    w.scene.Load();
    // This first layout puts the element at its anchor, which gives the later SetPosition a known
    // place to move away from.
    w.Step();
    ExpectNear(Vec2(r.Object().Position()), {270, 480}, "centred");
    r.Object().SetPosition({100, 200, 0});
    w.Step();
    ExpectNear(Vec2(r.Object().Position()), {100, 200}, "kept where it was moved");
    // The anchor is at the screen's centre, so the offset is 100 - 270 = -170 and 200 - 480 =
    // -280. Were it not stored, the next layout would pull the element back to the centre.
    ExpectNear(r.anchoredPosition, {-170, -280}, "the move is the rect's offset now");
}

TEST(UiLayout, AWorldCanvasStaysWhereItIsAndItsElementsFollowIt) {
    // The gained picture: a world canvas cloned over the player, its picture flown by its world position.
    UiWorld w;
    GameObject& root = w.scene.CreateTemplate("Gained");
    Canvas& c = root.AddBehaviour<Canvas>();
    c.renderMode = RenderMode::World;
    c.size = {2, 2};
    GameObject& picture = w.scene.CreateObject("Picture", &root);
    auto& r = picture.AddBehaviour<RectTransform>();
    // Anchor and pivot are both the upper right corner, so the picture's position is that very
    // corner. The canvas is 2 x 2 around its own position, which puts the corner at (3 + 1, 4 + 1)
    // = (4, 5) for the clone.
    r.anchorMin = r.anchorMax = {1, 1};
    r.sizeDelta = {1, 1};
    r.pivot = {1, 1};
    w.scene.Load();
    GameObject& clone = w.scene.Instantiate(w.scene.FindTemplate("Gained"), {3, 4, 5}, Quat{1, 0, 0, 0});
    w.Step();
    EXPECT_EQ(clone.Position(), Vec3(3, 4, 5));
    EXPECT_EQ(clone.Child(0)->Position(), Vec3(4, 5, 5)) << "pinned to the canvas's upper right corner";
    // Both moves are made before the next step, so the layout has to tell them apart. The picture
    // went (6, 15) from its corner at (4, 5); the canvas then takes that corner to (1, 5), and 1 +
    // 6 = 7, 5 + 15 = 20.
    clone.Child(0)->SetPosition({10, 20, 5});
    clone.SetPosition({0, 4, 5});  // follows the player
    w.Step();
    EXPECT_EQ(clone.Child(0)->Position(), Vec3(7, 20, 5))
        << "the flight's move is kept, relative to the canvas";
}

// A panel with four rows under a VerticalLayout, loaded but not yet stepped, so a test can reorder
// or hide rows before the first layout. The panel spans x from 170 to 370 and y from 280 to 680.
struct Column {
    UiWorld w;
    // Kept in the order of creation, which is not the sibling order once a test moves a row; an
    // index here always means the same row.
    std::vector<RectTransform*> rows;
    Column() {
        auto& panel = w.Element("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 400});
        auto& layout = panel.Object().AddBehaviour<VerticalLayout>();
        layout.spacing = 10;
        layout.paddingTop = 5;
        for (int i = 0; i < 4; ++i)
            rows.push_back(&w.Element("row" + std::to_string(i), &panel.Object(), {}, {}, {180, 50}));
        w.scene.Load();
    }
    // Row tops in screen pixels, in the order given.
    std::vector<float> Tops() {
        // Steps first, so changes made since the last call are laid out before the tops are read.
        // Hidden rows keep their entry, which holds the indices in line with rows, but their value
        // says nothing about the layout.
        w.Step();
        std::vector<float> tops;
        for (auto* r : rows)
            tops.push_back(r->ScreenRect().max.y);
        return tops;
    }
};

TEST(UiLayout, VerticalLayoutFollowsSiblingOrderAndSkipsHiddenRows) {
    // The panel's top is at 480 + 200 = 680; rows are 50 tall with 10 between them, 5 below the top.
    struct Case {
        const char* what;
        // Applied one after another, so each index refers to the order the earlier moves left. In
        // the case {2, 0}, {0, 1} the first gives 2, 0, 1, 3, and the second finds row 0 at index
        // 1 already.
        std::vector<std::pair<int, int>> moves;  // row, new sibling index
        std::vector<int> hidden;
        std::vector<float> tops;  // of rows 0..3; hidden rows are not checked (NaN)
    };
    // Marks a top that is not to be compared. It has to be tested with std::isnan, since NaN is
    // unequal even to itself.
    const float none = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"scene order", {}, {}, {675, 615, 555, 495}},
        {"last row moved first", {{3, 0}}, {}, {615, 555, 495, 675}},
        {"hidden row takes no space", {}, {1}, {675, none, 615, 555}},
        {"sorted with a hidden row", {{2, 0}, {0, 1}}, {3}, {615, 555, 675, none}},
        {"all but one hidden", {}, {0, 1, 2}, {none, none, none, 675}},
    };
    for (const Case& c : cases) {
        Column col;
        for (auto [row, index] : c.moves)
            col.rows[row]->Object().SetSiblingIndex(index);
        for (int row : c.hidden)
            col.rows[row]->Object().SetActive(false);
        const auto tops = col.Tops();
        for (int i = 0; i < 4; ++i)
            if (!std::isnan(c.tops[i])) {
                EXPECT_NEAR(tops[i], c.tops[i], 1e-3f) << c.what << ", row " << i;
            }
    }
}

TEST(UiLayout, ShownAgainARowTakesItsPlaceBack) {
    Column col;
    col.rows[0]->Object().SetActive(false);
    // Laying out while row 0 is hidden lets row 1 move up to the first place, so the checks below
    // show that it really moves down again.
    EXPECT_NEAR(col.Tops()[1], 675, 1e-3f);
    col.rows[0]->Object().SetActive(true);
    const auto tops = col.Tops();
    EXPECT_NEAR(tops[0], 675, 1e-3f);
    EXPECT_NEAR(tops[1], 615, 1e-3f);
}

// [SECTION] values held in range

TEST(UiLayout, AWrappingColumnGoesOnToTheRightOfItsFirstColumn) {
    // The panel is 200 x 400 from (170, 280): rows 50 tall fit six to a column (5 above, 10
    // between); the seventh and later start again at the top, a row's width and a spacing further right.
    Column col;
    GameObject& panel = *col.w.scene.Find("Canvas/panel");
    // Six rows need 5 + 6 * 50 + 5 * 10 = 355 of the panel's 400 units; a seventh would need 415,
    // so it opens the next column.
    panel.GetBehaviour<VerticalLayout>()->wrap = true;
    for (int i = 4; i < 8; ++i)
        col.rows.push_back(&col.w.Element("row" + std::to_string(i), &panel, {}, {}, {180, 50}));
    // Narrower than the panel's 200, so the step from one column to the next, 140 + 10 = 150, can
    // be told from the panel's own width.
    for (RectTransform* r : col.rows)
        r->sizeDelta.x = 140;
    col.w.Step();
    for (int i = 0; i < 8; ++i) {
        const Rect at = col.rows[i]->ScreenRect();
        // Integer division gives the column and the remainder the place in it: row 7 is at 7 / 6 =
        // 1 and 7 % 6 = 1, so its left edge is 320 and its top 615.
        EXPECT_NEAR(at.max.y, 675 - 60 * (i % 6), 1e-3f) << "row " << i;
        EXPECT_NEAR(at.min.x, 170 + 150 * (i / 6), 1e-3f) << "row " << i;
    }
    col.rows[2]->Object().SetActive(false);
    col.rows[3]->Object().SetActive(false);
    col.w.Step();
    EXPECT_NEAR(col.rows[7]->ScreenRect().min.x, 170, 1e-3f) << "hidden rows make room in the first column";
    // With rows 2 and 3 hidden, row 7 is the sixth visible one: 675 - 5 * 60 = 375.
    EXPECT_NEAR(col.rows[7]->ScreenRect().max.y, 375, 1e-3f);
}

TEST(UiValues, FillAndSliderValuesStayInTheirRange) {
    UiWorld w;
    Image& image = w.Element("ring", nullptr, {}, {}, {10, 10}).Object().AddBehaviour<Image>();
    auto& sliderRect = w.Element("slider", nullptr, {}, {}, {200, 20});
    auto& fill = w.Element("fill", &sliderRect.Object(), {0, 0}, {1, 1}, {0, 0});
    Slider& slider = sliderRect.Object().AddBehaviour<Slider>();
    // A range that does not start at zero keeps the value and its normalized form apart: 3 becomes
    // (3 - 2) / (6 - 2) = 0.25.
    slider.minValue = 2;
    slider.maxValue = 6;
    slider.fillRect = fill.Object();
    w.scene.Load();
    struct Case {
        float set, fill, slider;
    };
    // The image and the slider are shared by the cases, so each case also has to replace what the
    // one before it left.
    for (Case c :
         {Case{0.4f, 0.4f, 2}, {1.5f, 1, 6}, {-0.2f, 0, 2}, {1, 1, 4}, {0, 0, 7}, {0.25f, 0.25f, 3}}) {
        image.SetFillAmount(c.set);
        slider.SetValue(c.slider);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.fill) << "fill set to " << c.set;
        EXPECT_FLOAT_EQ(slider.Value(), glm::clamp(c.slider, 2.0f, 6.0f)) << "slider set to " << c.slider;
        // No step runs between SetValue and this check, so the slider has to move the fill's right
        // anchor within the call itself.
        EXPECT_FLOAT_EQ(fill.anchorMax.x, slider.NormalizedValue()) << "the fill bar follows the value";
    }
    // NaN fails every ordering comparison, so a clamp built on comparisons can let it through; the
    // range needs this case checked apart from the numbers above.
    slider.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider.Value(), 2) << "a value that is no number falls to the bottom of the range";
}

// [SECTION] joystick and buttons

struct StickWorld : UiWorld {
    StickWorld() {
        // The joystick covers the lower half of the screen; a button sits over part of it.
        auto& area = Element("Joystick", nullptr, {0, 0}, {1, 0.5f}, {0, 0});
        // Fully transparent, yet the area still takes touches; the tests press on it where nothing
        // is drawn.
        area.Object().AddBehaviour<Image>().color.a = 0;
        stick = &area.Object().AddBehaviour<FloatingJoystick>();
        stick->radius = 100;
        auto& base = Element("Base", &area.Object(), {}, {}, {200, 200});
        auto& knob = Element("Handle", &base.Object(), {}, {}, {80, 80});
        stick->background = base.Object();
        stick->handle = knob.Object();
        auto& press = Element("Capture", nullptr, {0.5f, 0}, {0.5f, 0}, {100, 100}, {0, 100});
        press.Object().AddBehaviour<Image>();
        button = &press.Object().AddBehaviour<Button>();
        target = &scene.CreateObject("Player").AddBehaviour<Target>();
        button->onClick.push_back(OperationBinding::Bind(target->Object(), TypeOf<Target>(), "Hit"));
        scene.Load();
        // Lays the elements out with no press yet, so the first Frame of a test finds them in
        // place and counts as the start of a touch.
        Step();
    }
    FloatingJoystick* stick;
    Button* button;
    Target* target;
};

TEST(Joystick, AxesFollowTheDragFromWhereTheTouchBegan) {
    struct Case {
        const char* what;
        Vec2 press, drag, axes;
    };
    // The axes are the drag divided by the radius of 100, cut to length 1: (-40, -30) gives (-0.4,
    // -0.3), while (300, 300) is too long and becomes 0.7071 on each axis. Two of the drags end
    // outside the joystick's area, since a touch that began inside is followed wherever it goes.
    const Case cases[] = {
        {"inside the radius", {100, 300}, {150, 300}, {0.5f, 0}},
        {"inside, down and left", {100, 300}, {60, 270}, {-0.4f, -0.3f}},
        {"beyond the radius, held to the circle", {100, 300}, {100, 700}, {0, 1}},
        {"diagonal beyond the radius", {400, 200}, {700, 500}, {0.70710678f, 0.70710678f}},
        {"not moved", {400, 200}, {400, 200}, {0, 0}},
    };
    for (const Case& c : cases) {
        StickWorld w;
        w.Frame(true, c.press);
        EXPECT_TRUE(w.stick->Touched()) << c.what;
        ExpectNear(Vec2(w.stick->background->Position()), c.press,
                   std::string(c.what) + ": base at the touch");
        w.Frame(true, c.drag);
        ExpectNear(w.stick->Direction(), c.axes, c.what);
        // The base stays where the touch began, so the handle stops at the circle however far the
        // finger goes: a drag to (100, 700) leaves it at (100, 400).
        ExpectNear(Vec2(w.stick->handle->Position()), c.press + c.axes * 100.0f,
                   std::string(c.what) + ": handle");
        w.Frame(false, c.drag);
        ExpectNear(w.stick->Direction(), {0, 0}, std::string(c.what) + ": released");
        EXPECT_FALSE(w.stick->background->ActiveSelf()) << c.what << ": the base hides on release";
        EXPECT_EQ(w.target->hits, 0) << c.what;
    }
}

TEST(Joystick, ATouchOutsideItsAreaDoesNotMoveIt) {
    StickWorld w;
    // The area ends at y = 480, so a press at 800 begins above it.
    w.Frame(true, {270, 800});
    w.Frame(true, {370, 800});
    EXPECT_FALSE(w.stick->Touched());
    ExpectNear(w.stick->Direction(), {0, 0}, "upper half");
}

TEST(Joystick, SwitchedOffInMidTouchItLetsGo) {
    StickWorld w;
    w.Frame(true, {100, 300});
    w.Frame(true, {150, 300});
    w.stick->Object().SetActive(false);
    // Checked without a step in between: switching the object off has to clear the axes at once,
    // or a player would keep walking on the last direction.
    ExpectNear(w.stick->Direction(), {0, 0}, "off");
    // The pointer stays down while the joystick is off and when it comes back, so no new press
    // begins and the held one must not count.
    w.Frame(true, {200, 300});
    w.stick->Object().SetActive(true);
    w.Frame(true, {250, 300});
    ExpectNear(w.stick->Direction(), {0, 0}, "the old touch is not taken up again");
    EXPECT_FALSE(w.stick->background->ActiveSelf());
    // The release is what lets the next frame with the pointer down count as a new touch.
    w.Frame(false, {250, 300});
    w.Frame(true, {100, 300});
    w.Frame(true, {100, 350});
    ExpectNear(w.stick->Direction(), {0, 0.5f}, "a new touch works");
}

TEST(Joystick, AHeldStickDrivesTheAxesDirectly) {
    StickWorld w;
    w.services.input.SetStick(Vec2{0.6f, 0.8f});
    // The pointer is up in this frame, so both the direction and the held state below come from
    // the stick alone.
    w.Frame(false, {0, 0});
    ExpectNear(w.stick->Direction(), {0.6f, 0.8f}, "stick");
    EXPECT_TRUE(w.services.input.PointerHeld());
    // No frame follows this or the next SetStick, so Direction has to read the input when asked
    // rather than a value stored at the last step. The length of (1, 1) is 1.414, so each axis is
    // cut to 0.7071.
    w.services.input.SetStick(Vec2{1, 1});
    ExpectNear(w.stick->Direction(), {0.70710678f, 0.70710678f}, "held to the circle");
    w.services.input.SetStick(std::nullopt);
    ExpectNear(w.stick->Direction(), {0, 0}, "let go");
}

TEST(Joystick, APressOnAButtonOverItGoesToTheButtonOnly) {
    StickWorld w;
    w.Frame(true, {270, 100});
    EXPECT_TRUE(w.button->pressed);
    w.Frame(true, {300, 120});  // drags a little, still on the button
    EXPECT_FALSE(w.stick->Touched());
    ExpectNear(w.stick->Direction(), {0, 0}, "the joystick never saw the press");
    EXPECT_EQ(w.target->hits, 0) << "a button acts on release";
    w.Frame(false, {300, 120});
    EXPECT_EQ(w.target->hits, 1);
    EXPECT_FALSE(w.button->pressed);
}

TEST(Joystick, AButtonPressReleasedElsewhereIsTakenBack) {
    StickWorld w;
    w.Frame(true, {270, 100});
    // This point is off the button but inside the joystick's area, so it tests both that the click
    // is dropped and that the joystick does not take over a press begun elsewhere.
    w.Frame(true, {270, 400});
    w.Frame(false, {270, 400});
    EXPECT_EQ(w.target->hits, 0);
    EXPECT_FALSE(w.stick->Touched()) << "nor does the press pass to the joystick when it leaves the button";
}

TEST(Buttons, ScriptedAndPointerPressesActTheSame) {
    StickWorld pointer;
    pointer.Frame(true, {270, 100});
    pointer.Frame(false, {270, 100});

    StickWorld scripted;
    std::string error;
    auto script = InputScript::Parse("0.0 button Canvas/Capture\n", "test", error);
    // An assertion rather than an expectation, because the script is dereferenced on the next
    // line.
    ASSERT_TRUE(script) << error;
    // The entry is timed at 0.0, so it is already due at the scene's current time. It names the
    // button by its path and needs no pointer position.
    script->Apply(scripted.scene.Time(), scripted.services.input, scripted.scene);
    scripted.Step();

    EXPECT_EQ(pointer.target->hits, 1);
    EXPECT_EQ(scripted.target->hits, 1);
}

TEST(Buttons, CallsNameTheirOperationTypeAndArgument) {
    struct Case {
        const char* what;
        const BehaviourType& type;
        const char* operation;
        int argument;
        bool interactable;
        int hits, added;
        // A warning is expected when the call cannot be resolved. A button that is not
        // interactable makes no call, so it stays silent.
        bool warns;
    };
    const Case cases[] = {
        {"operation by type", TypeOf<Target>(), "Hit", 0, true, 1, 0, false},
        {"operation with an argument", TypeOf<Target>(), "Add", 5, true, 0, 5, false},
        {"unknown operation", TypeOf<Target>(), "Missing", 0, true, 0, 0, true},
        {"type not on the object", TypeOf<Button>(), "Hit", 0, true, 0, 0, true},
        {"not interactable", TypeOf<Target>(), "Hit", 0, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        StickWorld w;
        // Replaces the binding to Hit made by StickWorld; adding to it would raise hits in the
        // cases that expect none.
        w.button->onClick = {OperationBinding::Bind(w.target->Object(), c.type, c.operation, c.argument)};
        w.button->interactable = c.interactable;
        // Click goes straight to the button without a pointer or a step, but still has to respect
        // interactable.
        UiSystem::Click(w.button->Object());
        EXPECT_EQ(w.target->hits, c.hits) << c.what;
        EXPECT_EQ(w.target->added, c.added) << c.what;
        EXPECT_EQ(Warned(w.services.log, "button Capture"), c.warns) << c.what;
    }
}

TEST(Buttons, AHiddenButtonTakesNoPress) {
    StickWorld w;
    w.button->Object().SetActive(false);
    w.Frame(true, {270, 100});
    EXPECT_TRUE(w.stick->Touched()) << "the joystick below gets it";
    w.Frame(false, {270, 100});
    // A direct Click skips the search for what lies under the pointer, so this checks that the
    // button itself refuses while hidden.
    UiSystem::Click(w.button->Object());
    EXPECT_EQ(w.target->hits, 0);
}

TEST(Buttons, ACloneCallsIntoItsOwnCopy) {
    // A button inside a template that names an object of the template names the clone's object.
    UiWorld w;
    GameObject& root = w.scene.CreateTemplate("Panel");
    Target& t = root.AddBehaviour<Target>();
    Button& b = w.scene.CreateObject("Close", &root).AddBehaviour<Button>();
    // Bound to the template's root, which is the object that Instantiate has to swap for the
    // clone's root. If the binding were copied as it is, the click below would raise the
    // template's count instead.
    b.onClick.push_back(OperationBinding::Bind(root, TypeOf<Target>(), "Hit"));
    w.scene.Load();
    GameObject& clone = w.scene.Instantiate(w.scene.FindTemplate("Panel"));
    // The button has no rect or image, which is enough here because Click does not depend on where
    // it lies on the screen.
    UiSystem::Click(*clone.Child(0));
    EXPECT_EQ(clone.GetBehaviour<Target>()->hits, 1);
    EXPECT_EQ(t.hits, 0);
}

}  // namespace
}  // namespace mm::test
