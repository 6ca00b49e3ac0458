/*
 * Builds the view and projection matrices and converts points between world and screen. Both
 * conversions share PixelRect for the viewport and FieldOfView for the widened angle, so a change
 * to either moves drawing and picking together.
 */
#include "platform/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Scene.h"
#include "platform/Services.h"

namespace mm {

void Camera::Describe(TypeBuilder<Camera>& b) {
    b.Name("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("narrowestAspect", &Camera::narrowestAspect)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("viewportMin", &Camera::viewportMin)
        .Field("viewportMax", &Camera::viewportMax)
        .Field("background", &Camera::background);
}

Camera* Camera::Main(const Scene& scene) {
    GameObject* o = scene.FindWithTag("MainCamera");
    auto* c = o ? o->GetBehaviour<Camera>() : nullptr;
    // Only the one object the tag lookup returns is considered; if its camera is not live the
    // result is null, even when another tagged object has a live one.
    return c && c->IsActiveAndEnabled() ? c : nullptr;
}

Mat4 Camera::ViewMatrix() const {
    // The inverse of the object's pose without its scale.
    const GameObject& o = Object();
    const Mat4 pose = glm::translate(Mat4(1), o.Position()) * glm::mat4_cast(o.Rotation());
    return glm::inverse(pose);
}

Vec4 Camera::PixelRect(Vec2 screenSize) const {
    const Vec2 low = viewportMin * screenSize;
    // At least one pixel each way, so the aspect ratio and the conversions never divide by zero.
    const Vec2 size = glm::max((viewportMax - viewportMin) * screenSize, Vec2(1, 1));
    return {low.x, low.y, size.x, size.y};
}

float Camera::FieldOfView(float aspect) const {
    // A `narrowestAspect` of zero or less turns the widening off.
    if (narrowestAspect <= 0 || aspect >= narrowestAspect)
        return fieldOfView;
    // Half the width seen at distance 1, held constant as the screen narrows. With 60 degrees and
    // 9/16 it is about 0.325; at aspect 0.45 the half height becomes 0.722, giving about 71.6
    // degrees.
    const float across = std::tan(glm::radians(fieldOfView) * 0.5f) * narrowestAspect;
    return glm::degrees(2 * std::atan(across / aspect));
}

Mat4 Camera::ProjectionMatrix(Vec2 screenSize) const {
    const Vec4 rect = PixelRect(screenSize);
    const float aspect = rect.z / rect.w;
    return glm::perspectiveLH_NO(glm::radians(FieldOfView(aspect)), aspect, nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1);
    const Vec4 clip = ProjectionMatrix(screenSize) * view;
    const Vec4 rect = PixelRect(screenSize);
    // Points behind the camera keep their side of the screen mirrored, as the clip divide gives them.
    const float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
    const Vec2 ndc = Vec2(clip) / w;
    // Maps -1..1 onto the viewport: 0 across a 1080 pixel wide one starting at 0 gives 540. The z
    // is the view-space distance, not clip depth, because ScreenToWorldPoint takes it back in that
    // form.
    return {rect.x + (ndc.x + 1) * 0.5f * rect.z, rect.y + (ndc.y + 1) * 0.5f * rect.w, view.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen, Vec2 screenSize) const {
    const Vec4 rect = PixelRect(screenSize);
    const Vec2 ndc{(screen.x - rect.x) / rect.z * 2 - 1, (screen.y - rect.y) / rect.w * 2 - 1};
    // On the plane at distance z ahead, the view-space point scales with z.
    const float aspect = rect.z / rect.w;
    const float tanHalf = std::tan(glm::radians(FieldOfView(aspect)) * 0.5f);
    // With z of 0 every screen point collapses to the camera's own position, so callers must
    // supply a distance.
    const Vec3 view{ndc.x * tanHalf * aspect * screen.z, ndc.y * tanHalf * screen.z, screen.z};
    return Vec3(glm::inverse(ViewMatrix()) * Vec4(view, 1));
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return WorldToScreenPoint(world, Services::Get().input.ScreenSize());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ScreenToWorldPoint(screen, Services::Get().input.ScreenSize());
}

}  // namespace mm
