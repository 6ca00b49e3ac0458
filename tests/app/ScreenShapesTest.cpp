// The shipped game's UI on every shape of screen a player may hold: each pop-up whole inside the
// safe area with its title and close control, its texts inside the panel while it grows, and the
// HUD clear of notches. Read from the laid-out rectangles and the font's own measure of each text.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/Bot.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/SceneDrawer.h"
#include "game/SceneNames.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/UiSystem.h"
#include "player/MainCharacterController.h"
#include "render/Font.h"
#include "support/GameProcess.h"

namespace mm::test {
namespace {

struct Shape {
    const char* name;
    Vec2 size;
    Insets insets;  // a notch, a punch hole or rounded corners
};

const Shape kShapes[] = {
    {"9:16 phone", {540, 960}, {}},
    {"9:19.5 phone with a notch", {1080, 2340}, {0, 60, 0, 130}},
    {"9:20 phone", {1080, 2400}, {0, 0, 0, 0}},
    {"3:4 tablet", {1536, 2048}, {}},
    {"16:9 landscape with a notch at the left", {1280, 720}, {90, 40, 0, 0}},
};

Rect Safe(const Shape& s) {
    return {{s.insets.left, s.insets.bottom}, {s.size.x - s.insets.right, s.size.y - s.insets.top}};
}

bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
           inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
}

std::string Show(const Rect& r) {
    std::ostringstream out;
    out << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
    return out.str();
}

std::string PathOf(const GameObject& o) {
    return o.Parent() ? PathOf(*o.Parent()) + "/" + o.name : o.name;
}

// The shipped scene in play, headless, on a screen of the given shape.
struct ShapedGame {
    explicit ShapedGame(const Shape& shape, std::optional<CaptureMode> mode = std::nullopt) {
        Options options;
        options.headless = true;
        options.savePath = (dir.path / "save.db").string();
        options.captureMode = mode;
        game = std::make_unique<Game>(options);
        EXPECT_TRUE(game->Build(error) && game->Begin(error)) << error;
        Input& input = game->GetServices().input;
        input.SetScreenSize(shape.size);
        input.SetSafeInsets(shape.insets);
        game->Step(1.0f / 60);
    }
    Scene& GetScene() { return game->GetScene(); }
    void Layout() { GetScene().GetSystem<UiSystem>()->Layout(); }

