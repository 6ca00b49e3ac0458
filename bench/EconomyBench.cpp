// A sale from the coins' side: coins falling, landing and resting on the floor, timed while every
// one of them is in the world; afterwards they fly to the character and pay into the counter.
#include <benchmark/benchmark.h>

#include <memory>

#include "economy/CoinNumberController.h"
#include "economy/CoinParticleController.h"
#include "platform/BoxCollider.h"
#include "platform/PhysicsWorld.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/ServicesFlush.h"
#include "platform/Text.h"
#include "platform/Tweens.h"
#include "player/MainCharacterController.h"

namespace mm {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kCoinLayer = 9;
constexpr int kInFlight = 54;  // 0.9 s: fallen, landed and resting; none has flown to the character yet
constexpr int kFrames = 240;   // 4 s: every coin has landed, flown and paid

struct SaleWorld {
    explicit SaleWorld(int coins) {
        scene.AddSystem<PhysicsWorld>(Stage::Physics, scene);
        scene.AddSystem<Tweens>(Stage::Tweens);
        scene.AddSystem<ServicesFlush>(Stage::EndOfFrame);
        // As in the shipped scene: coins touch the ground and the stall, never each other.
        scene.SetLayerName(kCoinLayer, "Coin");
        scene.SetLayersCollide(kCoinLayer, kCoinLayer, false);
        GameObject& floor = scene.CreateObject("Ground");
        floor.tag = "Floor";
        floor.localPosition = {0, -0.5f, 0};
        floor.AddBehaviour<BoxCollider>().size = {60, 1, 60};
        scene.CreateObject("Hero").AddBehaviour<MainCharacterController>();
        GameObject& hud = scene.CreateObject("Coins");
        hud.AddBehaviour<Text>();
        counter = &hud.AddBehaviour<CoinNumberController>();
        scene.Load();
        // Spread round the character as several bursts land, at a few heights.
        for (int i = 0; i < coins; ++i) {
            GameObject& coin = scene.CreateObject("Coin");
            coin.SetActive(false);
            coin.layer = kCoinLayer;
            const float angle = static_cast<float>(i) * 0.9f;
            coin.localPosition = {std::sin(angle) * 3, 1 + static_cast<float>(i % 5) * 0.3f,
                                  std::cos(angle) * 3};
            coin.AddBehaviour<RigidBody>();
            coin.AddBehaviour<BoxCollider>().size = {0.5f, 0.1f, 0.5f};
            auto& particle = coin.AddBehaviour<CoinParticleController>();
            particle.SetValue(10);
            particle.SetReal(i % 4 == 0);  // a monster's first coin pays, as in a burst of 4
            coin.SetActive(true);
        }
    }
    Services services{1};
    Scene scene;
    CoinNumberController* counter;
};

// Times the frames in which every coin is in the air or lying on the floor, then (untimed) lets
// them fly and pay, to check that every paying coin paid.
void BM_CoinSale(benchmark::State& state) {
    const int coins = static_cast<int>(state.range(0));
    int paid = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<SaleWorld>(coins);
        state.ResumeTiming();
        for (int f = 0; f < kInFlight; ++f)
            world->scene.Step(kDt);
        state.PauseTiming();
        for (int f = kInFlight; f < kFrames; ++f)
            world->scene.Step(kDt);
        paid = world->counter->GetCoins();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["us/frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kInFlight,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["paid"] = paid;
}
BENCHMARK(BM_CoinSale)->Arg(6)->Arg(60)->Arg(240)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mm
