/*
 * Goes through the scene twice to fill a draw list: first the 3D objects from the roots down, then
 * the UI, canvas by canvas. A canvas ends the first walk and starts a branch of the second. A
 * Drawer serves one call; it looks up the main camera, the physics world and the floor mask once,
 * and both walks use that camera, for the view itself and for projecting world canvases. A UI
 * element is first placed on screen, then added as shape, portrait, caption and label, in that
 * order.
 */
#include "app/SceneDrawer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>
#include <string_view>

#include "app/Portraits.h"
#include "game/SceneNames.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleBurst.h"
#include "platform/PhysicsWorld.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/UiSystem.h"

namespace mm {

namespace {

// How far below a shape its floor is looked for, in world units.
constexpr float kShadowRay = 50;

// Finds a behaviour by its exact type: cheaper than a cast when walking every object each frame.
template <class T>
const T* Exact(const GameObject& o) {
    // Types are compared by address, so a class derived from T is not found; the first match is
    // returned.
    for (const auto& b : o.Behaviours())
        if (&b->Type() == &TypeOf<T>())
            return static_cast<const T*>(b.get());
    return nullptr;
}

// The renderer's unit cylinder, capsule and cone are 2 tall; the scene's sizes are full extents.
Mat4 UnitShape(const MeshRenderer& r, MeshShape& shape) {
    const Mat4 m = r.ShapeMatrix();
    switch (r.primitive) {
        case Primitive::Sphere:
            shape = MeshShape::Sphere;
            return m;
        case Primitive::Cylinder:
            shape = MeshShape::Cylinder;
            // The scale applies in the mesh's own space, before the object's matrix: a height from
            // -1 to 1 becomes -0.5 to 0.5, so a cylinder of height 3 is drawn 3 tall and not 6.
            return glm::scale(m, Vec3(1, 0.5f, 1));
        case Primitive::Capsule:
            shape = MeshShape::Capsule;
            return glm::scale(m, Vec3(1, 0.5f, 1));
        case Primitive::Cone:
            shape = MeshShape::Cone;
            return glm::scale(m, Vec3(1, 0.5f, 1));
        case Primitive::Plane:
            shape = MeshShape::Plane;
            return m;
        // A quad stands up in its XY plane, facing -Z.
        case Primitive::Quad:
            shape = MeshShape::Plane;
            // The plane lies flat, facing +Y; a turn of -90 degrees about x brings that face to
            // -Z.
            return glm::rotate(m, glm::radians(-90.0f), kRight);
        case Primitive::Cube:
        case Primitive::None:
            break;
    }
    // None comes out as a box too, so leaving such a renderer out is up to the caller.
    shape = MeshShape::Box;
    return m;
}

// "#rrggbb" as a colour, or nothing when it is not one.
std::optional<Color> ColorFromHex(std::string_view hex) {
    // Expects the seven characters its caller has checked for, since substr throws when it starts
    // past the end. The pairs start at 1, 3 and 5: "#4a8cff" gives 74, 140 and 255, so about 0.29,
    // 0.55 and 1.
    float channels[3];
    for (int i = 0; i < 3; ++i) {
        unsigned value = 0;
        for (char c : hex.substr(1 + i * 2, 2)) {
            // stoi throws on a character that is no hex digit, so isxdigit is asked first and -1
            // marks a bad one.
            const int digit =
                std::isxdigit(static_cast<unsigned char>(c)) ? std::stoi(std::string(1, c), nullptr, 16) : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], 1};
}

// Holds references to the scene and the list, so both must outlive it.
class Drawer {
public:
    Drawer(const Scene& s, Vec2 screen, DrawList& l)
        : scene(s),
          size(screen),
          list(l),
          camera(Camera::Main(s)),
          physics(s.GetSystem<PhysicsWorld>()),
          floorMask(s.LayerMask({names::kFloorLayer})) {}

    void World() {
        if (camera) {
            const GameObject& eye = camera->Object();
            list.camera.position = eye.Position();
            list.camera.rotation = eye.Rotation();
            const Vec4 viewport = camera->PixelRect(size);
            // The camera derives its angle from the viewport's width over height: 540 by 960 gives
            // 0.5625.
            list.camera.fieldOfView = camera->FieldOfView(viewport.z / viewport.w);
            list.camera.nearClip = camera->nearClip;
            list.camera.farClip = camera->farClip;
            list.sky = camera->background;
        }
        for (const ObjectRef& root : scene.Roots())
            if (const GameObject* o = root.Get())
                Walk(*o);
    }

