// The whole shipped game, one frame at a time: logic, physics, tweens and UI with the character
// walking over the starting plot, the same while a plot's payment runs, and the time from nothing
// to the first frame.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ShippedGame.h"
#include "flow/EmptyPlotController.h"
#include "platform/Scene.h"

namespace mm {
namespace {

void BM_ShippedGameFrame(benchmark::State& state) {
    bench::ShippedGame shipped;
    for (int i = 0; i < 120; ++i)
        shipped.WalkFrame();
    bench::MeasureSteps(state, [&] { shipped.WalkFrame(); });
    state.counters["objects"] = static_cast<double>(shipped.game->GetScene().ObjectCount());
}
BENCHMARK(BM_ShippedGameFrame)->Unit(benchmark::kMicrosecond);

// Plot 1 always being paid for: its labels and two saved keys are rewritten every frame.
void BM_ShippedGamePaymentFrame(benchmark::State& state) {
    bench::ShippedGame shipped;
    auto& seller = *shipped.game->GetScene().Find("Map/Plot 1/For Sale")->GetBehaviour<EmptyPlotController>();
    Contact touch;
    touch.tag = "Player";
    for (int i = 0; i < 120; ++i)
        shipped.WalkFrame();
    int frame = 0;
    bench::MeasureSteps(state, [&] {
        // Off and on again each time a payment has run its 1.5 s.
        if (frame++ % 90 == 0) {
            seller.OnContactEnd(touch);
            seller.OnContactBegin(touch);
        }
        shipped.WalkFrame();
    });
}
BENCHMARK(BM_ShippedGamePaymentFrame)->Unit(benchmark::kMicrosecond);

void BM_ShippedGameStart(benchmark::State& state) {
    for (auto _ : state) {
        bench::ShippedGame shipped;
        shipped.game->Step(1.0f / 60);
    }
}
BENCHMARK(BM_ShippedGameStart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mm
