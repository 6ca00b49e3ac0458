// The F3 overlay: frame time and counts in a corner, for checking how the game runs.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/Math.h"
#include "render/DrawList.h"

namespace mm {

class FrameOverlay {
public:
    struct Counts {
        size_t objects = 0;
        int meshesDrawn = 0;
        int meshesCulled = 0;
        int drawCalls = 0;
    };

    std::string driver;  // the GL version and renderer, shown on the first line up to any " ("

    void Toggle() { shown = !shown; }
    bool Shown() const { return shown; }
    // Records the duration of one whole frame, in seconds.
    void AddFrame(double seconds);
    // Adds the overlay's UI to `list` when shown, sized for a screen of `size` pixels.
    void Draw(const Counts& counts, Vec2 size, DrawList& list) const;

private:
    bool shown = false;
    std::array<double, 60> frames{};  // the last second at 60 fps
    size_t next = 0;
    size_t filled = 0;
};

}  // namespace mm
