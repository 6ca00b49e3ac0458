#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace mm {

ParseResult ParseOptions(int argc, char** argv) {
    ParseResult result;
    Options& o = result.options;
    CLI::App app{std::string(kGameName) + ": catch monsters in the grass, sell them, buy the meadow."};
    app.add_flag_callback(
        "--no-multisampling", [&o] { o.multisampling = false; },
        "Draw without smoothing edges (4 samples a pixel by default), for slow GPUs");
    app.add_flag("--headless", o.headless, "Run without a window: logic and physics only, at full speed");
    app.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    app.add_option("--announce-frame", o.announceFrame,
                   "Headless: print \"frame N done\" once frame N has run, for whoever waits on the game")
        ->check(CLI::PositiveNumber);
    app.add_option("--seed", o.seed, "Seed of the random source");
    app.add_option("--save", o.savePath, "The save file (default: " + DefaultSavePath() + ")");
    app.add_option("--dump-state", o.dumpStatePath,
                   "At exit, write the game's state as JSON to this file (- for stdout)");
    auto* script = app.add_option("--script", o.scriptPath, "Timed input to play (see the README)")
                       ->check(CLI::ExistingFile);
    app.add_flag("--bot", o.bot, "Let the bot play: it follows the tutorial's arrow, through input alone")
        ->excludes(script);
    app.add_option("--record", o.recordPath,
                   "Write the input the game is fed (pointer, keys, a script or the bot) to this file as a "
                   "script, for --script to play back");
    app.add_option("--scene", o.scenePath, "The scene file to play")->capture_default_str();
    app.add_option("--data", o.dataPath, "The data asset file (monster prices)")->capture_default_str();
    auto* screenshot =
        app.add_option("--screenshot", o.screenshotPath,
                       "Run the frames (1 unless --frames says), save the last one as this PNG, exit");
    auto* headless = app.get_option("--headless");
    screenshot->excludes(headless);
    std::string size;
    app.add_option("--size", size, "Window size in points, WIDTHxHEIGHT (default 540x960)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                int w = 0, h = 0;
                char x = 0, rest = 0;
                if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 16 ||
                    h < 16 || w > 8192 || h > 8192)
                    return "expected WIDTHxHEIGHT, each from 16 to 8192, as in 540x960";
                return "";
            },
            "WIDTHxHEIGHT"));
    std::string captureMode;
    const auto& modes = EnumNames<CaptureMode>::names;
    app.add_option("--capture-mode", captureMode,
                   "How a thrown ball catches: throw (at once), timing (tap while the arrow is in the arc) "
                   "or tapToFill (tap until the ring is full); overrides the scene")
        ->check(CLI::IsMember(std::vector<std::string>(modes.begin(), modes.end())));
    try {
        app.parse(argc, argv);
        for (size_t i = 0; i < modes.size(); ++i)
            if (captureMode == modes[i])
                o.captureMode = static_cast<CaptureMode>(i);
        if (!size.empty())
            std::sscanf(size.c_str(), "%dx%d", &o.width, &o.height);
        if (!o.screenshotPath.empty() && !o.frames)
            o.frames = 1;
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
    return base + "/" + std::string(kDataFolder) + "/save.db";
}

std::string DefaultScenePath() {
    return MM_ASSETS_DIR "/scene.json";
}

std::string DefaultDataPath() {
    return MM_ASSETS_DIR "/data.json";
}

}  // namespace mm
