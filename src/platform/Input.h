// Pointer input as the runner feeds it: the primary pointer's state this frame and its screen
// position in pixels (origin bottom-left, y up), and an optional stick that keys or a script
// hold (it counts as a held pointer and drives the joystick's axes). The screen's size and the
// insets of its safe area come from the runner as well.
#pragma once

#include <optional>

#include "platform/Math.h"

namespace mm {

// How far notches, rounded corners and system bars reach into the screen from each side, in pixels.
struct Insets {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool operator==(const Insets&) const = default;
};

class Input {
public:
    // Called by the runner once per frame, before the frame's step, after SetStick.
    void SetPointer(bool down, Vec2 position);
    void SetStick(std::optional<Vec2> axes) { stick = axes; }
    void SetScreenSize(Vec2 size) { screenSize = size; }
    void SetSafeInsets(Insets insets) { safeInsets = insets; }

    bool PointerPressed() const { return down && !wasDown; }
    bool PointerHeld() const { return down || stick.has_value(); }
    // The pointer went up, or the stick was let go, since the last frame.
    bool PointerReleased() const { return (!down && wasDown) || (!stick && hadStick); }
    bool PointerDown() const { return down; }  // the real pointer, without the stick
    Vec2 PointerPosition() const { return position; }
    const std::optional<Vec2>& Stick() const { return stick; }
    Vec2 ScreenSize() const { return screenSize; }
    const Insets& SafeInsets() const { return safeInsets; }

private:
    bool down = false;
    bool wasDown = false;
    Vec2 position{0, 0};
    std::optional<Vec2> stick;
    bool stickAtLastFrame = false;
    bool hadStick = false;
    Vec2 screenSize{540, 960};
    Insets safeInsets;
};

}  // namespace mm
