// The whole shipped game, one frame at a time: logic, physics, tweens and UI with the character
// walking circles over the starting plot, and the time from nothing to the first frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "AllocationCounter.h"
#include "app/Game.h"

namespace mm {
namespace {

// A game on the shipped scene saving into a fresh folder of its own.
struct ShippedGame {
    ShippedGame() {
        folder = std::filesystem::temp_directory_path() / "mm-bench-game";
        std::filesystem::remove_all(folder);
        options.headless = true;
        options.savePath = (folder / "save.db").string();
        game = std::make_unique<Game>(options);
        std::string error;
        if (!game->Build(error) || !game->Begin(error))
            throw std::runtime_error(error);
    }
    ~ShippedGame() {
        game.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    Options options;
    std::unique_ptr<Game> game;
};

void BM_ShippedGameFrame(benchmark::State& state) {
    ShippedGame shipped;
    Game& game = *shipped.game;
    Input& input = game.GetServices().input;
    int frame = 0;
    auto step = [&] {
        const float angle = static_cast<float>(frame++) * 0.02f;  // a slow circle, so walls are met too
        input.SetStick(Vec2(std::sin(angle), std::cos(angle)));
        input.SetPointer(false, {0, 0});
        game.Step(1.0f / 60);
    };
    for (int i = 0; i < 120; ++i)
        step();
    bench::MeasureSteps(state, step);
    state.counters["objects"] = static_cast<double>(game.GetScene().ObjectCount());
}
BENCHMARK(BM_ShippedGameFrame)->Unit(benchmark::kMicrosecond);

void BM_ShippedGameStart(benchmark::State& state) {
    for (auto _ : state) {
        ShippedGame shipped;
        shipped.game->Step(1.0f / 60);
    }
}
BENCHMARK(BM_ShippedGameStart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mm
