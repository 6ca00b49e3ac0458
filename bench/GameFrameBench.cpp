// The whole shipped game, one frame at a time: logic, physics, tweens and UI with the character
// walking over the starting plot, and the time from nothing to the first frame.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ShippedGame.h"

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

void BM_ShippedGameStart(benchmark::State& state) {
    for (auto _ : state) {
        bench::ShippedGame shipped;
        shipped.game->Step(1.0f / 60);
    }
}
BENCHMARK(BM_ShippedGameStart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mm
