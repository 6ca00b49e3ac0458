#include "app/Game.h"

#include "content/DataAssetLoader.h"
#include "content/GameTypes.h"
#include "content/SceneContract.h"
#include "content/SceneLoader.h"
#include "platform/PlatformTypes.h"
#include "platform/PhysicsWorld.h"
#include "platform/ServicesFlush.h"
#include "platform/Tweens.h"
#include "platform/UiSystem.h"

namespace mm {

Game::Game(const Options& o) : options(o), services(o.seed), scene(std::make_unique<Scene>()) {
    services.log.echo = true;
}

Game::~Game() { scene.reset(); }

bool Game::Build(std::string& error) {
    scene->AddSystem<UiSystem>(Stage::Input);
    scene->AddSystem<PhysicsWorld>(Stage::Physics, *scene);
    scene->AddSystem<Tweens>(Stage::Tweens, options.seed);
    RegisterPlatformTypes(TypeRegistry::instance());
    RegisterGameTypes(TypeRegistry::instance());
    if (!LoadGameMegaDatabase(options.dataPath, database, error)) return false;
    SceneLoader loader(*scene, TypeRegistry::instance(), {{"GameMegaDatabase", &database}});
    if (!loader.LoadFile(options.scenePath, error)) return false;
    if (!CheckSceneContract(*scene, error)) {
        error = options.scenePath + ": " + error;
        return false;
    }
    scene->AddSystem<ServicesFlush>(Stage::EndOfFrame);
    return true;
}

void Game::Begin() { scene->Load(); }

void Game::Step(float dt) { scene->Step(dt); }

void Game::Shutdown() {
    services.store->Commit();
    services.analytics->Flush();
}

}  // namespace mm
