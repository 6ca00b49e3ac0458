// The primary pointer from mouse and touch events, turned into one state per frame. A press and
// release that both land within one frame still show as a frame held down, then released, so a
// quick tap is never lost; and the frame of a press shows where the press began, so a drag that
// starts and moves within one frame still has its starting point (the joystick appears there).
#pragma once

#include <optional>

#include "platform/Math.h"

namespace mm {

class PointerTracker {
public:
    struct Frame {
        bool down = false;
        Vec2 position{0, 0};
    };

    void Down(Vec2 at);
    void Move(Vec2 at);
    void Up(Vec2 at);
    // This frame's state, from the events fed since the last call; call once per frame.
    Frame TakeFrame();

private:
    Vec2 position{0, 0};
    std::optional<Vec2> later;  // where the pointer went after a press in the same frame
    bool down = false;
    bool pressedThisFrame = false;
    bool releaseNextFrame = false;
};

}  // namespace mm
