// A frame of the shipped game while the bot plays it (it walks, catches, sells and pays), alone, with coins
// kept in flight, and on generated maps of many open plots with their fields spawning: the median and 99th
// percentile of logic, physics and tweens, and their share of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "ShippedGame.h"
#include "app/Bot.h"
#include "economy/CoinParticleController.h"
#include "flow/GameManager.h"
#include "game/SaveKeys.h"
#include "platform/RigidBody.h"

namespace mm {
namespace {

constexpr double kFrameBudgetUs = 1e6 / 60;

// Times each iteration's `frame` on its own (after `untimed`, the benchmark's own doings); reports
// median and p99 in microseconds and as a share of the frame.
template <class Frame, class Untimed>
void MeasureFrames(benchmark::State& state, Frame&& frame, Untimed&& untimed) {
    std::vector<double> times;
    for (auto _ : state) {
        untimed();
        const auto start = std::chrono::steady_clock::now();
        frame();
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2], p99 = times[times.size() * 99 / 100];
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["median_pct"] = 100 * median / kFrameBudgetUs;
    state.counters["p99_pct"] = 100 * p99 / kFrameBudgetUs;
}

// The shipped game from a new installation, the bot playing the tutorial and on.
struct PlayedGame {
    explicit PlayedGame(const std::string& scene = {}) : shipped(scene) {}
    // The bot's look at the scene and its input, which the frame's time leaves out.
    void Feed() {
        Scene& scene = shipped.game->GetScene();
        bot.Apply(scene.Time() + 1.0 / 60, shipped.game->GetServices().input, scene);
    }
    void Step() { shipped.game->Step(1.0f / 60); }
    void Frame() {
        Feed();
        Step();
    }
    bench::ShippedGame shipped;
    Bot bot;
};

void BM_PlayedGame(benchmark::State& state) {
    PlayedGame played;
    for (int i = 0; i < 600; ++i)
        played.Frame();
    MeasureFrames(
        state, [&] { played.Step(); }, [&] { played.Feed(); });
    state.counters["objects"] = static_cast<double>(played.shipped.game->GetScene().ObjectCount());
}
BENCHMARK(BM_PlayedGame)->Iterations(36000)->Unit(benchmark::kMicrosecond);

// N sold coins always in the air or on the ground: as many thrown from the stall as have paid, a few
// a frame as a sale throws them, so they land and fly at different times.
void BM_PlayedGameCoinsInFlight(benchmark::State& state) {
    PlayedGame played;
    Scene& scene = played.shipped.game->GetScene();
    GameManager& manager = *GameManager::instance;
    Random& random = played.shipped.game->GetServices().random;
    std::vector<ObjectRef> coins;
    const auto topUp = [&] {
        std::erase_if(coins, [](const ObjectRef& c) { return !c.Get(); });
        for (int thrown = 0; thrown < 20 && coins.size() < static_cast<size_t>(state.range(0)); ++thrown) {
            GameObject& coin = scene.Instantiate(manager.coinParticle, manager.coinSpawner.Get()->Position(),
                                                 QuatFromEuler({0, random.Range(0.0f, 360.0f), 0}));
            coin.GetBehaviour<CoinParticleController>()->SetValue(1);
            coin.GetBehaviour<RigidBody>()->AddVelocityChange(coin.Forward() * 2.0f + Vec3(0, 5, 0));
            coins.emplace_back(coin);
        }
    };
    for (int i = 0; i < 600; ++i) {
        topUp();
        played.Frame();
    }
    MeasureFrames(
        state, [&] { played.Step(); },
        [&] {
            topUp();
            played.Feed();
        });
    state.counters["coins"] = static_cast<double>(coins.size());
}
BENCHMARK(BM_PlayedGameCoinsInFlight)->Arg(1000)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The shipped map with copies of its plots laid out beyond it to `plots` plots, each open, its field
// spawning and its monsters wandering.
std::string GeneratedMap(int plots) {
    std::ifstream in(MM_ASSETS_DIR "/scene.json");
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, true, true);
    for (auto& root : scene["objects"]) {
        if (root["name"] != "Map")
            continue;
        auto& children = root["children"];
        const size_t shipped = children.size();
        for (int n = static_cast<int>(shipped); n < plots; ++n) {
            nlohmann::json plot = children[1 + n % (shipped - 1)];
            plot["name"] = "Plot " + std::to_string(n);
            const int i = n - static_cast<int>(shipped);
            plot["position"] = {60.0 + 12.0 * (i % 10), 0.0, 12.0 * (i / 10)};
            for (auto& child : plot["children"])
                if (child.contains("behaviours"))
                    for (auto& b : child["behaviours"])
                        if (b["type"] == "EmptyPlotController")
                            b["fields"]["unlockAreas"] = nlohmann::json::array();
            children.push_back(std::move(plot));
        }
    }
    const auto file =
        std::filesystem::temp_directory_path() / ("mm-bench-map-" + std::to_string(plots) + ".json");
    std::ofstream(file) << scene.dump();
    return file.string();
}

void BM_GeneratedMapFrame(benchmark::State& state) {
    const int plots = static_cast<int>(state.range(0));
    PlayedGame played(GeneratedMap(plots));
    played.shipped.game->GetServices().store->SetInt(keys::kTutorial, 0);
    GameManager& manager = *GameManager::instance;
    for (int plot = 1; plot < manager.map->ChildCount(); ++plot)
        manager.CreateThePlot(plot);
    for (int i = 0; i < 1200; ++i)
        played.Frame();
    MeasureFrames(
        state, [&] { played.Step(); }, [&] { played.Feed(); });
    state.counters["objects"] = static_cast<double>(played.shipped.game->GetScene().ObjectCount());
}
BENCHMARK(BM_GeneratedMapFrame)->Arg(11)->Arg(50)->Arg(100)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mm
