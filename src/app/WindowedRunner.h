// Runs the game in its window: events, step, draw, swap, at the display's pace and at most the
// frame rate the game asks for. The step is the real time since the last frame, capped so a stall
// never becomes a leap.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mm {

class Game;
class InputSource;
class Renderer;
class Window;

inline constexpr float kLongestStep = 0.1f;

struct WindowedRun {
    std::optional<int64_t> frames;  // stop after this many (forever when not given)
    // When set: fixed 1/60 s steps with no waiting, and the last frame saved here as PNG.
    std::string screenshotPath;
    InputSource* script = nullptr;  // a script or the bot; replaces the mouse, touch and keys when given
    bool fixedStep = false;         // 1/60 s steps whatever the clock says
};

// False with `error` set when the screenshot cannot be written. Esc, closing the window or a stop
// signal end the run early.
bool RunWindowed(Game& game, Window& window, Renderer& renderer, const WindowedRun& run, std::string& error);

}  // namespace mm
