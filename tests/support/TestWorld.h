// A small world for tests: services with an in-memory store and a scene with physics and tweens,
// stepped at 1/60 s.
#pragma once

#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/ServicesFlush.h"
#include "platform/Tweens.h"

namespace mm::test {

inline constexpr float kDt = 1.0f / 60.0f;

struct TestWorld {
    explicit TestWorld(uint64_t seed = 1)
        : services(seed), physics(scene.AddSystem<PhysicsWorld>(Stage::Physics, scene)) {
        scene.AddSystem<Tweens>(Stage::Tweens, seed);
        scene.AddSystem<ServicesFlush>(Stage::EndOfFrame);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Step(kDt);
    }
    // Steps until `seconds` of game time have passed.
    void Run(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }

    Services services;  // outlives the scene
    Scene scene;
    PhysicsWorld& physics;
};

}  // namespace mm::test
