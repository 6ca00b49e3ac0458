// The UI, animation and effect side of a frame: a full HUD with a sorted counter panel, world
// canvases over creatures, animated models and particle bursts, with a thumb on the joystick.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/FloatingJoystick.h"
#include "platform/Image.h"
#include "platform/ParticleBurst.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/UiSystem.h"
#include "platform/VerticalLayout.h"

namespace mm {
namespace {

// Built up in place: GCC 12 warns falsely on `Numbered("literal", n)` at -O2.
std::string Numbered(const char* prefix, int n) {
    std::string name(prefix);
    name += std::to_string(n);
    return name;
}

// Creates the object under its parent, gives it a RectTransform and returns that, so callers can
// set anchors or reach the new object through Object() to add behaviours.
RectTransform& Element(Scene& scene, const std::string& name, GameObject& parent, Vec2 size) {
    auto& r = scene.CreateObject(name, &parent).AddBehaviour<RectTransform>();
    r.sizeDelta = size;
    return r;
}

void BuildHud(Scene& scene) {
    GameObject& hud = scene.CreateObject("HUD");
    hud.AddBehaviour<Canvas>();
    auto& area = Element(scene, "Joystick", hud, {0, 0});
    // With a zero size delta the anchors alone give the extent: the full width of the parent and 0
    // to 0.6 of its height.
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 0.6f};
    area.Object().AddBehaviour<Image>();
    auto& stick = area.Object().AddBehaviour<FloatingJoystick>();
    auto& base = Element(scene, "Base", area.Object(), {240, 240});
    stick.background = base.Object();
    stick.handle = Element(scene, "Handle", base.Object(), {100, 100}).Object();
    auto& panel = Element(scene, "Counters", hud, {300, 1200});
    panel.Object().AddBehaviour<VerticalLayout>().spacing = 8;
    for (int k = 0; k < 14; ++k) {
        auto& row = Element(scene, Numbered("Row", k), panel.Object(), {280, 70});
        row.Object().AddBehaviour<Image>();
        Element(scene, "Icon", row.Object(), {60, 60}).Object().AddBehaviour<Image>();
        Element(scene, "Count", row.Object(), {120, 60}).Object().AddBehaviour<Text>();
        // Only rows 0, 3, 6, 9 and 12 stay active, so the layout has 5 shown rows among 9 hidden
        // ones.
        if (k % 3)
            row.Object().SetActive(false);
    }
    for (int b = 0; b < 12; ++b) {
        auto& button = Element(scene, Numbered("Button", b), hud, {160, 160});
        // Centres run from -400 to 370 in steps of 70, less than the width of 160, so neighbours
        // overlap by 90.
        button.anchoredPosition = {-400.0f + 70 * b, 800};
        button.Object().AddBehaviour<Image>();
        button.Object().AddBehaviour<Button>();
        Element(scene, "Label", button.Object(), {140, 50}).Object().AddBehaviour<Text>();
    }
}

void BuildCreature(Scene& scene, int i) {
    GameObject& root = scene.CreateObject(Numbered("Creature", i));
    // Six to a row, 3 units apart; the integer division picks the row, so creature 29 stands at
    // (15, 0, 12).
    root.localPosition = {float(i % 6) * 3, 0, float(i / 6) * 3};
    GameObject& body = scene.CreateObject("Body", &root);
    for (int p = 0; p < 4; ++p)
        scene.CreateObject(Numbered("Part", p), &body);
    auto& animator = root.AddBehaviour<Animator>();
    Clip walk;
    walk.name = "Walk";
    walk.loop = true;
    for (int p = 0; p < 4; ++p) {
        ClipMotion m;
        // The path starts below the root, which holds the Animator, and has to match the names
        // given to the objects above. Even parts bob and odd ones swing.
        m.part = Numbered("Body/Part", p);
        m.kind = p % 2 ? MotionKind::Swing : MotionKind::Bob;
        walk.motions.push_back(m);
    }
    animator.clips = {walk};
    animator.states = {{"Walk", "Walk", "Walk", ""}};
    GameObject& sign = scene.CreateObject("Ring", &root);
    auto& canvas = sign.AddBehaviour<Canvas>();
    canvas.renderMode = RenderMode::World;
    auto& dial = Element(scene, "Dial", sign, {100, 100});
    auto& fill = dial.Object().AddBehaviour<Image>();
    fill.fillMethod = FillMethod::Radial;
}

void BM_UiFrame(benchmark::State& state) {
    // Declared before the scene, so it is destroyed after it.
    Services services(1);
    Scene scene;
    scene.AddSystem<UiSystem>(Stage::Input);
    BuildHud(scene);
    for (int i = 0; i < 30; ++i)
        BuildCreature(scene, i);
    for (int i = 0; i < 10; ++i) {
        auto& burst = scene.CreateObject("Puff").AddBehaviour<ParticleBurst>();
        burst.count = 20;
        // Far longer than the run's steps of 1/60 s add up to, so particles don't expire while
        // frames are measured.
        burst.lifetime = 1e9f;
    }
    scene.Load();
    services.input.SetPointer(true, {200, 300});
    // The press begins in this unmeasured step, so the measured ones see a thumb already held
    // down.
    scene.Step(1.0f / 60);
    int frame = 0;
    bench::MeasureSteps(state, [&] {
        // The thumb slides one unit a frame from x = 200 to 299, then jumps back to 200 without
        // being lifted.
        services.input.SetPointer(true, {200.0f + float(frame++ % 100), 300});
        scene.Step(1.0f / 60);
    });
    state.counters["objects"] = static_cast<double>(scene.ObjectCount());
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mm
