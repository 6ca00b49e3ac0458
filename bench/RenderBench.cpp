// Frame time of drawing a busy meadow at phone resolution under the GL this machine has: nine plots
// with bridges, 2,000 grass blades, 40 coins, 20 characters, trees and a HUD of 20 images and 10 texts.
// The median and 99th percentile of 600 frames are reported as counters.
//
// MM_RENDER_SHOT=path.png saves the last frame, to look at.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <glm/ext/matrix_transform.hpp>
#include <string>
#include <vector>

#include "ShippedGame.h"
#include "app/SceneDrawer.h"
#include "platform/Random.h"
#include "render/Renderer.h"
#include "render/Screenshot.h"
#include "render/Window.h"

namespace mm {
namespace {

// The matrices apply right to left: the mesh is scaled along its own axes, then turned about the
// vertical, then moved, so the yaw never skews it.
Mat4 Place(Vec3 at, Vec3 scale, float yawDegrees = 0) {
    return glm::scale(glm::rotate(glm::translate(Mat4(1), at), glm::radians(yawDegrees), kUp), scale);
}

// The fixed seed gives the same meadow from run to run, and `size` matters only to the HUD. The 9
// grounds, 12 bridges, 2,016 blades, 10 trees of 2 meshes, 40 coins and 20 characters of 5 make
// 2,197 meshes.
DrawList Meadow(Vec2 size) {
    DrawList list;
    list.camera = DefaultCamera();
    Random random(3);
    const Color grounds[] = {{0.45f, 0.78f, 0.33f, 1}, {0.52f, 0.82f, 0.36f, 1}};
    const float spacing = 14;
    for (int px = -1; px <= 1; ++px) {
        for (int pz = -1; pz <= 1; ++pz) {
            const Vec3 centre(px * spacing, -0.5f, pz * spacing + 8);
            // px + pz runs from -2 to 2, and -1 % 2 is -1 in C++, so the + 2 keeps the index from
            // going negative. Plot (-1, -1) gets colour 0 and its neighbour (0, -1) colour 1, as
            // on a chequerboard.
            list.meshes.push_back({MeshShape::Box, Place(centre, {12, 1, 12}), grounds[(px + pz + 2) % 2]});
            // The last column has no next plot to reach, nor has the last row below: 6 + 6 = 12
            // bridges.
            if (px < 1)
                list.meshes.push_back({MeshShape::Box,
                                       Place(centre + Vec3(spacing / 2, 0.4f, 0), {2.2f, 0.3f, 2.5f}),
                                       {0.72f, 0.52f, 0.32f, 1}});
            if (pz < 1)
                list.meshes.push_back({MeshShape::Box,
                                       Place(centre + Vec3(0, 0.4f, spacing / 2), {2.5f, 0.3f, 2.2f}),
                                       {0.72f, 0.52f, 0.32f, 1}});
            // Grass patches: 2,000 blades over the nine plots.
            for (int patch = 0; patch < 8; ++patch) {
                const Vec3 at = centre + Vec3(random.Range(-4.5f, 4.5f), 0.5f, random.Range(-4.5f, 4.5f));
                // The limit counts every mesh in the list, not blades alone: 9 x 8 x 28 = 2,016
                // blades and 21 grounds and bridges make 2,037. One more plot or patch per plot
                // would run into it and leave the last patches short.
                for (int blade = 0; blade < 28 && list.meshes.size() < 2050; ++blade) {
                    const Vec3 offset(random.Range(-0.9f, 0.9f), 0.3f, random.Range(-0.9f, 0.9f));
                    list.meshes.push_back({MeshShape::Cone,
                                           Place(at + offset, {0.14f, 0.3f, 0.14f}),
                                           {0.25f, 0.62f + random.Range(0.0f, 0.15f), 0.22f, 1}});
                }
            }
        }
    }
    for (int tree = 0; tree < 10; ++tree) {
        const Vec3 at(random.Range(-20.0f, 20.0f), 0, random.Range(-12.0f, 28.0f));
        list.meshes.push_back({MeshShape::Cylinder,
                               Place(at + Vec3(0, 0.8f, 0), {0.4f, 0.8f, 0.4f}),
                               {0.5f, 0.33f, 0.2f, 1},
                               true});
        list.meshes.push_back(
            {MeshShape::Sphere, Place(at + Vec3(0, 2.4f, 0), Vec3(2.2f)), {0.2f, 0.55f, 0.25f, 1}, true});
    }
    for (int coin = 0; coin < 40; ++coin) {
        const Vec3 at(random.Range(-6.0f, 6.0f), random.Range(0.2f, 2.0f), random.Range(-2.0f, 10.0f));
        list.meshes.push_back(
            {MeshShape::Cylinder, Place(at, {0.5f, 0.05f, 0.5f}), {1, 0.82f, 0.2f, 1}, true});
    }
    for (int c = 0; c < 20; ++c) {
        const Vec3 at(random.Range(-8.0f, 8.0f), 0, random.Range(-4.0f, 14.0f));
        const float yaw = random.Range(0.0f, 360.0f);
        const Color body{random.Range(0.3f, 1.0f), random.Range(0.3f, 1.0f), random.Range(0.3f, 1.0f), 1};
        list.meshes.push_back(
            {MeshShape::Capsule, Place(at + Vec3(0, 0.6f, 0), {0.8f, 0.45f, 0.7f}, yaw), body, true});
        list.meshes.push_back({MeshShape::Sphere, Place(at + Vec3(0, 1.25f, 0), Vec3(0.7f), yaw), body});
        // The eyes are offset in the character's own frame, which is then turned, so they stay on
        // the face at any yaw. Adding the offset to `at`, as for the other parts, works only for
        // offsets along the vertical.
        for (float side : {-0.15f, 0.15f})
            list.meshes.push_back(
                {MeshShape::Sphere,
                 Place(at, Vec3(1), yaw) *
                     glm::scale(glm::translate(Mat4(1), Vec3(side, 1.35f, 0.32f)), Vec3(0.12f)),
                 {0.1f, 0.1f, 0.1f, 1}});
        list.meshes.push_back(
            {MeshShape::Cone, Place(at + Vec3(0, 1.7f, 0), {0.2f, 0.15f, 0.2f}, yaw), body});
    }

    // HUD: counters down the left, coins and balls at the top, the capture button at the bottom.
    const float unit = size.y / 960;
    // One label is refilled for all 10 texts, and a field that is not set again keeps its last
    // value. At 1280 pixels of height a unit is 1.33 pixels, so the outline is 4.
    UiText label;
    label.color = {1, 1, 1, 1};
    label.outlineColor = {0.1f, 0.15f, 0.3f, 1};
    label.outline = 3 * unit;
    // y grows upward, so the rows go down by subtracting: at a height of 1280, row 0 is at 1280 -
    // 200 = 1080 and row 13 at about 283.
    for (int row = 0; row < 14; ++row) {
        const Vec2 at(40 * unit, size.y - (150 + row * 46) * unit);
        UiRect icon;
        icon.center = at;
        icon.size = Vec2(38 * unit);
        icon.shape = Shape::Circle;
        icon.color = {0.9f, 0.5f + row * 0.03f, 0.3f, 1};
        list.Add(icon);
        if (row < 6) {
            label.text = "x" + std::to_string(row * 3);
            label.position = at + Vec2(28 * unit, 0);
            label.size = 26 * unit;
            label.horizontal = Align::Start;
            list.Add(label);
        }
    }
    UiRect bar;
    bar.center = {size.x / 2, size.y - 40 * unit};
    bar.size = {size.x - 20 * unit, 60 * unit};
    bar.cornerRadius = 20 * unit;
    bar.color = {0, 0, 0, 0.35f};
    list.Add(bar);
    for (int i = 0; i < 3; ++i) {
        UiRect pill;
        // At 720 x 1280 the centres are 144, 360 and 576 and each pill is 200 wide, which leaves
        // 16 between them. The widths follow the height, so on a much narrower screen the pills
        // would overlap.
        pill.center = {size.x * (0.2f + 0.3f * i), size.y - 40 * unit};
        pill.size = {150 * unit, 46 * unit};
        pill.cornerRadius = 23 * unit;
        pill.color = {1, 1, 1, 0.9f};
        list.Add(pill);
        label.text = i == 0 ? "1,250" : i == 1 ? "12" : "3";
        label.position = pill.center;
        label.size = 30 * unit;
        label.horizontal = Align::Center;
        list.Add(label);
    }
    UiRect button;
    button.center = {size.x / 2, 120 * unit};
    button.size = Vec2(130 * unit);
    button.shape = Shape::Circle;
    button.color = {0.95f, 0.3f, 0.3f, 1};
    list.Add(button);
    // The same rect again, 10 units larger on each side, for the ring round the button; centre and
    // shape carry over from the disc.
    button.size = Vec2(150 * unit);
    button.outline = 8 * unit;
    button.color = {1, 1, 1, 0.9f};
    button.fill = Fill::Radial;
    button.fillAmount = 0.6f;
    list.Add(button);
    // Centred because the last pill left `horizontal` so; placed before the pills, it would still
    // be aligned to the start.
    label.text = "Catch!";
    label.position = button.center;
    label.size = 34 * unit;
    list.Add(label);
    return list;
}

// An offscreen window at phone resolution and its renderer; empty, with the state skipped, when this
// machine has no GL.
struct Screen {
    explicit Screen(benchmark::State& state, int samples = 0) {
        // Has to come before SDL starts its video. The final 0 keeps a driver already set in the
        // environment, so the caller can choose another.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        window = Window::Open({"bench", 720, 1280, false, samples}, error);
        if (window)
            renderer = Renderer::Create(*window, error);
        // Covers both failures, as the renderer stays null without a window. The benchmark must
        // still check and return, since Measure uses the renderer without a test.
        if (!renderer)
            state.SkipWithError(error.c_str());
        else
            size = window->DrawableSize();
    }
    // Times each iteration's `frame` followed by the drawing of `list`, and reports the median and
    // 99th percentile in ms with what the last frame drew.
    template <class Frame>
    void Measure(benchmark::State& state, DrawList& list, Frame&& frame) {
        std::vector<double> times;
        for (auto _ : state) {
            // Each frame is timed on its own because the library's average would hide the slow
            // ones. The span ends after Finish, so its cost counts too.
            const auto start = std::chrono::steady_clock::now();
            frame();
            renderer->Draw(list, size);
            renderer->Finish();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        // Of 600 sorted times the median is at index 300 and the 99th percentile at 594, with 5
        // slower ones above it. At least one frame must have run.
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["p99_ms"] = times[times.size() * 99 / 100];
        state.counters["meshes"] = static_cast<double>(list.meshes.size());
        state.counters["drawn"] = renderer->LastStats().meshesDrawn;
        state.counters["draw_calls"] = renderer->LastStats().drawCalls;
        state.counters["triangles"] = renderer->LastStats().triangles;
        state.counters["samples"] = window->Samples();
        std::string error;
        // Done after the loop, so reading the pixels and writing the file are not in the times.
        if (const char* shot = std::getenv("MM_RENDER_SHOT"))
            WritePng(shot, static_cast<int>(size.x), static_cast<int>(size.y), renderer->ReadPixels(size),
                     error);
    }

    // Declared before the renderer made from it: members are destroyed in reverse order, so the
    // renderer goes while its window still exists.
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    Vec2 size{0, 0};
};

void RenderMeadow(benchmark::State& state, int samples) {
    Screen screen(state, samples);
    if (!screen.renderer)
        return;
    // Built once, outside the loop, and the lambda is empty, so the times are those of drawing
    // alone.
    DrawList list = Meadow(screen.size);
    screen.Measure(state, list, [] {});
}
void BM_RenderMeadow(benchmark::State& state) {
    RenderMeadow(state, 0);
}
BENCHMARK(BM_RenderMeadow)->Iterations(600)->Unit(benchmark::kMillisecond);
void BM_RenderMeadowMultisampled(benchmark::State& state) {
    RenderMeadow(state, 4);
}
BENCHMARK(BM_RenderMeadowMultisampled)->Iterations(600)->Unit(benchmark::kMillisecond);

// The shipped scene, logic and drawing together, as a windowed frame does them, with the game's
// default 4 samples a pixel.
void BM_RenderShippedGame(benchmark::State& state) {
    Screen screen(state, 4);
    if (!screen.renderer)
        return;
    bench::ShippedGame shipped;
    shipped.game->GetServices().input.SetScreenSize(screen.size);
    DrawList list;
    // Measure calls this before it draws, so each frame shows the list just filled, and the game's
    // logic and the filling count in the time.
    screen.Measure(state, list, [&] {
        shipped.WalkFrame();
        DrawScene(shipped.game->GetScene(), screen.size, list);
    });
}
BENCHMARK(BM_RenderShippedGame)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mm
