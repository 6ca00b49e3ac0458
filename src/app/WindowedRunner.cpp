#include "app/WindowedRunner.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "app/FrameOverlay.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/InputSource.h"
#include "app/PointerTracker.h"
#include "app/Portraits.h"
#include "app/SceneDrawer.h"
#include "app/Signals.h"
#include "render/Renderer.h"
#include "render/Screenshot.h"
#include "render/Window.h"

namespace mm {

namespace {

using Clock = std::chrono::steady_clock;

// WASD and the arrows as the joystick's axes; nothing held, no stick.
std::optional<Vec2> KeyStick() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b] ? 1.0f : 0.0f; };
    const Vec2 axes(held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT),
                    held(SDL_SCANCODE_W, SDL_SCANCODE_UP) - held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));
    if (axes == Vec2(0))
        return std::nullopt;
    return glm::length(axes) > 1 ? glm::normalize(axes) : axes;
}

}  // namespace

bool RunWindowed(Game& game, Window& window, Renderer& renderer, const WindowedRun& run, std::string& error) {
    Scene& scene = game.GetScene();
    Input& input = game.GetServices().input;
    const bool capturing = !run.screenshotPath.empty();
    PointerTracker pointer;
    FrameOverlay overlay;
    overlay.driver = window.Describe();
    DrawList list;
    uint32_t touchFinger = 0;
    bool touching = false;
    bool quit = false;

    // The UI's pictures of monsters and balls, drawn once from their models; without them the UI
    // still shows the shapes under them.
    if (std::string why; !renderer.BakePictures(PortraitViews(scene), why))
        game.GetServices().log.Warning("the UI's portraits could not be drawn: " + why);

    // Window points (origin top-left) to drawable pixels (origin bottom-left).
    const auto toPixels = [&](float x, float y) {
        const Vec2 points = window.WindowSize(), pixels = window.DrawableSize();
        return Vec2(x * pixels.x / points.x, (points.y - y) * pixels.y / points.y);
    };

    auto last = Clock::now();
    auto due = last;
    for (int64_t n = 0; (!run.frames || n < *run.frames) && !quit && !StopRequested(); ++n) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    quit = true;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE)
                        quit = true;
                    if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat)
                        overlay.Toggle();
                    break;
                // Touch arrives as mouse events too; those are left to the finger events below.
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                        pointer.Down(toPixels(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID)
                        pointer.Move(toPixels(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                        pointer.Up(toPixels(e.button.x, e.button.y));
                    break;
                // The first finger down is the pointer until it lifts; other fingers are ignored.
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    const Vec2 points = window.WindowSize();
                    const Vec2 at = toPixels(e.tfinger.x * points.x, e.tfinger.y * points.y);
                    const auto finger = static_cast<uint32_t>(e.tfinger.fingerId);
                    if (e.type == SDL_FINGERDOWN && !touching) {
                        touching = true;
                        touchFinger = finger;
                        pointer.Down(at);
                    } else if (touching && finger == touchFinger) {
                        if (e.type == SDL_FINGERUP) {
                            touching = false;
                            pointer.Up(at);
                        } else {
                            pointer.Move(at);
                        }
                    }
                    break;
                }
                default:
                    break;
            }
        }
        if (quit)
            break;

        const Vec2 size = window.DrawableSize();
        input.SetScreenSize(size);
        if (run.script) {
            run.script->Apply(scene.Time() + kFixedStep, input, scene);
        } else {
            input.SetStick(KeyStick());
            input.SetPointer(pointer.TakeFrame(), pointer.Position());
        }

        const auto now = Clock::now();
        const float elapsed = std::chrono::duration<float>(now - last).count();
        last = now;
        overlay.AddFrame(elapsed);
        game.Step(capturing ? kFixedStep : std::min(elapsed, kLongestStep));

        DrawScene(scene, size, list);
        const Renderer::Stats& stats = renderer.LastStats();
        overlay.Draw({scene.ObjectCount(), stats.meshesDrawn, stats.meshesCulled, stats.drawCalls}, size,
                     list);
        renderer.Draw(list, size);
        const bool lastFrame = run.frames && n + 1 == *run.frames;
        if (capturing && lastFrame) {
            const auto pixels = renderer.ReadPixels(size);
            if (!WritePng(run.screenshotPath, static_cast<int>(size.x), static_cast<int>(size.y), pixels,
                          error))
                return false;
        }
        window.Swap();

        // Vsync paces to the display; this caps a faster display at the rate the game asks for.
        if (!capturing && !lastFrame) {
            due += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / std::max(1, scene.targetFrameRate)));
            if (due < Clock::now())
                due = Clock::now();
            else
                std::this_thread::sleep_until(due);
        }
    }
    return true;
}

}  // namespace mm
