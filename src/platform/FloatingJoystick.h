// An on-screen stick over its UI element's area. A touch that begins inside the area places the
// stick's base there; dragging moves the handle, and the axes are the handle's offset over the base
// radius, held to the unit circle. Both axes are 0 while nothing holds it. A stick that keys or a
// script hold (Input::Stick) gives the axes directly.
#pragma once

#include "platform/Behaviour.h"

namespace mm {

class FloatingJoystick : public BehaviourOf<FloatingJoystick> {
public:
    float radius = 120;    // canvas units
    ObjectRef background;  // the base, shown while touched
    ObjectRef handle;      // follows the thumb within the base

    [[gnu::cold]] static void Describe(TypeBuilder<FloatingJoystick>& b);

    void OnStart() override;
    void OnDisable() override;
    void OnFrame() override;

    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    Vec2 Direction() const;
    bool Touched() const { return touched; }

    // From the UI dispatch, in screen pixels.
    void PointerDown(Vec2 point);
    void PointerDrag(Vec2 point);
    void PointerUp();

private:
    float RadiusInPixels() const;
    void Show();

    bool touched = false;
    Vec2 base{0, 0};
    Vec2 axes{0, 0};
};

}  // namespace mm
