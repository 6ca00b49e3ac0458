#include "app/Portraits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "app/SceneDrawer.h"
#include "game/SceneNames.h"
#include "platform/Canvas.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"

namespace mm {

namespace {

// Three-quarters from the front (the models face +Z) and a little above; a narrow lens keeps the
// near parts from looming.
const Quat kPortraitView = QuatFromEuler({14, 205, 0});
constexpr float kPortraitFieldOfView = 24;
constexpr float kFilled = 0.82f;  // of the picture's half width, so that its edges stay clear

// The model as it stands in its template: every active part with a shape, leaving out its UI.
void CollectModel(const GameObject& o, std::vector<MeshItem>& meshes) {
    if (!o.ActiveSelf() || o.GetBehaviour<Canvas>())
        return;
    if (const MeshRenderer* r = o.GetBehaviour<MeshRenderer>();
        r && r->Enabled() && r->primitive != Primitive::None) {
        MeshItem& item = meshes.emplace_back(MeshItemOf(*r));
        item.color = r->material.color;  // nothing in a stored template wears another part's material
    }
    for (const ObjectRef& c : o.Children())
        if (const GameObject* child = c.Get())
            CollectModel(*child, meshes);
}

// Where the eye stands, looking along the portrait's view, for every corner of the shapes' boxes
// to fall inside the picture, the model centred.
ViewCamera FrameModel(const std::vector<MeshItem>& meshes) {
    ViewCamera camera;
    camera.rotation = kPortraitView;
    camera.fieldOfView = kPortraitFieldOfView;
    const Vec3 right = kPortraitView * kRight, up = kPortraitView * kUp, forward = kPortraitView * kForward;
    std::vector<Vec3> corners;  // in the view's axes
    for (const MeshItem& item : meshes) {
        // The renderer's cylinder, capsule and cone reach from y = -1 to 1, the rest to 0.5.
        const bool tall = item.primitive == MeshShape::Cylinder || item.primitive == MeshShape::Capsule ||
                          item.primitive == MeshShape::Cone;
        const float y = tall ? 1.0f : 0.5f;
        for (int c = 0; c < 8; ++c) {
            const Vec3 p(item.world * Vec4(c & 1 ? 0.5f : -0.5f, c & 2 ? y : -y, c & 4 ? 0.5f : -0.5f, 1));
            corners.emplace_back(glm::dot(p, right), glm::dot(p, up), glm::dot(p, forward));
        }
    }
    if (corners.empty())
        return camera;
    Vec3 low(corners[0]), high(corners[0]);
    for (const Vec3& v : corners) {
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    const Vec2 middle = (Vec2(low) + Vec2(high)) * 0.5f;
    const float slope = std::tan(glm::radians(kPortraitFieldOfView) / 2) * kFilled;
    float distance = 0;
    for (const Vec3& v : corners)
        distance =
            std::max(distance, std::max(std::abs(v.x - middle.x), std::abs(v.y - middle.y)) / slope - v.z);
    camera.position = right * middle.x + up * middle.y - forward * distance;
    camera.nearClip = std::max(0.01f, (low.z + distance) * 0.5f);
    camera.farClip = (high.z + distance) * 2 + 1;
    return camera;
}

// The world's sun turned with the view, so that it falls on a portrait as it falls on what the
// main camera shows at its resting framing.
Light PortraitLight() {
    Light light;
    light.sunDirection = kPortraitView * glm::inverse(DefaultCamera().rotation) * light.sunDirection;
    return light;
}

// The number after `word` at the start of the sprite, when it is one below `end`.
std::optional<int> NumberAfter(std::string_view sprite, std::string_view word, int end) {
    if (!sprite.starts_with(word))
        return std::nullopt;
    const char* first = sprite.data() + word.size();
    const char* last = sprite.data() + sprite.size();
    int n = -1;
    const auto [past, failure] = std::from_chars(first, last, n);
    if (failure != std::errc() || (past != last && *past != ' ') || n < 0 || n >= end)
        return std::nullopt;
    return n;
}

}  // namespace

std::vector<DrawList> PortraitViews(const Scene& scene) {
    std::vector<DrawList> views;
    const auto add = [&](std::string templateName) {
        DrawList& view = views.emplace_back();
        view.sky = {0, 0, 0, 0};
        view.light = PortraitLight();
        if (const GameObject* model = scene.FindTemplate(templateName).root.Get())
            CollectModel(*model, view.meshes);
        view.camera = FrameModel(view.meshes);
    };
    for (int kind = 0; kind < names::kKinds; ++kind)
        add(std::string(names::kMonsterTemplatePrefix) + std::to_string(kind));
    for (int level = 1; level <= names::kBallLevels; ++level)
        add(std::string(names::kBallTemplatePrefix) + std::to_string(level));
    return views;
}

std::optional<int> PortraitIndex(std::string_view sprite) {
    if (sprite.find("portrait") == std::string_view::npos)
        return std::nullopt;
    if (const auto kind = NumberAfter(sprite, "monster", names::kKinds))
        return *kind;
    if (const auto level = NumberAfter(sprite, "ball", names::kBallLevels + 1); level && *level >= 1)
        return names::kKinds + *level - 1;
    return std::nullopt;
}

}  // namespace mm
