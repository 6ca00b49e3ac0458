// The shipped game headless, as tests play it in their own process: the options for a save, and a
// game on a new save in a folder of its own, built and begun.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/Game.h"
#include "app/Options.h"
#include "support/GameProcess.h"

namespace mm::test {

inline Options HeadlessOptions(const std::filesystem::path& save, uint64_t seed = 1) {
    Options options;
    options.headless = true;
    options.seed = seed;
    options.savePath = save.string();
    return options;
}

// `ready` is false, with `error` saying why, when the game could not be built or begun.
struct HeadlessGame {
    HeadlessGame() : ready(game.Build(error) && game.Begin(error)) {}

    TempFolder dir;
    Options options = HeadlessOptions(dir.path / "save.db");
    Game game{options};
    std::string error;
    bool ready;
};

}  // namespace mm::test
