// The shipped game with every plot open and every spawner running, and N monsters wandering the
// starting field: the cost of a frame should grow in line with N.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ShippedGame.h"
#include "flow/GameManager.h"
#include "game/SaveKeys.h"
#include "game/SceneNames.h"
#include "monsters/CreatureController.h"
#include "platform/Scene.h"
#include "platform/Services.h"

namespace mm {
namespace {

void BM_ShippedGameWanderingMonsters(benchmark::State& state) {
    bench::ShippedGame shipped;
    Scene& scene = shipped.game->GetScene();
    Services& services = shipped.game->GetServices();
    services.store->SetInt(keys::kTutorial, 0);
    GameManager& manager = *GameManager::instance;
    for (int plot = 1; plot < manager.map->ChildCount(); ++plot)
        manager.CreateThePlot(plot);
    GameObject& field = *scene.Find("Map/Start/Meadow/Field");
    const Vec3 centre = field.Position();
    const int count = static_cast<int>(state.range(0));
    for (int n = 0; n < count; ++n) {
        const TemplateRef kind = scene.FindTemplate("Monster " + std::to_string(n % 14));
        const Vec3 at =
            centre + Vec3(services.random.Range(-3.0f, 3.0f), 1.26f, services.random.Range(-1.8f, 1.8f));
        GameObject& monster = scene.Instantiate(kind, at, kNoRotation, &field);
        monster.layer = names::kMonsterLayer;
        monster.GetBehaviour<CreatureController>()->BeginMonsterBehaviour();
    }
    // The character stands still; the fields settle at their limits.
    for (int i = 0; i < 600; ++i)
        shipped.game->Step(1.0f / 60);
    bench::MeasureSteps(state, [&] { shipped.game->Step(1.0f / 60); });
    state.counters["objects"] = static_cast<double>(scene.ObjectCount());
}
BENCHMARK(BM_ShippedGameWanderingMonsters)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mm
