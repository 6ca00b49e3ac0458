// Physics under a busy sale: coins bouncing on the floor, grass-patch triggers, one walking character.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.h"

#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/CylinderCollider.h"
#include "platform/PhysicsWorld.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "platform/Services.h"

namespace mm {
namespace {

// Throws its coin up again whenever it comes to rest, so the coins keep bouncing and never sleep.
class Bouncer : public BehaviourOf<Bouncer> {
public:
    void OnStart() override { body = Object().GetBehaviour<RigidBody>(); }
    void OnFrame() override {
        if (Object().Position().y < 0.1f && glm::length(body->Velocity()) < 0.2f)
            body->AddVelocityChange({std::sin(angle) * 2, 4, std::cos(angle) * 2});
        angle += 0.7f;
    }
    RigidBody* body = nullptr;
    float angle = 0;
};

// Walks a circle by setting its velocity every frame, as the character does under the joystick.
class Walker : public BehaviourOf<Walker> {
public:
    void OnStart() override { body = Object().GetBehaviour<RigidBody>(); }
    void OnFrame() override {
        const float t = static_cast<float>(GetScene().Time());
        body->SetVelocity({std::cos(t) * 4, 0, -std::sin(t) * 4});
    }
    RigidBody* body = nullptr;
};

void BuildMeadow(Scene& scene, int coins) {
    GameObject& floor = scene.CreateObject("floor");
    floor.tag = "Floor";
    floor.localPosition = {0, -0.5f, 0};
    auto& ground = floor.AddBehaviour<BoxCollider>();
    ground.size = {80, 1, 80};
    ground.bounciness = 0.6f;

    for (int i = 0; i < 200; ++i) {
        GameObject& patch = scene.CreateObject("grass");
        patch.localPosition = {-15.0f + 2.1f * static_cast<float>(i % 15), 0.5f,
                               -15.0f + 2.1f * static_cast<float>(i / 15)};
        auto& c = patch.AddBehaviour<BoxCollider>();
        c.isTrigger = true;
        c.size = {1, 1, 1};
    }

    GameObject& character = scene.CreateObject("character");
    character.tag = "Player";
    character.localPosition = {5, 1, 0};
    auto& rb = character.AddBehaviour<RigidBody>();
    rb.SetFreezeRotation(true, true, true);
    character.AddBehaviour<CapsuleCollider>();
    character.AddBehaviour<Walker>();

    // The same spacing for any number of coins, so the cost per coin is comparable.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(coins))));
    constexpr float spacing = 1.3f;
    for (int i = 0; i < coins; ++i) {
        GameObject& coin = scene.CreateObject("coin");
        coin.localPosition = {-15.0f + spacing * static_cast<float>(i % side),
                              0.5f + 0.01f * static_cast<float>(i % 97),
                              -15.0f + spacing * static_cast<float>(i / side)};
        coin.AddBehaviour<RigidBody>().SetMass(0.1f);
        auto& c = coin.AddBehaviour<CylinderCollider>();
        c.radius = 0.15f;
        c.height = 0.04f;
        c.bounciness = 0.6f;
        coin.AddBehaviour<Bouncer>().angle = static_cast<float>(i);
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    Services services(1);
    Scene scene;
    scene.AddSystem<PhysicsWorld>(Stage::Physics, scene);
    BuildMeadow(scene, static_cast<int>(state.range(0)));
    scene.Load();
    for (int i = 0; i < 120; ++i)
        scene.Step(PhysicsWorld::kFixedStep);  // into the steady bouncing
    bench::MeasureSteps(
        state, [&] { scene.Step(PhysicsWorld::kFixedStep); }, "allocs/step");
    state.counters["proxies"] = static_cast<double>(scene.GetSystem<PhysicsWorld>()->ProxyCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mm
