// The frame loop under a busy meadow: many objects, many per-frame steps, many waiting routines.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include "platform/Scene.h"
#include "platform/Services.h"

namespace mm {
namespace {

class Spinner : public BehaviourOf<Spinner> {
public:
    static void Describe(TypeBuilder<Spinner>& t) { t.Name("Spinner"); }
    void OnFrame() override { Object().localPosition.y += GetScene().DeltaTime(); }
};

class Waiter : public BehaviourOf<Waiter> {
public:
    static void Describe(TypeBuilder<Waiter>& t) { t.Name("Waiter"); }
    void OnStart() override { StartRoutine(Loop()); }
    // Never ends, so the routine stays alive for the whole run. Two ticks take one wait of 0.25 s
    // and one of a frame: about 16 frames at 60 a second.
    Routine Loop() {
        for (int i = 0;; ++i) {
            if (i % 2)
                co_await NextFrame();
            else
                co_await Wait(0.25);
            ++ticks;
        }
    }
    int ticks = 0;
};

void BM_SceneFrame(benchmark::State& state) {
    Services services(1);
    Scene scene;
    // Objects 0 to 1999 spin, 2000 to 2999 wait, and the other 7,000 are given no behaviour, so
    // the frame includes what idle objects cost.
    for (int i = 0; i < 10000; ++i) {
        GameObject& o = scene.CreateObject(std::to_string(i));
        if (i < 2000)
            o.AddBehaviour<Spinner>();
        if (i >= 2000 && i < 3000)
            o.AddBehaviour<Waiter>();
    }
    scene.Load();
    // One frame ahead of the measuring, so the work of the first step stays out of the times and
    // the allocations.
    scene.Step(1.0f / 60);
    bench::MeasureSteps(state, [&] { scene.Step(1.0f / 60); });
    state.counters["objects"] = static_cast<double>(scene.ObjectCount());
    state.counters["routines"] = static_cast<double>(scene.RoutineCount());
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mm
