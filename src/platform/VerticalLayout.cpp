#include "platform/VerticalLayout.h"

#include "platform/RectTransform.h"

namespace mm {

void VerticalLayout::Describe(TypeBuilder<VerticalLayout>& b) {
    b.Name("VerticalLayout")
        .Field("spacing", &VerticalLayout::spacing)
        .Field("paddingTop", &VerticalLayout::paddingTop)
        .Field("paddingBottom", &VerticalLayout::paddingBottom)
        .Field("paddingLeft", &VerticalLayout::paddingLeft)
        .Field("paddingRight", &VerticalLayout::paddingRight)
        .Field("stretchWidth", &VerticalLayout::stretchWidth);
}

void VerticalLayout::Arrange(Vec2 ownSize) {
    float top = paddingTop;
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
            r->anchoredPosition.x = paddingLeft * (1 - r->pivot.x) - paddingRight * r->pivot.x;
        }
        const float height = r->SizeIn(ownSize).y;
        r->anchoredPosition.y = -(top + (1 - r->pivot.y) * height);
        top += height + spacing;
    }
}

}  // namespace mm