    void Ui() {
        UiSystem* ui = scene.GetSystem<UiSystem>();
        if (!ui)
            return;
        // A panel shown during this frame is drawn where it belongs in this same frame.
        ui->Layout();
        for (const Canvas* canvas : ui->Canvases())
            if (canvas->IsActiveAndEnabled())
                UiTree(canvas->Object(), *canvas, true);
    }

private:
    void Walk(const GameObject& o) {
        if (!o.ActiveInHierarchy())
            return;
        if (Exact<Canvas>(o))
            return;  // UI is drawn on top, canvas by canvas
        // The loop takes every match where Exact would stop at the first, so an object with two
        // bursts shows both.
        for (const auto& b : o.Behaviours()) {
            if (&b->Type() == &TypeOf<MeshRenderer>())
                Mesh(static_cast<const MeshRenderer&>(*b));
            if (&b->Type() == &TypeOf<ParticleBurst>())
                Particles(static_cast<const ParticleBurst&>(*b));
        }
        for (const ObjectRef& c : o.Children())
            if (const GameObject* child = c.Get())
                Walk(*child);
    }

    void Mesh(const MeshRenderer& r) {
        if (!r.Visible())
            return;
        MeshItem item = MeshItemOf(r);
        item.castsShadow = r.castsShadow;
        // Just the shapes that cast a shadow need a ground height, so the others are spared the
        // raycast. Column 3 of the matrix is its translation, which starts the ray at the shape's
        // centre.
        if (item.castsShadow)
            item.groundY = GroundBelow(Vec3(item.world[3]));
        list.meshes.push_back(item);
    }

    void Particles(const ParticleBurst& burst) {
        for (const auto& p : burst.Particles()) {
            MeshItem item;
            item.primitive = MeshShape::Sphere;
            // Positions are taken as world coordinates, without the burst object's own transform.
            // The unit sphere is 1 across, so the size is a diameter.
            item.world = glm::scale(glm::translate(Mat4(1), p.position), Vec3(p.size));
            item.color = p.color;
            list.meshes.push_back(item);
        }
    }

    // Asks the floor layer alone, so that other things under the shape do not catch its shadow.
    // Without physics, or with no floor within reach, the ground counts as y = 0.
    float GroundBelow(Vec3 point) const {
        if (physics)
            if (auto hit = physics->Raycast(point, -kUp, kShadowRay, floorMask))
                return hit->point.y;
        return 0;
    }

    // `isRoot` lets the canvas's own object past the test that turns nested canvases away. A
    // parent is added before its children, so they come later in the list and lie over it.
    void UiTree(const GameObject& o, const Canvas& canvas, bool isRoot) {
        if (!o.ActiveInHierarchy())
            return;
        if (!isRoot && Exact<Canvas>(o))
            return;  // a nested canvas draws in its own turn
        if (const RectTransform* rect = Exact<RectTransform>(o))
            Element(o, *rect, canvas);
        for (const ObjectRef& c : o.Children())
            if (const GameObject* child = c.Get())
                UiTree(*child, canvas, false);
    }

    // Where an element shows: its centre on screen (an offset from `anchor` for a world canvas), its
    // size along its own axes in pixels, the direction of its x axis, and pixels per local unit.
    struct Placed {
        Vec2 center{0, 0};
        Vec2 size{0, 0};
        Vec2 right{1, 0};
        std::optional<Vec3> anchor;
        float scale = 1;
    };

    // Turned and scaled as the element and its parents are, so a panel's texts shrink with it.
    bool Place(const RectTransform& rect, const Canvas& canvas, Placed& out) const {
        // Returns false when the element cannot be projected, and Element then adds nothing for
        // it.
        const auto c = rect.WorldCorners();
        std::array<Vec2, 4> p;
        if (canvas.renderMode == RenderMode::Screen) {
            for (int i = 0; i < 4; ++i)
                p[i] = Vec2(c[i]);
            out.center = (p[0] + p[1] + p[2] + p[3]) / 4.0f;
        } else {
            if (!camera)
                return false;
            for (int i = 0; i < 4; ++i) {
                const Vec3 s = camera->WorldToScreenPoint(c[i], size);
                // A point behind the eye has no usable screen position, so a single such corner
                // drops the whole element.
                if (s.z <= camera->nearClip)
                    return false;  // behind the eye
                p[i] = Vec2(s);
            }
            out.anchor = (c[0] + c[1] + c[2] + c[3]) / 4.0f;
            out.center = Vec2(0);
            const Vec3 middle = camera->WorldToScreenPoint(*out.anchor, size);
            if (middle.z <= camera->nearClip)
                return false;
        }
        // Corner 3 lies along the element's x axis from corner 0, and corner 1 along its y axis.
        // With corner 0 at (100, 200) and corner 3 at (160, 280), `across` is (60, 80): a width of
        // 100 and a direction of (0.6, 0.8).
        const Vec2 across = p[3] - p[0], up = p[1] - p[0];
        out.size = {glm::length(across), glm::length(up)};
        // A width near zero has no direction to divide out, so `right` is then the upward edge
        // turned a quarter clockwise: (0, 1) gives (1, 0). With no height either, the default
        // stays.
        if (out.size.x > 1e-4f)
            out.right = across / out.size.x;
        else if (out.size.y > 1e-4f)
            out.right = {up.y / out.size.y, -up.x / out.size.y};
        const Vec2 local = rect.LocalRect().Size();
        // Taken from the height, or from the width when the height is zero: 50 units shown 100
        // pixels high give 2, and Label then draws font size 20 at 40 pixels. With no extent at
        // all it is 1.
        out.scale = local.y > 0 ? out.size.y / local.y : local.x > 0 ? out.size.x / local.x : 1;
        return true;
    }

