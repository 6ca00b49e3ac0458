// One frame of the game in its window: events, input, step, draw, screenshot, swap. The desktop
// loop and the browser's animation frames both run it, so the two keep the same frame order.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "app/FrameOverlay.h"
#include "app/PointerTracker.h"
#include "app/WindowedRunner.h"
#include "render/DrawList.h"

struct SDL_WindowEvent;

namespace mm {

class WindowedFrame {
public:
    WindowedFrame(Game& game, Window& window, Renderer& renderer, const WindowedRun& run);

    // Runs the next frame; false when the run is over instead (its frames done, the player quit, a
    // stop signal), or with `error` set when the frame's screenshot could not be written or a
    // capturing run was stopped short.
    bool Next(std::string& error);
    // Whether the frame just run was the last of a counted run.
    bool LastWasFinal() const { return run.frames && count == *run.frames; }

private:
    using Clock = std::chrono::steady_clock;

    void TakeEvents();
    void TakeWindowEvent(const SDL_WindowEvent& e);
    void Draw(Vec2 size);
    // Writes the frame just drawn as the screenshot.
    bool Capture(Vec2 size, std::string& error);
    // A capturing run stopped before its last frame: says so in `error`, with the frame drawn last
    // written instead when there is one.
    bool Interrupted(std::string& error);
    Vec2 ToPixels(float x, float y) const;

    Game& game;
    Window& window;
    Renderer& renderer;
    WindowedRun run;
    PointerTracker pointer;
    FrameOverlay overlay;
    DrawList list;
    uint32_t touchFinger = 0;
    bool touching = false;
    bool quit = false;
    // Why the game is put away, one bit each; a script's away frames still to spend.
    enum Away : unsigned { kMinimised = 1, kHidden = 2, kUnfocused = 4, kBackground = 8 };
    unsigned awayBecause = 0;
    bool hadFocus = false;  // a window that never had focus (no window manager) plays on
    int64_t scriptAway = 0;
    bool scriptQuiet = false;  // waiting for the sounds asked for to play out
    int64_t count = 0;
    Clock::time_point last = Clock::now();
};

}  // namespace mm
