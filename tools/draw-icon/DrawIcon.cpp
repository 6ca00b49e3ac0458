// Draws the home-screen icons of the browser version from the game's own scene at build time: the
// first monster's portrait, as the book shows it, on a cream disc (an icon of any shape), or on the
// meadow's green to the edges with the monster inside the middle circle every mask keeps (maskable).
// The shapes are filled on the CPU, so the build needs no GPU and no display.
//
//   draw-icon SCENE DATA OUT.png SIZE any|maskable

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Portraits.h"
#include "render/Meshes.h"
#include "render/Screenshot.h"

namespace {

using namespace mm;

// The model is drawn on a grid this many times finer each way, and main averages each 3 by 3 block
// into one pixel. Cost grows with the square: a 2048-pixel icon needs a grid of 6144 by 6144
// samples.
constexpr int kSupersample = 3;                      // samples across each pixel, for smooth edges
constexpr Color kDisc{1.0f, 0.914f, 0.659f, 1};      // #ffe9a8, the book's pale disc
constexpr Color kMeadow{0.486f, 0.765f, 0.357f, 1};  // #7cc35b, the page's theme colour

// A square canvas with one colour and one depth per sample, both indexed as y * size + x. Depth
// starts at 2, beyond the largest z that DrawModel can accept, so the first shape to reach a
// sample wins it. Samples that no shape reaches keep alpha 0, which lets the background show in
// Over.
struct Picture {
    int size;
    std::vector<Color> pixels;  // top row first, alpha not premultiplied
    std::vector<float> depth;