    void Element(const GameObject& o, const RectTransform& rect, const Canvas& canvas) {
        const Image* image = Exact<Image>(o);
        const Text* text = Exact<Text>(o);
        if ((!image || !image->Enabled()) && (!text || !text->Enabled()))
            return;
        Placed at;
        if (!Place(rect, canvas, at))
            return;
        if (image && image->Enabled()) {
            const std::string_view sprite = Look(*image);
            const auto portrait = PortraitIndex(sprite);
            // "monster3 circle portrait" adds a circle and then the picture over it; "monster3
            // portrait" adds the picture alone, as ImageRect would put a plain rectangle behind
            // it.
            if (!portrait || NamesShape(sprite))
                list.Add(ImageRect(*image, o, at));
            if (portrait)
                list.Add(PortraitRect(*image, o, at, *portrait));
            // Searched in the full name, because Look has cut the caption off. The first '|'
            // divides the two, so a caption may hold more of them.
            if (const size_t bar = image->sprite.name.find('|'); bar != std::string::npos)
                list.Add(Caption(image->sprite.name.substr(bar + 1), at));
        }
        if (text && text->Enabled() && !text->text.empty())
            list.Add(Label(*text, at));
    }

    // What follows a '|' is the picture's caption, not its look.
    static std::string_view Look(const Image& image) {
        // The view points into the image's own string and is good only while that stays unchanged.
        // With no '|', find returns npos and substr takes the whole name.
        return std::string_view(image.sprite.name).substr(0, image.sprite.name.find('|'));
    }

    static bool NamesShape(std::string_view sprite) {
        // Keep these words in step with the ones ImageRect tests: a shape word missing here would
        // not be drawn under a portrait.
        return sprite.find("circle") != std::string::npos || sprite.find("ring") != std::string::npos ||
               sprite.find("round") != std::string::npos;
    }

    static bool Pressed(const GameObject& o) {
        const Button* button = Exact<Button>(o);
        return button && button->pressed;
    }

    static void SetFill(const Image& image, UiRect& r) {
        switch (image.fillMethod) {
            case FillMethod::None:
                break;
            case FillMethod::Horizontal:
                r.fill = Fill::Horizontal;
                break;
            case FillMethod::Vertical:
                r.fill = Fill::Vertical;
                break;
            case FillMethod::Radial:
                r.fill = Fill::Radial;
                break;
        }
        // With no fill method the whole rectangle shows, whatever amount the image holds.
        r.fillAmount = image.fillMethod == FillMethod::None ? 1 : image.FillAmount();
    }

    static UiRect ImageRect(const Image& image, const GameObject& o, const Placed& at) {
        UiRect r;
        r.center = at.center;
        r.size = at.size;
        r.right = at.right;
        r.anchor = at.anchor;
        // The order of the colour steps matters: the image's colour is multiplied by the sprite's
        // own, "locked" replaces the result but keeps the alpha, and a press darkens whatever came
        // out.
        r.color = image.color;
        const std::string_view sprite = Look(image);
        // Circle and ring go before round, so a name with both kinds of word gives a circle. A
        // rounded 80 by 40 element gets corners of radius 10.
        if (sprite.find("circle") != std::string::npos || sprite.find("ring") != std::string::npos)
            r.shape = Shape::Circle;
        else if (sprite.find("round") != std::string::npos)
            r.cornerRadius = std::min(r.size.x, r.size.y) * 0.25f;
        // A ring is the circle above drawn as an outline, 6 pixels thick when the shorter side is
        // 50.
        if (sprite.find("ring") != std::string::npos)
            r.outline = std::min(r.size.x, r.size.y) * 0.12f;
        // A picture may name its own colour last ("ball2 circle #4a8cff"), so that swapping the sprite
        // alone shows another ball or kind; the image's alpha still fades it.
        if (const size_t hash = sprite.rfind('#'); hash != std::string::npos && sprite.size() - hash == 7)
            if (const auto own = ColorFromHex(std::string_view(sprite).substr(hash)))
                r.color = {own->r * r.color.r, own->g * r.color.g, own->b * r.color.b, r.color.a};
        // A locked picture is the shape's grey silhouette.
        if (sprite.find("locked") != std::string::npos)
            r.color = {0.42f, 0.44f, 0.5f, r.color.a};
        SetFill(image, r);
        if (Pressed(o)) {
            r.color.r *= 0.8f;
            r.color.g *= 0.8f;
            r.color.b *= 0.8f;
        }
        return r;
    }

