// The bot's way-finding over the shipped meadow: reading the ground from the scene's colliders,
// which it does at every new goal and every two seconds on the way, and one way across the map.
#include <benchmark/benchmark.h>

#include "ShippedGame.h"
#include "app/WalkGrid.h"
#include "flow/GameManager.h"
#include "game/SceneNames.h"
#include "platform/Scene.h"

namespace mm {
namespace {

void BM_WalkGridBuild(benchmark::State& state) {
    bench::ShippedGame shipped;
    shipped.game->Step(1.0f / 60);
    const Scene& scene = shipped.game->GetScene();
    WalkGrid grid;
    for (auto _ : state)
        grid.Build(scene, 0.5f, scene.Find("Player"));
    state.counters["cells"] = static_cast<double>(grid.Width()) * grid.Height();
}
BENCHMARK(BM_WalkGridBuild)->Unit(benchmark::kMillisecond);

// From the start, over the bridge, to plot 1's field at the far side of it.
void BM_WalkGridPath(benchmark::State& state) {
    bench::ShippedGame shipped;
    GameManager::instance->CreateThePlot(1);
    shipped.game->Step(1.0f / 60);
    const Scene& scene = shipped.game->GetScene();
    const GameObject* player = scene.Find("Player");
    WalkGrid grid;
    grid.Build(scene, 0.5f, player);
    const Vec3 from = player->Position();
    const Vec3 to = GameManager::instance->MapChild(names::kPlot1Field)->Position();
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.Path({from.x, from.z}, {to.x, to.z}));
}
BENCHMARK(BM_WalkGridPath)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mm
