#include "app/WindowedFrame.h"

#include <SDL.h>

#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/InputSource.h"
#include "app/Portraits.h"
#include "app/SceneDrawer.h"
#include "app/Signals.h"
#include "render/Renderer.h"
#include "render/Screenshot.h"
#include "render/Window.h"

namespace mm {

namespace {

// WASD and the arrows as the joystick's axes; nothing held, no stick.
std::optional<Vec2> KeyStick() {
    // SDL owns this array and updates it as events are pumped, so TakeEvents has to run earlier in
    // the frame.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b] ? 1.0f : 0.0f; };
    // Opposite keys cancel out: A and D together give 0, which also counts as no stick.
    const Vec2 axes(held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT),
                    held(SDL_SCANCODE_W, SDL_SCANCODE_UP) - held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));
    if (axes == Vec2(0))
        return std::nullopt;
    // W and D give (1, 1), of length 1.41, cut to about (0.71, 0.71) so that a diagonal pushes no
    // harder than a straight direction.
    return glm::length(axes) > 1 ? glm::normalize(axes) : axes;
}

}  // namespace

WindowedFrame::WindowedFrame(Game& g, Window& w, Renderer& r, const WindowedRun& settings)
    : game(g), window(w), renderer(r), run(settings) {
    overlay.driver = window.Describe();
    // The UI's pictures of monsters and balls, each drawn from its model when first shown or after
    // the first frame; without them the UI still shows the shapes under them.
    if (std::string why; !renderer.SetPictures(PortraitViews(game.GetScene()), why))
        game.GetServices().log.Warning("the UI's portraits could not be drawn: " + why);
}

// Window points (origin top-left) to drawable pixels (origin bottom-left).
Vec2 WindowedFrame::ToPixels(float x, float y) const {
    const Vec2 points = window.WindowSize(), pixels = window.DrawableSize();
    // In an 800 by 600 window with 1600 by 1200 pixels, the point (100, 50) becomes (200, 1100).
    return Vec2(x * pixels.x / points.x, (points.y - y) * pixels.y / points.y);
}

void WindowedFrame::TakeEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                TakeWindowEvent(e.window);
                break;
            // Both steps into the background set the same bit. Each reason has its own bit, so
            // coming back from one does not cancel another.
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                awayBecause |= kBackground;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                awayBecause &= ~kBackground;
                break;
            case SDL_KEYDOWN:
#ifndef __EMSCRIPTEN__  // in a browser tab Esc belongs to the browser
                if (e.key.keysym.sym == SDLK_ESCAPE)
                    quit = true;
#endif
                // Key repeats are left out, or holding F3 would keep flipping the overlay.
                if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat)
                    overlay.Toggle();
                break;
            // Touch arrives as mouse events too; those are left to the finger events below.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    pointer.Down(ToPixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    pointer.Move(ToPixels(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    pointer.Up(ToPixels(e.button.x, e.button.y));
                break;
            // The first finger down is the pointer until it lifts; other fingers are ignored.
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const Vec2 points = window.WindowSize();
                // SDL gives finger positions as fractions of the window from 0 to 1, so they are
                // scaled to points before the turn into pixels.
                const Vec2 at = ToPixels(e.tfinger.x * points.x, e.tfinger.y * points.y);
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
}

void WindowedFrame::TakeWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            awayBecause |= kMinimised;
            break;
        // A minimised window can come back either way, so both clear the bit.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            awayBecause &= ~kMinimised;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            awayBecause |= kHidden;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            awayBecause &= ~kHidden;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hadFocus = true;
            awayBecause &= ~kUnfocused;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (hadFocus)
                awayBecause |= kUnfocused;
            break;
        default:
            break;
    }
}

bool WindowedFrame::Next(std::string& error) {
    const bool capturing = !run.screenshotPath.empty();
    if (capturing && !LastWasFinal() && (quit || StopRequested()))
        return Interrupted(error);
    if (LastWasFinal() || quit || StopRequested())
        return false;
    TakeEvents();
    if (quit)
        return capturing ? Interrupted(error) : false;
    // Put away, nothing is stepped or drawn; the clock restarts on return, so no time jumps.
    game.PutAway(awayBecause != 0 || scriptAway > 0);
    scriptQuiet = scriptQuiet && game.GetServices().sound->Sounding();
    if (game.IsPutAway() || scriptQuiet) {
        if (scriptAway > 0)
            --scriptAway;
#ifndef __EMSCRIPTEN__  // a hidden page gets no animation frames anyway
        SDL_Delay(static_cast<Uint32>(1000 * kFixedStep));
#endif
        last = Clock::now();
        return true;
    }

    Scene& scene = game.GetScene();
    Input& input = game.GetServices().input;
    const Vec2 size = window.DrawableSize();
    input.SetScreenSize(size);
    input.SetSafeInsets(window.SafeInsets());
    if (run.script) {
        run.script->Apply(scene.UnpausedTime() + kFixedStep, input, scene);
        if ((scriptAway = run.script->TakeAway()) > 0)
            return true;
        if ((scriptQuiet = run.script->TakeQuiet()))
            return true;
    } else {
        input.SetStick(KeyStick());
        const PointerTracker::Frame frame = pointer.TakeFrame();
        input.SetPointer(frame.down, frame.position);
    }

    const auto now = Clock::now();
    const float elapsed = std::chrono::duration<float>(now - last).count();
    last = now;
    overlay.AddFrame(elapsed);
    game.Step(capturing || run.fixedStep ? kFixedStep : std::min(elapsed, kLongestStep));

    Draw(size);
    ++count;
    if (capturing && LastWasFinal() && !Capture(size, error))
        return false;
    window.Swap();
    // What can wait comes after the first frame, not in it: a browser shows a frame only once this
    // returns. The pictures not drawn yet, one a frame, then the sound.
    if (count > 1) {
        std::string why;
        if (renderer.DrawPictureAhead(why)) {
            if (!why.empty())
                game.GetServices().log.Warning("the UI's portraits could not be drawn: " + why);
        } else if (!capturing) {
            game.SoundAhead();
        }
    }
    return true;
}

void WindowedFrame::Draw(Vec2 size) {
    Scene& scene = game.GetScene();
    DrawScene(scene, size, list);
    // These figures come from the previous draw: the overlay has to be in the list before this
    // frame is rendered.
    const Renderer::Stats& stats = renderer.LastStats();
    overlay.Draw({scene.ObjectCount(), stats.meshesDrawn, stats.meshesCulled, stats.drawCalls}, size, list);
    renderer.Draw(list, size);
}

bool WindowedFrame::Capture(Vec2 size, std::string& error) {
    const auto pixels = renderer.ReadPixels(size);
    return WritePng(run.screenshotPath, static_cast<int>(size.x), static_cast<int>(size.y), pixels, error);
}

bool WindowedFrame::Interrupted(std::string& error) {
    const std::string stopped =
        "stopped at frame " + std::to_string(count) + " of " + std::to_string(run.frames.value_or(0));
    // Nothing has been drawn yet, so there is no frame to save.
    if (count == 0) {
        error = stopped + ": no screenshot written";
        return false;
    }
    // The frame last drawn, drawn again: the game has not moved since.
    const Vec2 size = window.DrawableSize();
    // Drawn afresh because the swap may have discarded the last picture.
    Draw(size);
    // The stop is reported as an error even when the picture is saved; if saving fails, the
    // message from Capture stands instead.
    if (Capture(size, error))
        error = stopped + ": wrote that frame to " + run.screenshotPath + " instead";
    return false;
}

}  // namespace mm
