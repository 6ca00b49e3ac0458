#include "app/Game.h"

#include "platform/ServicesFlush.h"

namespace mm {

Game::Game(const Options& o) : options(o), services(o.seed), scene(std::make_unique<Scene>()) {
    services.log.echo = true;
}

Game::~Game() { scene.reset(); }

bool Game::Build(std::string&) {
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
