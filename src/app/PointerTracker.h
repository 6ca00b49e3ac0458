// The primary pointer from mouse and touch events, turned into one state per frame. A press and
// release that both land within one frame still show as a frame held down, then released, so a
// quick tap is never lost.
#pragma once

#include "platform/Math.h"

namespace mm {

class PointerTracker {
public:
    void Down(Vec2 at);
    void Move(Vec2 at) { position = at; }
    void Up(Vec2 at);
    // Whether the pointer is down in this frame; call once per frame.
    bool TakeFrame();
    Vec2 Position() const { return position; }

private:
    Vec2 position{0, 0};
    bool down = false;
    bool pressedThisFrame = false;
    bool releaseNextFrame = false;
};

}  // namespace mm
