#include "platform/Canvas.h"

#include <cmath>

#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/UiSystem.h"

namespace mm {

void Canvas::Describe(TypeBuilder<Canvas>& b) {
    b.Name("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("safeArea", &Canvas::safeArea)
        .Field("sortOrder", &Canvas::sortOrder)
        .Field("size", &Canvas::size);
}

void Canvas::OnEnable() {
    if (auto* ui = GetScene().GetSystem<UiSystem>())
        ui->Add(*this);
}

void Canvas::OnDisable() {
    if (auto* ui = GetScene().GetSystem<UiSystem>())
        ui->Remove(*this);
}

Rect Canvas::Area(Vec2 screenSize) const {
    if (!safeArea)
        return {{0, 0}, screenSize};
    const Insets& in = Services::Get().input.SafeInsets();
    // Insets that leave nothing of the screen keep at least a pixel of it.
    const Vec2 min{glm::clamp(in.left, 0.0f, screenSize.x - 1),
                   glm::clamp(in.bottom, 0.0f, screenSize.y - 1)};
    const Vec2 max{std::max(screenSize.x - std::max(in.right, 0.0f), min.x + 1),
                   std::max(screenSize.y - std::max(in.top, 0.0f), min.y + 1)};
    return {min, max};
}

float Canvas::ScaleFactor(Vec2 screenSize) const {
    if (renderMode == RenderMode::World || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1;
    const Vec2 area = Area(screenSize).Size();
    const float w = std::log2(area.x / referenceResolution.x);
    const float h = std::log2(area.y / referenceResolution.y);
    if (screenMatchMode == ScreenMatchMode::Shrink)
        return std::exp2(std::min(w, h));
    // Blend in log space so a screen twice as wide and half as tall keeps the scale.
    const float t = glm::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(w + (h - w) * t);
}

Vec2 Canvas::Size(Vec2 screenSize) const {
    return renderMode == RenderMode::World ? size : Area(screenSize).Size() / ScaleFactor(screenSize);
}

void Canvas::Fit(Vec2 screenSize) {
    if (renderMode == RenderMode::World)
        return;
    GameObject& o = Object();
    const float s = ScaleFactor(screenSize);
    o.SetRotation(Quat{1, 0, 0, 0});
    o.SetPosition(Vec3(Area(screenSize).Center(), 0));
    // The scale is local: a screen canvas is expected at the root of the scene.
    o.localScale = Vec3(s, s, 1);
}

}  // namespace mm
