// The shipped game, built and started as the executable does, saving into a folder of its own.
#pragma once

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Game.h"

namespace mm::bench {

struct ShippedGame {
    // `scene`: another scene file to play instead of the shipped one.
    explicit ShippedGame(const std::string& scene = {}) {
        folder = std::filesystem::temp_directory_path() / "mm-bench-game";
        std::filesystem::remove_all(folder);
        options.headless = true;
        if (!scene.empty())
            options.scenePath = scene;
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
    // One frame of a player walking a slow circle, so walls are met too.
    void WalkFrame() {
        const float angle = static_cast<float>(frame++) * 0.02f;
        Input& input = game->GetServices().input;
        input.SetStick(Vec2(std::sin(angle), std::cos(angle)));
        input.SetPointer(false, {0, 0});
        game->Step(1.0f / 60);
    }

    std::filesystem::path folder;
    Options options;
    std::unique_ptr<Game> game;
    int frame = 0;
};

}  // namespace mm::bench
