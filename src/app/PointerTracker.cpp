#include "app/PointerTracker.h"

namespace mm {

void PointerTracker::Down(Vec2 at) {
    down = true;
    pressedThisFrame = true;
    releaseNextFrame = false;
    position = at;
}

void PointerTracker::Up(Vec2 at) {
    position = at;
    if (pressedThisFrame)
        releaseNextFrame = true;
    else
        down = false;
}

bool PointerTracker::TakeFrame() {
    const bool now = down;
    pressedThisFrame = false;
    if (releaseNextFrame) {
        releaseNextFrame = false;
        down = false;
    }
    return now;
}

}  // namespace mm