    TempFolder dir;
    std::string error;
    std::unique_ptr<Game> game;
};

// Where a text's letters land on screen: its line measured by the font at its drawn size, placed in
// its rectangle as its alignment places it.
Rect DrawnText(const Font& font, const Text& text) {
    const auto& rect = *text.Object().GetBehaviour<RectTransform>();
    const Rect box = rect.ScreenRect();
    const float scale = glm::length(Vec3(text.Object().WorldMatrix()[0]));
    const float size = text.fontSize * scale;
    float width = 0;
    int lines = 0;
    std::istringstream in(text.text);
    for (std::string line; std::getline(in, line); ++lines)
        width = std::max(width, font.Width(line, size));
    const float height = size * std::max(lines, 1);
    const int column = static_cast<int>(text.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(text.alignment) / 3;     // upper, middle, lower
    const float left = column == 0 ? box.min.x : column == 1 ? box.Center().x - width / 2 : box.max.x - width;
    const float bottom = row == 2 ? box.min.y : row == 1 ? box.Center().y - height / 2 : box.max.y - height;
    return {{left, bottom}, {left + width, bottom + height}};
}

void ForEachActive(GameObject& o, const std::function<void(GameObject&)>& visit) {
    if (!o.ActiveInHierarchy())
        return;
    visit(o);
    for (const ObjectRef& c : o.Children())
        if (GameObject* child = c.Get())
            ForEachActive(*child, visit);
}

// Every pop-up on the pop-up canvas, opened as the game opens one (its panel grown from nothing),
// and looked at at each step of its growth. The close control stands out over the panel's corner by
// design; it must be on screen whole.
TEST(ScreenShapes, EveryPopUpFitsTheSafeAreaWithItsTitleCloseAndTextsInside) {
    const Font font(BakedGameFont());
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        ShapedGame g(shape);
        GameObject* popUps = g.GetScene().Find("PopUps");
        ASSERT_NE(popUps, nullptr);
        const Rect safe = Safe(shape);
        int opened = 0;
        for (const ObjectRef& ref : popUps->Children()) {
            GameObject& popUp = *ref.Get();
            if (popUp.ChildCount() < 2)
                continue;
            SCOPED_TRACE(popUp.name);
            popUp.SetActive(true);
            popUp.Child(0)->SetActive(true);
            GameObject& panel = *popUp.Child(1);
            panel.SetActive(true);
            ++opened;
            for (const float grown : {0.1f, 0.3f, 0.6f, 0.85f, 1.0f}) {
                panel.localScale = Vec3(grown, grown, 1);
                g.Layout();
                const Rect card = panel.GetBehaviour<RectTransform>()->ScreenRect();
                EXPECT_TRUE(Inside(card, safe)) << "the panel at " << grown << ": " << Show(card);
                int titles = 0, closes = 0;
                ForEachActive(panel, [&](GameObject& o) {
                    const auto* rect = o.GetBehaviour<RectTransform>();
                    if (!rect)
                        return;
                    if (o.name == "Close" && o.GetBehaviour<Button>()) {
                        ++closes;
                        EXPECT_TRUE(Inside(rect->ScreenRect(), safe))
                            << "the close control at " << grown << ": " << Show(rect->ScreenRect());
                    }
                    if (o.name == "Title")
                        ++titles;
                    if (const auto* text = o.GetBehaviour<Text>(); text && !text->text.empty()) {
                        // The close control stands out over the panel's corner: its label keeps to it.
                        const GameObject* close =
                            o.Parent() && o.Parent()->name == "Close" ? o.Parent() : nullptr;
                        const Rect within = close ? close->GetBehaviour<RectTransform>()->ScreenRect() : card;
                        const Rect letters = DrawnText(font, *text);
                        EXPECT_TRUE(Inside(letters, within, 1))
                            << PathOf(o) << " \"" << text->text << "\" at " << grown << ": " << Show(letters)
                            << " outside " << (close ? "its control " : "its panel ") << Show(within);
                        if (o.name == "Title") {
                            EXPECT_TRUE(Inside(letters, safe)) << "the title at " << grown;
                        }
                    }
                });
                EXPECT_EQ(closes, 1) << "one close control";
                EXPECT_EQ(titles, 1) << "one title";
            }
            popUp.Child(0)->SetActive(false);
            panel.SetActive(false);
            popUp.SetActive(false);
        }
        EXPECT_GE(opened, 4) << "the shop, the new kind, the book and the completion at least";
    }
}

// The HUD keeps its counters, buttons and notices inside the safe area on every shape.
TEST(ScreenShapes, TheHudKeepsClearOfNotchesAndEdges) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        ShapedGame g(shape);
        GameObject* hud = g.GetScene().Find("InGameUI");
        ASSERT_NE(hud, nullptr);
        // Everything the HUD can show, shown at once.
        std::function<void(GameObject&)> showAll = [&](GameObject& o) {
            o.SetActive(true);
            for (const ObjectRef& c : o.Children())
                showAll(*c.Get());
        };
        showAll(*hud);
        g.Layout();
        const Rect safe = Safe(shape);
        ForEachActive(*hud, [&](GameObject& o) {
            const auto* rect = o.GetBehaviour<RectTransform>();
            const bool seen = o.GetBehaviour<Image>() || o.GetBehaviour<Text>();
            if (rect && seen && &o != hud) {
                EXPECT_TRUE(Inside(rect->ScreenRect(), safe))
                    << PathOf(o) << ": " << Show(rect->ScreenRect());
            }
        });
    }
}

