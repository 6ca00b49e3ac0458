/*
 * Until a press the events write straight to the shown state; from the press on, moves and the
 * release wait in `later` and `releaseNextFrame`, which TakeFrame applies after copying the state
 * it returns.
 */
#include "app/PointerTracker.h"

namespace mm {

void PointerTracker::Down(Vec2 at) {
    down = true;
    pressedThisFrame = true;
    // A second press within the frame cancels the waiting release, so the pointer stays down.
    releaseNextFrame = false;
    position = at;
    later.reset();
}

void PointerTracker::Move(Vec2 at) {
    if (pressedThisFrame)
        later = at;
    else
        position = at;
}

void PointerTracker::Up(Vec2 at) {
    if (pressedThisFrame) {
        releaseNextFrame = true;
        later = at;
    } else {
        position = at;
        down = false;
    }
}

PointerTracker::Frame PointerTracker::TakeFrame() {
    const Frame now{down, position};
    pressedThisFrame = false;
    if (later) {
        position = *later;
        later.reset();
    }
    if (releaseNextFrame) {
        releaseNextFrame = false;
        down = false;
    }
    return now;
}

}  // namespace mm
