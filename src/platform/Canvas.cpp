#include "platform/Canvas.h"

#include <cmath>

#include "platform/Scene.h"
#include "platform/UiSystem.h"

namespace mm {

void Canvas::Describe(TypeBuilder<Canvas>& b) {
    b.Name("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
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

float Canvas::ScaleFactor(Vec2 screenSize) const {
    if (renderMode == RenderMode::World || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1;
    // Blend in log space so a screen twice as wide and half as tall keeps the scale.
    const float w = std::log2(screenSize.x / referenceResolution.x);
    const float h = std::log2(screenSize.y / referenceResolution.y);
    const float t = glm::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(w + (h - w) * t);
}

Vec2 Canvas::Size(Vec2 screenSize) const {
    return renderMode == RenderMode::World ? size : screenSize / ScaleFactor(screenSize);
}

void Canvas::Fit(Vec2 screenSize) {
    if (renderMode == RenderMode::World)
        return;
    GameObject& o = Object();
    const float s = ScaleFactor(screenSize);
    o.SetRotation(Quat{1, 0, 0, 0});
    o.SetPosition(Vec3(screenSize * 0.5f, 0));
    // The scale is local: a screen canvas is expected at the root of the scene.
    o.localScale = Vec3(s, s, 1);
}

}  // namespace mm