// The screen box of everything drawn at and below `o`: the corners of each shape's unit box, made
// as tall as the tallest primitive, as the main camera sees them.
Rect OnScreen(const Scene& scene, const GameObject& o, Vec2 screen) {
    const Camera& camera = *Camera::Main(scene);
    Rect box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    ForEachActive(const_cast<GameObject&>(o), [&](GameObject& part) {
        const auto* mesh = part.GetBehaviour<MeshRenderer>();
        if (!mesh || !mesh->Enabled())
            return;
        const Mat4 world = MeshItemOf(*mesh).world;
        for (float x : {-0.5f, 0.5f})
            for (float y : {-1.0f, 1.0f})
                for (float z : {-0.5f, 0.5f}) {
                    const Vec3 p = camera.WorldToScreenPoint(Vec3(world * Vec4(x, y, z, 1)), screen);
                    box.min = glm::min(box.min, Vec2(p));
                    box.max = glm::max(box.max, Vec2(p));
                }
    });
    return box;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// A monster offered in front of the character, the camera settled in the capture framing: the capture
// button, inside the safe area, covers neither of them.
TEST(ScreenShapes, TheCaptureButtonCoversNeitherTheCharacterNorTheMonster) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        ShapedGame g(shape);
        Scene& scene = g.GetScene();
        GameObject& player = *scene.Find("Player");
        const Vec3 ahead = player.Position() + player.Forward() * 1.5f;
        GameObject& monster = scene.Instantiate(scene.FindTemplate("Monster 0"), ahead,
                                                QuatFromEuler({0, player.EulerAngles().y + 180, 0}));
        g.game->Step(1.0f / 60);
        player.GetBehaviour<MainCharacterController>()->StartTheCapture(monster);
        for (int frame = 0; frame < 60; ++frame)
            g.game->Step(1.0f / 60);
        const GameObject& button = *scene.Find("InGameUI/Buttons/Capture");
        ASSERT_TRUE(button.ActiveInHierarchy());
        const Rect pressed = button.GetBehaviour<RectTransform>()->ScreenRect();
        EXPECT_TRUE(Inside(pressed, Safe(shape))) << Show(pressed);
        const Rect character = OnScreen(scene, player, shape.size);
        const Rect offered = OnScreen(scene, monster, shape.size);
        EXPECT_FALSE(Overlap(pressed, character))
            << "the button " << Show(pressed) << ", the character " << Show(character);
        EXPECT_FALSE(Overlap(pressed, offered))
            << "the button " << Show(pressed) << ", the monster " << Show(offered);
    }
}

// The tutorial's first catch in timing mode, played by the bot: the arrow hovers over the shaking patch
// until the ring comes up, and while the ring runs it stands nowhere over the dial the player reads.
TEST(ScreenShapes, TheTutorialArrowStandsOffTheCaptureRing) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        ShapedGame g(shape, CaptureMode::Timing);
        Scene& scene = g.GetScene();
        const MainCharacterController& character = *MainCharacterController::instance;
        const GameObject& pointer = *character.arrow.Get()->Child(names::kArrowPointer);
        Bot bot;
        auto step = [&] {
            bot.Apply(scene.Time() + kFixedStep, g.game->GetServices().input, scene);
            g.game->Step(kFixedStep);
        };
        bool shownBefore = false;
        for (int frame = 0; frame < 1200 && !character.RingRunning(); ++frame) {
            shownBefore = pointer.ActiveInHierarchy();
            step();
        }
        ASSERT_TRUE(character.RingRunning());
        EXPECT_TRUE(shownBefore) << "the arrow hovers over the patch until the ring is up";
        int ringFrames = 0;
        for (; character.RingRunning() && ringFrames < 600; ++ringFrames) {
            const GameObject* monster = character.currentMonster.Get();
            ASSERT_TRUE(monster);
            const auto corners = monster->Find("Ring/Dial")->GetBehaviour<RectTransform>()->WorldCorners();
            const Camera& camera = *Camera::Main(scene);
            Rect dial{{1e9f, 1e9f}, {-1e9f, -1e9f}};
            for (const Vec3& corner : corners) {
                const Vec2 p(camera.WorldToScreenPoint(corner, shape.size));
                dial.min = glm::min(dial.min, p);
                dial.max = glm::max(dial.max, p);
            }
            if (pointer.ActiveInHierarchy()) {
                const Rect arrow = OnScreen(scene, pointer, shape.size);
                EXPECT_FALSE(Overlap(arrow, dial)) << "frame " << ringFrames << " of the ring: the arrow "
                                                   << Show(arrow) << ", the dial " << Show(dial);
            }
            step();
        }
        EXPECT_GT(ringFrames, 2);
    }
}

}  // namespace
}  // namespace mm::test
