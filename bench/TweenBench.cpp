// Many running tweens advanced by one frame: the cost per tween and the allocations per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"

#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Tween.h"
#include "platform/Tweens.h"

namespace mm {
namespace {

constexpr int kTweens = 10000;

// Endless tweens of the kinds the meadow runs most: bobs, spins, scales and punches on
// objects, or count animations with a step after every update.
void StartTweens(Scene& scene, std::vector<int>& counters, bool counts) {
    for (int i = 0; i < kTweens; ++i) {
        GameObject& o = scene.CreateObject("o");
        if (counts) {
            CountTo(
                o, counters[static_cast<size_t>(i)], 1000, [] {}, 0.3f)
                .SetLoops(kForever, LoopType::Yoyo);
            continue;
        }
        switch (i % 4) {
            case 0:
                TweenLocalMove(o, Axis::Y, 1.41f, 2).SetLoops(kForever, LoopType::Yoyo);
                break;
            case 1:
                TweenRotateBy(o, kUp, 360, 5).SetLoops(kForever);
                break;
            case 2:
                TweenScale(o, Vec3(1.5f), 0.5f).SetLoops(kForever, LoopType::Yoyo);
                break;
            case 3:
                TweenPunchRotation(o, {0, 0, 40}, 0.5f, 2, 1).SetLoops(kForever, LoopType::Yoyo);
                break;
        }
    }
}

void BM_TweenFrame(benchmark::State& state) {
    Services services(1);
    Scene scene;
    Tweens& tweens = scene.AddSystem<Tweens>(Stage::Tweens);
    std::vector<int> counters(kTweens, 0);
    StartTweens(scene, counters, state.range(0) == 1);
    scene.Load();
    scene.Step(1.0f / 60);  // every tween starts
    scene.Step(1.0f / 60);
    bench::MeasureSteps(state, [&] { scene.Step(1.0f / 60); });
    state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
    state.counters["ns/tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(state.range(0) == 1 ? "count animations" : "transform tweens");
}
BENCHMARK(BM_TweenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mm
