#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

namespace mm {

ParseResult ParseOptions(int argc, char** argv) {
    ParseResult result;
    Options& o = result.options;
    CLI::App app{"Monster Meadow: catch monsters in the grass, sell them, buy the meadow."};
    app.add_flag("--headless", o.headless, "Run without a window: logic and physics only, at full speed");
    app.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    app.add_option("--seed", o.seed, "Seed of the random source");
    app.add_option("--save", o.savePath, "The save file (default: " + DefaultSavePath() + ")");
    app.add_option("--dump-state", o.dumpStatePath, "At exit, write the game's state as JSON to this file (- for stdout)");
    app.add_option("--script", o.scriptPath, "Timed input to play (see the README)")->check(CLI::ExistingFile);
    app.add_option("--scene", o.scenePath, "The scene file to play")->capture_default_str();
    app.add_option("--data", o.dataPath, "The data asset file (monster prices)")->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        result.exitCode = app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        result.exitCode = 2;
    }
    return result;
}

std::string DefaultSavePath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return base + "/monster-meadow/save.db";
}

std::string DefaultScenePath() { return MM_ASSETS_DIR "/scene.json"; }

std::string DefaultDataPath() { return MM_ASSETS_DIR "/data.json"; }

}  // namespace mm
