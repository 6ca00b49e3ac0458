#include "platform/Input.h"

namespace mm {

void Input::SetPointer(bool isDown, Vec2 at) {
    wasDown = down;
    down = isDown;
    position = at;
}

}  // namespace mm