    // A portrait keeps its own colours (the image's colour is the shape's under it) and square
    // shape; the image's alpha fades it. Locked, it is the model's dark silhouette.
    static UiRect PortraitRect(const Image& image, const GameObject& o, const Placed& at, int picture) {
        UiRect r;
        r.center = at.center;
        // The shorter side serves for both, so a 120 by 80 element shows an 80 by 80 picture at
        // its centre.
        r.size = Vec2(std::min(at.size.x, at.size.y));
        r.right = at.right;
        r.anchor = at.anchor;
        r.picture = picture;
        const float shade = Pressed(o) ? 0.8f : 1.0f;
        r.color = {shade, shade, shade, image.color.a};
        // This replaces the shade of a press, so a locked portrait looks the same pressed or not.
        if (Look(image).find("locked") != std::string::npos) {
            r.silhouette = true;
            r.color = {0.2f, 0.22f, 0.28f, image.color.a};
        }
        SetFill(image, r);
        return r;
    }

    // A name plate's word, drawn on the picture in white with a dark rim.
    static UiText Caption(std::string caption, const Placed& at) {
        UiText t;
        t.text = std::move(caption);
        // An element 50 pixels high gets text of size 31 with a rim of 2.48 pixels; the rim never
        // drops below 1. Colour and alignment stay at UiText's defaults.
        t.size = at.size.y * 0.62f;
        t.position = at.center;
        t.right = at.right;
        t.anchor = at.anchor;
        t.outlineColor = {0.1f, 0.12f, 0.18f, 0.85f};
        t.outline = std::max(1.0f, t.size * 0.08f);
        return t;
    }

    static UiText Label(const Text& text, const Placed& at) {
        UiText t;
        t.text = text.text;
        t.size = text.fontSize * at.scale;
        t.color = text.color;
        // The alignments count row by row from the upper left, so the remainder is the column and
        // the quotient the row: 5 gives End and Center, the middle right. Rows run from End to
        // Start because y points up.
        const int a = static_cast<int>(text.alignment);
        const Align column[] = {Align::Start, Align::Center, Align::End};
        const Align row[] = {Align::End, Align::Center, Align::Start};  // upper, middle, lower
        t.horizontal = column[a % 3];
        t.vertical = row[a / 3];
        // Indexed by Align's values, so Start, Center and End have to stay 0, 1 and 2. An upper
        // left label in a 200 by 40 element starts 100 pixels back along `right` and 20 along `up`
        // from the centre.
        const float side[] = {-0.5f, 0, 0.5f};
        // `right` turned a quarter counterclockwise, so that the offsets of a turned label turn
        // with it.
        const Vec2 up(-at.right.y, at.right.x);
        t.position = at.center + at.right * (side[static_cast<int>(t.horizontal)] * at.size.x) +
                     up * (side[static_cast<int>(t.vertical)] * at.size.y);
        t.right = at.right;
        t.anchor = at.anchor;
        // Light labels get a dark rim so they read over the meadow.
        if (t.color.r + t.color.g + t.color.b > 2.2f) {
            t.outlineColor = {0.1f, 0.12f, 0.18f, 0.85f * t.color.a};
            t.outline = std::max(1.0f, t.size * 0.08f);
        }
        return t;
    }

    const Scene& scene;
    Vec2 size;
    DrawList& list;
    // Null when the scene has no main camera; elements of world canvases are then left out.
    const Camera* camera;
    const PhysicsWorld* physics;
    uint32_t floorMask;
};

}  // namespace

MeshItem MeshItemOf(const MeshRenderer& renderer) {
    MeshItem item;
    // UnitShape sets the item's shape as well as returning its matrix. The shadow fields keep
    // their defaults, for Mesh to fill in.
    item.world = UnitShape(renderer, item.primitive);
    item.color = renderer.ShownMaterial().color;
    return item;
}

// PortraitLight measures the sun against this rotation, so changing it also turns the light on the
// portraits.
ViewCamera DefaultCamera() {
    ViewCamera camera;
    camera.position = {-0.13f, 17.52f, -15.2f};
    camera.rotation = QuatFromEuler({42.33f, 0, 0});
    return camera;
}

void DrawScene(const Scene& scene, Vec2 size, DrawList& list) {
    list.Clear();
    // Set before World runs, which overwrites it when there is a main camera; otherwise this view
    // stays.
    list.camera = DefaultCamera();
    Drawer drawer(scene, size, list);
    drawer.World();
    drawer.Ui();
}

}  // namespace mm
