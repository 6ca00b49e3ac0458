// The pieces that test worlds each need: the floor, the hero and the HUD's coin counter, each as the
// shipped scene carries it, placed and sized by the world that asks.
#pragma once

#include <string>
#include <vector>

#include "economy/CoinNumberController.h"
#include "game/SceneNames.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "platform/Text.h"

namespace mm::test {

// A flat box whose top is at y = 0.
struct FloorSetup {
    std::string name = "Floor";
    std::string tag = std::string(names::kFloorTag);
    int layer = names::kDefaultLayer;
    float size = 100;  // across, in x and z
};

inline GameObject& AddFloor(Scene& scene, const FloorSetup& setup = {}) {
    GameObject& floor = scene.CreateObject(setup.name);
    floor.tag = setup.tag;
    floor.layer = setup.layer;
    floor.localPosition = {0, -0.5f, 0};
    floor.AddBehaviour<BoxCollider>().size = {setup.size, 1, setup.size};
    return floor;
}

// The character's body as the shipped scene gives it: tagged "Player", a rigid body without gravity
// whose rotation is frozen, a capsule, and an animator when it is given states.
struct HeroSetup {
    Vec3 at{0};
    int layer = names::kDefaultLayer;
    float radius = CapsuleCollider().radius;
    float height = CapsuleCollider().height;
    Vec3 center{0};
    std::vector<AnimatorState> states{};  // none: no animator
};

inline GameObject& AddHero(Scene& scene, const HeroSetup& setup = {}) {
    GameObject& hero = scene.CreateObject("Hero");
    hero.tag = std::string(names::kPlayerTag);
    hero.layer = setup.layer;
    hero.localPosition = setup.at;
    RigidBody& body = hero.AddBehaviour<RigidBody>();
    body.SetUseGravity(false);
    body.SetFreezeRotation(true, true, true);
    CapsuleCollider& capsule = hero.AddBehaviour<CapsuleCollider>();
    capsule.radius = setup.radius;
    capsule.height = setup.height;
    capsule.center = setup.center;
    if (!setup.states.empty())
        hero.AddBehaviour<Animator>().states = setup.states;
    return hero;
}

// The HUD's coin counter: its Text and its controller, on an object of its own.
inline CoinNumberController& AddCoinCounter(Scene& scene, const std::string& name = "Coins") {
    GameObject& hud = scene.CreateObject(name);
    hud.AddBehaviour<Text>();
    return hud.AddBehaviour<CoinNumberController>();
}

}  // namespace mm::test
