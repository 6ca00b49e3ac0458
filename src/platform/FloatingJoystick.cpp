/*
 * Turns pointer positions into stick axes. PointerDown sets the base, PointerDrag derives the axes
 * from the distance to it, and PointerUp clears them; each then calls Show to bring the two UI
 * objects in line. Direction is where readers get the result.
 */
#include "platform/FloatingJoystick.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/RectTransform.h"
#include "platform/Services.h"

namespace mm {

void FloatingJoystick::Describe(TypeBuilder<FloatingJoystick>& b) {
    b.Name("FloatingJoystick")
        .Field("radius", &FloatingJoystick::radius)
        .Field("background", &FloatingJoystick::background)
        .Field("handle", &FloatingJoystick::handle);
}

void FloatingJoystick::OnStart() {
    Show();
}

// Objects are not touched here: the tree may be in the middle of being switched off.
void FloatingJoystick::OnDisable() {
    touched = false;
    axes = {0, 0};
}

// Hides a base left shown by a disable in mid-touch.
void FloatingJoystick::OnFrame() {
    if (touched)
        return;
    if (GameObject* back = background.Get(); back && back->ActiveSelf())
        back->SetActive(false);
}

// A stick held by the input service wins over the touch. It is cut to length 1 but not stretched:
// (1, 1) becomes about (0.71, 0.71), while (0.3, 0) stays.
Vec2 FloatingJoystick::Direction() const {
    if (const auto& stick = Services::Get().input.Stick()) {
        const Vec2 s = *stick;
        const float length = glm::length(s);
        return length > 1 ? s / length : s;
    }
    return axes;
}

// A radius of 120 at scale 0.5 is 60 pixels. The minimum of 1 keeps PointerDrag from dividing by
// zero.
float FloatingJoystick::RadiusInPixels() const {
    const auto* r = Object().GetBehaviour<RectTransform>();
    const Canvas* c = r ? r->GetCanvas() : nullptr;
    const float scale = c ? c->ScaleFactor(Services::Get().input.ScreenSize()) : 1;
    return std::max(radius * scale, 1.0f);
}

void FloatingJoystick::PointerDown(Vec2 point) {
    touched = true;
    base = point;
    axes = {0, 0};
    Show();
}

// Drags that go on after OnDisable has ended the touch are ignored.
void FloatingJoystick::PointerDrag(Vec2 point) {
    if (!touched)
        return;
    Vec2 a = (point - base) / RadiusInPixels();
    const float length = glm::length(a);
    axes = length > 1 ? a / length : a;
    Show();
}

void FloatingJoystick::PointerUp() {
    touched = false;
    axes = {0, 0};
    Show();
}

void FloatingJoystick::Show() {
    GameObject* back = background.Get();
    if (!back)
        return;
    back->SetActive(touched);
    if (!touched)
        return;
    const float z = back->Position().z;
    back->SetPosition(Vec3(base, z));
    // Placed from the limited axes, not the raw point, so the handle stops at the radius.
    if (GameObject* h = handle.Get())
        h->SetPosition(Vec3(base + axes * RadiusInPixels(), h->Position().z));
}

}  // namespace mm
