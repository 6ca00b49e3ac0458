// The place and size of a UI element inside its parent's rectangle: anchors (fractions of the
// parent's rectangle), a pivot (the fraction of its own rectangle that sits at its position), a size
// beyond the anchors' span and the pivot's offset from the anchors.
//
// The layout pass writes the element's local position from these values; a move of the transform in
// between (a tween, SetPosition) is taken into `anchoredPosition` at the next pass, so both agree.
// Rotation and scale stay the transform's own. Below a screen canvas, world positions are pixels.
#pragma once

#include <array>

#include "platform/Behaviour.h"

namespace mm {

class Canvas;

struct Rect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public BehaviourOf<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    [[gnu::cold]] static void Describe(TypeBuilder<RectTransform>& b);

    // The nearest canvas at or above this element; nullptr when there is none.
    Canvas* GetCanvas() const;
    bool OnScreen() const;  // below a screen canvas

    Vec2 Size(Vec2 screenSize) const;
    Vec2 Size() const;
    // Its size inside a parent rectangle of this size.
    Vec2 SizeIn(Vec2 parentSize) const { return sizeDelta + (anchorMax - anchorMin) * parentSize; }
    // Its own rectangle around its pivot, in its local units.
    Rect LocalRect() const;
    // Corners in world space (pixels below a screen canvas): lower-left, upper-left, upper-right,
    // lower-right.
    std::array<Vec3, 4> WorldCorners() const;
    // The bounds of its corners on screen, in pixels; only meaningful below a screen canvas.
    Rect ScreenRect() const;
    // Whether a screen point lies inside it, rotation and scale included.
    bool ContainsScreenPoint(Vec2 point) const;

    // One layout step: writes the local position from the anchors within the parent's rectangle,
    // of the size and pivot given (the layout pass knows them on its way down).
    void Place(Vec2 parentSize, Vec2 parentPivot);

private:
    Vec2 ParentSize(Vec2 screenSize) const;

    bool placed = false;
    Vec2 placedAt{0, 0};  // the local position the last pass wrote
};

}  // namespace mm
