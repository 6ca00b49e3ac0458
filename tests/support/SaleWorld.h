// A selling station for tests: the floor, the character, the caught-monster counters, the coin
// counter and a game manager that throws real physical coins from its spawner, with the tutorial
// finished. The price of kind k is 10 + k.
#pragma once

#include <string>

#include "economy/CoinNumberController.h"
#include "economy/CoinParticleController.h"
#include "economy/CropCountersController.h"
#include "flow/GameManager.h"
#include "game/SceneNames.h"
#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/RigidBody.h"
#include "platform/Text.h"
#include "player/MainCharacterController.h"
#include "support/TestWorld.h"
#include "support/WorldKit.h"

namespace mm::test {

// Builds the whole station in its constructor, so a test can start from a ready scene and then
// read the outcome through the small accessors. The saved values go in first, then the ground, the
// character, the counters and prices, and last the coin template and the manager that ties them
// together. Kinds are matched by position throughout: marker, row, price and count of kind k all
// sit at index k. The manager is given the address of the price database held here, so a world
// must stay where it was built and not be copied.
struct SaleWorld : TestWorld {
    static constexpr int kPlayerLayer = 8;
    static constexpr int kCoinLayer = 9;

    // `carried` gives the saved count of each kind; `floorTag` the ground's tag.
    explicit SaleWorld(std::initializer_list<std::pair<int, int>> carried = {}, uint64_t seed = 1,
                       const char* floorTag = "Floor")
        : TestWorld(seed) {
        // Stored and committed before any behaviour is added, so whatever reads the save later
        // finds these values.
        services.store->SetInt("Tutorial", 0);
        for (auto [kind, count] : carried)
            services.store->SetInt("Monster" + std::to_string(kind), count);
        services.store->Commit();
        scene.SetLayerName(kPlayerLayer, "Player");
        scene.SetLayerName(kCoinLayer, "Coin");
        // Coins pass through one another and through the character; no other pair of layers is
        // changed here.
        scene.SetLayersCollide(kCoinLayer, kCoinLayer, false);
        scene.SetLayersCollide(kCoinLayer, kPlayerLayer, false);

        AddFloor(scene, {.name = "Ground", .tag = floorTag, .size = 60});
        hero = &AddHero(scene, {.at = {0, 0, -10},
                                .layer = kPlayerLayer,
                                .radius = 0.4f,
                                .height = 1.8f,
                                .center = {0, 0.9f, 0}});
        character = &hero->AddBehaviour<MainCharacterController>();
        coins = &AddCoinCounter(scene);

        GameObject& markers = scene.CreateObject("Selling Prices");
        GameObject& panel = scene.CreateObject("Counters");
        // Creation order sets the child index, so the markers and rows must be made in order of
        // kind, and in each row the icon comes before the number. The rows are complete before the
        // counters' behaviour joins the panel.
        for (int k = 0; k < names::kKinds; ++k) {
            scene.CreateObject("Marker " + std::to_string(k), &markers);
            GameObject& row = scene.CreateObject("Row " + std::to_string(k), &panel);
            scene.CreateObject("Icon", &row);
            scene.CreateObject("Number", &row).AddBehaviour<Text>();
        }
        crops = &panel.AddBehaviour<CropCountersController>();
        crops->sellingPrices = markers;

        for (int k = 0; k < names::kKinds; ++k)
            database.monsterPrices.push_back(Price(k));
        GameObject& coin = scene.CreateTemplate("Coin");
        coin.layer = kCoinLayer;
        coin.AddBehaviour<RigidBody>().SetMass(0.2f);
        coin.AddBehaviour<BoxCollider>().size = {0.5f, 0.1f, 0.5f};
        // Coins() recognises a coin by this behaviour, not by its name or layer.
        coin.AddBehaviour<CoinParticleController>();
        spawner = &scene.CreateObject("Coin Spawner");
        spawner->localPosition = {0, 1.6f, 0};
        manager = &scene.CreateObject("GameManager").AddBehaviour<GameManager>();
        manager->coinParticle = scene.FindTemplate("Coin");
        manager->coinSpawner = *spawner;
        manager->dB = &database;
    }

    static int Price(int kind) { return 10 + kind; }
    // The live counter, which is separate from the saved count that Balance()'s store holds.
    int Count(int kind) const { return crops->cropsValue[kind]; }
    int Balance() const { return services.store->GetInt("Coins", 0); }
    // Inferred from the number of haptics calls, so a call made for another reason would be
    // counted too.
    int PayingCoins() const { return services.haptics->Calls(); }
    // The coins in the world now.
    std::vector<GameObject*> Coins() const {
        std::vector<GameObject*> out;
        // Looks at root objects only and skips empty references; a coin parented to something else
        // would not be found.
        for (const ObjectRef& root : scene.Roots())
            if (GameObject* o = root.Get(); o && o->GetBehaviour<CoinParticleController>())
                out.push_back(o);
        return out;
    }

    GameMegaDatabase database;
    GameObject* hero;
    MainCharacterController* character;
    CoinNumberController* coins;
    CropCountersController* crops;
    GameObject* spawner;
    GameManager* manager;
};

}  // namespace mm::test
