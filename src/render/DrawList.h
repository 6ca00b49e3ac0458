// What one frame shows, as plain data: the camera, the light, the 3D items and the UI on top.
// Whoever knows the scene fills it; the Renderer only draws it, so nothing here refers to scene objects.
//
// World space is the game's (Y up, +Z forward, +X to the right of a viewer looking along +Z).
// Screen space is drawable pixels with the origin at the bottom-left corner and y up, the same
// coordinates as the pointer in Input.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace mm {

// Unit primitives centred on the origin: box and plane span [-0.5, 0.5] (the plane lies in XZ,
// facing +Y); sphere has diameter 1; cylinder, capsule and cone are 1 across and 2 tall (from
// y = -1 to 1, the cone's tip at the top). A world matrix sizes and places them.
enum class MeshShape { Box, Sphere, Cylinder, Capsule, Cone, Plane };
inline constexpr int kPrimitiveCount = 6;

struct MeshItem {
    MeshShape primitive = MeshShape::Box;
    Mat4 world{1};
    Color color;
    // A soft dark disc on the ground under the item's centre, sized by its footprint.
    bool castsShadow = false;
    float groundY = 0;  // height of the ground the shadow falls on
};

struct ViewCamera {
    Vec3 position{0, 10, -10};
    Quat rotation{1, 0, 0, 0};  // looks along its +Z with +Y up
    float fieldOfView = 60;     // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
};

// World to clip space for a viewport of `aspect` (width over height): +X right, +Y up on screen.
Mat4 ViewProjection(const ViewCamera& camera, float aspect);

struct Light {
    Vec3 sunDirection = glm::normalize(Vec3(0.35f, -1.0f, 0.45f));  // the way the light travels
    // Together about 1 on faces turned up, so flat colours show near their own value from above.
    Color sun{0.62f, 0.60f, 0.55f, 1};
    Color ambient{0.52f, 0.55f, 0.62f, 1};
};

enum class Shape { Rect, Circle };

// How a partly filled image is cut: by angle around its centre, or from one side.
enum class Fill { Full, Radial, Horizontal, Vertical };

struct UiRect {
    Vec2 center{0, 0};
    Vec2 size{0, 0};
    Shape shape = Shape::Rect;
    float cornerRadius = 0;  // rectangles only, pixels
    float outline = 0;       // > 0: only a border of this width is drawn
    Color color;
    Fill fill = Fill::Full;
    // The kept part: radial fills run clockwise from 12 o'clock, horizontal from the left,
    // vertical from the bottom.
    float fillAmount = 1;
    // On-screen direction of the rectangle's own x axis (unit); its y axis is a quarter turn
    // counter-clockwise from it. Fills and corners turn with it.
    Vec2 right{1, 0};
    // World-space UI: when set, `center` is an offset in pixels from where this point appears, and
    // what the world draws in front of that point hides it.
    std::optional<Vec3> anchor;
    // Set: one of the renderer's baked pictures fills the rectangle instead of a flat shape, its
    // own colours multiplied by `color`; a silhouette keeps only its outline, filled with `color`.
    std::optional<int> picture;
    bool silhouette = false;
};

enum class Align { Start, Center, End };  // left/bottom, centre, right/top

struct UiText {
    std::string text;  // UTF-8; '\n' starts a new line
    Vec2 position{0, 0};
    float size = 32;  // line height in pixels
    Color color;
    Align horizontal = Align::Center;  // which part of the text box sits at `position`
    Align vertical = Align::Center;
    Color outlineColor{0, 0, 0, 0};  // transparent: no outline
    float outline = 0;               // pixels
    Vec2 right{1, 0};                // as UiRect::right, turning the text about `position`
    std::optional<Vec3> anchor;      // as UiRect::anchor
};

// UI is drawn in the order it was added, rectangles and texts interleaved.
struct UiItem {
    enum class Kind { Rect, Text } kind;
    size_t index;  // into rects or texts
};

struct DrawList {
    Color sky{0.55f, 0.80f, 0.95f, 1};
    ViewCamera camera;
    Light light;
    std::vector<MeshItem> meshes;

    void Add(const UiRect& rect) {
        ui.push_back({UiItem::Kind::Rect, rects.size()});
        rects.push_back(rect);
    }
    void Add(const UiText& text) {
        ui.push_back({UiItem::Kind::Text, texts.size()});
        texts.push_back(text);
    }
    void Clear() {
        meshes.clear();
        rects.clear();
        texts.clear();
        ui.clear();
    }

    std::vector<UiRect> rects;
    std::vector<UiText> texts;
    std::vector<UiItem> ui;
};

}  // namespace mm