    explicit Picture(int s) : size(s), pixels(size_t(s) * s, Color{0, 0, 0, 0}), depth(size_t(s) * s, 2.0f) {}
};

// Ambient light plus sunlight scaled by how squarely the surface faces the sun. sunDirection
// points away from the sun, hence the minus, and must have unit length. Surfaces turned away get
// ambient only. The input's alpha is dropped, so every shape comes out opaque.
Color Lit(const Color& c, const Light& light, Vec3 normal) {
    const float sun = std::max(0.0f, glm::dot(glm::normalize(normal), -light.sunDirection));
    const auto channel = [&](float base, float ambient, float direct) {
        return std::clamp(base * (ambient + direct * sun), 0.0f, 1.0f);
    };
    return {channel(c.r, light.ambient.r, light.sun.r), channel(c.g, light.ambient.g, light.sun.g),
            channel(c.b, light.ambient.b, light.sun.b), 1};
}

// The view's shapes into a square of `side` pixels whose top-left corner is at `corner`.
void DrawModel(const DrawList& view, Picture& picture, Vec2 corner, float side) {
    const Mat4 viewProjection = ViewProjection(view.camera, 1);
    std::map<MeshShape, Mesh> meshes;
    for (const MeshItem& item : view.meshes) {
        // Items that share a shape share one mesh, built the first time the shape turns up.
        auto [mesh, added] = meshes.try_emplace(item.primitive);
        if (added)
            mesh->second = BuildPrimitive(item.primitive, kLevelSegments[0]);
        const Mat4 toClip = viewProjection * item.world;
        // The inverse transpose keeps normals perpendicular to surfaces when an item is scaled
        // unevenly; the plain world matrix would tilt them. Lit restores their length.
        const glm::mat3 toWorldNormal = glm::transpose(glm::inverse(glm::mat3(item.world)));
        std::vector<Vec3> screen;  // x, y in pixels, z in [-1, 1]
        std::vector<Color> shade;
        for (const MeshVertex& v : mesh->second.vertices) {
            const Vec4 clip = toClip * Vec4(v.position, 1);
            const Vec3 ndc = Vec3(clip) / clip.w;
            // Clip space has y pointing up while rows run downwards, so y is flipped: x = -1, y =
            // 1 lands exactly on the corner.
            screen.emplace_back(corner.x + (ndc.x + 1) / 2 * side, corner.y + (1 - ndc.y) / 2 * side, ndc.z);
            shade.push_back(Lit(item.color, view.light, toWorldNormal * v.normal));
        }
        const auto& index = mesh->second.indices;
        for (size_t t = 0; t + 2 < index.size(); t += 3) {
            const Vec3 a = screen[index[t]], b = screen[index[t + 1]], c = screen[index[t + 2]];
            // Twice the signed area. The sign depends on the winding, and dividing by it below
            // makes the weights positive inside either way, so both faces of a triangle are drawn
            // and depth decides which one shows. Slivers with almost no area are skipped before
            // that division.
            const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (std::abs(area) < 1e-9f)
                continue;
            // The box is clamped to the whole picture, not to the model's square. A triangle
            // wholly outside leaves an empty range and draws nothing.
            const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
            const int x1 = std::min(picture.size - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
            const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
            const int y1 = std::min(picture.size - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = x + 0.5f, py = y + 0.5f;
                    // Each weight is the share of the area opposite its corner. With a = (0, 0), b
                    // = (4, 0), c = (0, 4), area is 16, and the sample centre (1.5, 1.5) gets wa =
                    // 0.25, wb = 0.375, wc = 0.375.
                    const float wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                    const float wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                    const float wc = 1 - wa - wb;
                    if (wa < 0 || wb < 0 || wc < 0)
                        continue;
                    // After the divide by w, depth is linear across the screen, so the plain
                    // weights give it exactly. On equal depth the earlier triangle stays, which
                    // also settles samples on a shared edge.
                    const float z = wa * a.z + wb * b.z + wc * c.z;
                    const size_t at = size_t(y) * picture.size + x;
                    if (z < -1 || z >= picture.depth[at])
                        continue;
                    picture.depth[at] = z;
                    const Color &sa = shade[index[t]], &sb = shade[index[t + 1]], &sc = shade[index[t + 2]];
                    picture.pixels[at] = {wa * sa.r + wb * sb.r + wc * sc.r,
                                          wa * sa.g + wb * sb.g + wc * sc.g,
                                          wa * sa.b + wb * sb.b + wc * sc.b, 1};
                }
        }
    }
}

// Lays one colour over another, both with alpha not premultiplied, so the mix is divided by the
// resulting alpha. Two clear colours return early, since that division would be by zero.
Color Over(const Color& top, const Color& under) {
    const float a = top.a + under.a * (1 - top.a);
    if (a <= 0)
        return {0, 0, 0, 0};
    const auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 || (std::string(argv[5]) != "any" && std::string(argv[5]) != "maskable")) {
        std::cerr << "usage: draw-icon SCENE DATA OUT.png SIZE any|maskable\n";
        return 2;
    }
    const int size = std::atoi(argv[4]);
    // atoi gives 0 for text that is not a number, so the lower bound rejects that too.
    if (size < 16 || size > 2048) {
        std::cerr << "draw-icon: expected a size from 16 to 2048 pixels, got \"" << argv[4] << "\"\n";
        return 2;
    }
    const bool maskable = std::string(argv[5]) == "maskable";
    Options options;
    options.headless = true;
    options.scenePath = argv[1];
    options.dataPath = argv[2];
    Game game(options);
    std::string error;
    if (!game.Build(error)) {
        std::cerr << "draw-icon: " << error << '\n';
        return 1;
    }
    const std::vector<DrawList> views = PortraitViews(game.GetScene());
    if (views.empty() || views.front().meshes.empty()) {
        std::cerr << "draw-icon: " << argv[1] << " has no monster model to draw\n";
        return 1;
    }

    // Every mask keeps the middle circle of 80 % of the icon's width; the monster stays inside it.
    const int fine = size * kSupersample;
    // A radius, in fine samples: the disc spans 94 % of the width for any and 72 % for maskable,
    // inside the 80 % circle.
    const float disc = (maskable ? 0.36f : 0.47f) * fine;
    const float modelSide = (maskable ? 0.62f : 0.84f) * fine;
    Picture model(fine);
    // Equal margins centre the model's square. A maskable icon of size 100 has fine = 300 and
    // modelSide = 186, so the corner is at 57, 57.
    DrawModel(views.front(), model, Vec2((fine - modelSide) / 2), modelSide);

    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Color sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const int fx = x * kSupersample + sx, fy = y * kSupersample + sy;
                    const float dx = fx + 0.5f - fine / 2.0f, dy = fy + 0.5f - fine / 2.0f;
                    Color under = maskable ? kMeadow : Color{0, 0, 0, 0};
                    if (dx * dx + dy * dy <= disc * disc)
                        under = kDisc;
                    const Color c = Over(model.pixels[size_t(fy) * fine + fx], under);
                    // Colours are weighted by alpha so that clear samples don't darken the rim.
                    // With three cream samples and six clear ones, dividing by sum.a below gives
                    // back pure cream, while alpha becomes 3 / 9, stored as 85.
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            const size_t at = (size_t(y) * size + x) * 4;
            const float a = sum.a / (kSupersample * kSupersample);
            const auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            pixels[at] = byte(sum.a > 0 ? sum.r / sum.a : 0);
            pixels[at + 1] = byte(sum.a > 0 ? sum.g / sum.a : 0);
            pixels[at + 2] = byte(sum.a > 0 ? sum.b / sum.a : 0);
            pixels[at + 3] = byte(a);
        }
    if (!WritePng(argv[3], size, size, pixels, error)) {
        std::cerr << "draw-icon: " << error << '\n';
        return 1;
    }
    return 0;
}
