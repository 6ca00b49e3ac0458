/*
 * Turns anchors, pivot and size into rectangles. Sizes are computed on demand by climbing the
 * parents, while the position is written by Place, so corners, screen bounds and hit tests, which
 * use the world matrix, follow the anchors only after a layout step.
 */
#include "platform/RectTransform.h"

#include "platform/Canvas.h"
#include "platform/Services.h"

namespace mm {

void RectTransform::Describe(TypeBuilder<RectTransform>& b) {
    b.Name("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

Canvas* RectTransform::GetCanvas() const {
    for (GameObject* o = &Object(); o; o = o->Parent())
        if (auto* c = o->GetBehaviour<Canvas>())
            return c;
    return nullptr;
}

bool RectTransform::OnScreen() const {
    const Canvas* c = GetCanvas();
    return c && c->renderMode == RenderMode::Screen;
}

// Calls the parent's Size, which calls this again one level up, until a canvas ends the climb.
// Without a parent rectangle the result is zero, which leaves just sizeDelta.
Vec2 RectTransform::ParentSize(Vec2 screenSize) const {
    GameObject* parent = Object().Parent();
    if (!parent)
        return {0, 0};
    // A canvas's rectangle is its own, whatever else its object carries.
    if (auto* c = parent->GetBehaviour<Canvas>())
        return c->Size(screenSize);
    if (auto* r = parent->GetBehaviour<RectTransform>())
        return r->Size(screenSize);
    return {0, 0};
}

Vec2 RectTransform::Size(Vec2 screenSize) const {
    return SizeIn(ParentSize(screenSize));
}

Vec2 RectTransform::Size() const {
    return Size(Services::Get().input.ScreenSize());
}

Rect RectTransform::LocalRect() const {
    const Vec2 size = Size();
    // A width of 100 with pivot 0.25 spans -25 to 75.
    return {-pivot * size, (Vec2(1, 1) - pivot) * size};
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    const Rect r = LocalRect();
    const Mat4 m = Object().WorldMatrix();
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    return {at(r.min.x, r.min.y), at(r.min.x, r.max.y), at(r.max.x, r.max.y), at(r.max.x, r.min.y)};
}

Rect RectTransform::ScreenRect() const {
    const auto corners = WorldCorners();
    // Starts at a corner, since a zero rectangle would pull the origin into the bounds.
    Rect r{Vec2(corners[0]), Vec2(corners[0])};
    for (const Vec3& c : corners) {
        r.min = glm::min(r.min, Vec2(c));
        r.max = glm::max(r.max, Vec2(c));
    }
    return r;
}

bool RectTransform::ContainsScreenPoint(Vec2 point) const {
    const Mat4 inverse = glm::inverse(Object().WorldMatrix());
    const Vec4 local = inverse * Vec4(point, 0, 1);
    return LocalRect().Contains(Vec2(local));
}

void RectTransform::Place(Vec2 parentSize, Vec2 parentPivot) {
    GameObject& o = Object();
    const Vec2 current(o.localPosition);
    if (placed && current != placedAt)
        anchoredPosition += current - placedAt;
    const Vec2 anchor = glm::mix(anchorMin, anchorMax, pivot);
    // With both anchors at 1, parent pivot 0.5, width 200 and offset -10, x is 0.5 * 200 - 10 =
    // 90.
    const Vec2 p = (anchor - parentPivot) * parentSize + anchoredPosition;
    o.localPosition.x = p.x;
    o.localPosition.y = p.y;
    placedAt = p;
    placed = true;
}

}  // namespace mm
