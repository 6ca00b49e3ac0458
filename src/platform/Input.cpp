/*
 * Shifts the pointer and stick state by one frame, so presses and releases show as edges.
 */
#include "platform/Input.h"

namespace mm {

void Input::SetPointer(bool isDown, Vec2 at) {
    wasDown = down;
    hadStick = stickAtLastFrame;
    stickAtLastFrame = stick.has_value();
    down = isDown;
    position = at;
}

}  // namespace mm
