// The command line of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/CaptureMode.h"

namespace mm {

// The shipped files: the scene and the data asset (on the desktop the build's assets/scene.json.gz,
// packed from assets/scene.json, and assets/data.json).
std::string DefaultScenePath();
std::string DefaultDataPath();

struct Options {
    bool headless = false;
    std::optional<int64_t> frames;         // stop after this many frames
    std::optional<int64_t> announceFrame;  // headless: say on standard output when this frame is done
    uint64_t seed = 1;
    std::string savePath;       // empty: the user's data folder
    std::string dumpStatePath;  // "-" for standard output
    std::string scriptPath;
    std::string recordPath;  // write the input fed to the game here, as a script
    bool bot = false;        // the bot plays
    std::string scenePath = DefaultScenePath();
    std::string dataPath = DefaultDataPath();
    std::string screenshotPath;  // windowed: save the last frame here as PNG, then exit
    int width = 540;             // window size in points; portrait, as on a phone
    int height = 960;
    std::optional<CaptureMode> captureMode;  // overrides the scene's
    bool multisampling = true;               // smooth edges, 4 samples a pixel
    bool describeLayout = false;             // print the scene's layout table and exit
};

// Parses argv; on bad input prints one message and returns the exit code to stop with.
struct ParseResult {
    Options options;
    std::optional<int> exitCode;
};
ParseResult ParseOptions(int argc, char** argv);

// $XDG_DATA_HOME/monster-meadow/save.db, or ~/.local/share/monster-meadow/save.db.
std::string DefaultSavePath();

// The exit code of a game that found its save held by another running game.
inline constexpr int kExitSaveInUse = 3;

// The game's name, which the runtime is given: the window's title, the save's folder.
inline constexpr std::string_view kGameName = "Monster Meadow";
inline constexpr std::string_view kDataFolder = "monster-meadow";

}  // namespace mm
