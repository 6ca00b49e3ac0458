/*
 * Stacks the active child rectangles by rewriting their anchors, offsets and, when stretching,
 * widths. UiSystem's PlaceTree runs Arrange just before it places the children, so these values
 * count in the same layout pass.
 */
#include "platform/VerticalLayout.h"

#include <algorithm>

#include "platform/RectTransform.h"

namespace mm {

void VerticalLayout::Describe(TypeBuilder<VerticalLayout>& b) {
    b.Name("VerticalLayout")
        .Field("spacing", &VerticalLayout::spacing)
        .Field("paddingTop", &VerticalLayout::paddingTop)
        .Field("paddingBottom", &VerticalLayout::paddingBottom)
        .Field("paddingLeft", &VerticalLayout::paddingLeft)
        .Field("paddingRight", &VerticalLayout::paddingRight)
        .Field("stretchWidth", &VerticalLayout::stretchWidth)
        .Field("wrap", &VerticalLayout::wrap);
}

void VerticalLayout::Arrange(Vec2 ownSize) {
    float top = paddingTop;
    float left = paddingLeft;  // of the current column, when wrapping
    float columnWidth = 0;
    for (const ObjectRef& c : Object().Children()) {
        GameObject* child = c.Get();
        if (!child || !child->ActiveSelf())
            continue;
        auto* r = child->GetBehaviour<RectTransform>();
        if (!r)
            continue;
        r->anchorMin.y = r->anchorMax.y = 1;
        if (stretchWidth) {
            r->anchorMin.x = 0;
            r->anchorMax.x = 1;
            r->sizeDelta.x = -(paddingLeft + paddingRight);
            // Shifts the pivot so both edges meet their paddings: with 10 left, 30 right and pivot
            // 0.5 this gives 5 - 15 = -10.
            r->anchoredPosition.x = paddingLeft * (1 - r->pivot.x) - paddingRight * r->pivot.x;
        }
        const Vec2 size = r->SizeIn(ownSize);
        if (wrap && !stretchWidth) {
            // The first test keeps a child that is too tall from leaving an empty column behind.
            // In a height of 100 with spacing 10 and no paddings, children of height 40 start at 0
            // and 50; the third would reach 140 and wraps.
            if (top > paddingTop && top + size.y > ownSize.y - paddingBottom) {
                left += columnWidth + spacing;
                top = paddingTop;
                columnWidth = 0;
            }
            r->anchorMin.x = r->anchorMax.x = 0;
            r->anchoredPosition.x = left + r->pivot.x * size.x;
            columnWidth = std::max(columnWidth, size.x);
        }
        r->anchoredPosition.y = -(top + (1 - r->pivot.y) * size.y);
        top += size.y + spacing;
    }
}

}  // namespace mm
