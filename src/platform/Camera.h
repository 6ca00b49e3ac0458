// A perspective camera: the view of its object (looking along its forward axis), a projection for a
// screen size, and conversions between world points and screen points in pixels (origin bottom-left).
// The main camera is the enabled camera on the active object tagged "MainCamera".
#pragma once

#include "platform/Behaviour.h"

namespace mm {

class Camera : public BehaviourOf<Camera> {
public:
    float fieldOfView = 60;  // vertical, degrees
    // Width over height: on a narrower screen the view widens to keep as much of the world across
    // as this shape shows, so a tall phone does not cut off what a common one sees at the sides.
    float narrowestAspect = 9.0f / 16;
    float nearClip = 0.3f;
    float farClip = 1000;
    Vec2 viewportMin{0, 0};  // the part of the screen drawn into, as fractions of it
    Vec2 viewportMax{1, 1};
    Color background{0.55f, 0.8f, 0.95f, 1};

    static void Describe(TypeBuilder<Camera>& b);
    static Camera* Main(const Scene& scene);

    // The vertical field of view drawn on a viewport of this width over height, in degrees.
    float FieldOfView(float aspect) const;
    // Left-handed: camera space has +Z ahead, +X right, +Y up.
    Mat4 ViewMatrix() const;
    // Clip space with depth in [-1, 1], for a screen of `screenSize` pixels.
    Mat4 ProjectionMatrix(Vec2 screenSize) const;
    // The viewport in pixels: lower-left corner and size.
    Vec4 PixelRect(Vec2 screenSize) const;

    // x, y in pixels; z the distance ahead of the camera along its forward axis.
    Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;
    Vec3 ScreenToWorldPoint(Vec3 screen, Vec2 screenSize) const;
    // The screen size the runner last reported.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
};

}  // namespace mm
