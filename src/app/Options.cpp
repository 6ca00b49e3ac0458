/*
 * Turns the command line into an Options value, plus an exit code when the program should stop
 * instead of playing. CLI11 checks each option by itself through the validators built here, and a
 * second pass after parsing handles what depends on several options at once, such as a frame to
 * announce against the frame limit. Output paths are tested in that second pass, which stops at
 * the first problem, so one message is printed. Bad input gives exit code 2, while a request for
 * help takes the code CLI11 returns. The default paths for the save, the scene and the data are
 * worked out at the end.
 */
#include "app/Options.h"

#include "app/Printable.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <vector>

namespace mm {

namespace {

constexpr int64_t kMaxFrames = 1'000'000'000;  // over six months at 60 frames a second

// Plain decimal digits and nothing else, within lowest..highest: no sign, no exponent, no wrap.
template <typename Number>
bool ReadWhole(const std::string& text, Number lowest, Number highest, Number& out) {
    // from_chars would take a leading minus for a signed type, so "-5" has to be turned away here;
    // empty text fails too.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), out);
    // A number too big for the type fails through `failure`, and `out` is then left unset, so that
    // test must come before the range comparisons.
    return failure == std::errc() && end == text.data() + text.size() && out >= lowest && out <= highest;
}

template <typename Number>
CLI::Validator Whole(Number lowest, Number highest) {
    const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
    // CLI11 reads an empty string from a validator as success and anything else as the error text.
    // The bounds and the range text are captured by value because the validator is called during
    // parsing, long after this function has returned.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            Number n;
            return ReadWhole(text, lowest, highest, n) ? "" : "expected a whole number from " + range;
        },
        "N");
}

// A file the game will write at the end: its folder must be there and writable now, before the
// first frame runs.
std::string CheckWritable(const std::string& option, const std::string& path) {
    // Returns an empty string when the path will do, otherwise the whole message, beginning with
    // the option's name.
    if (path.empty())
        return option + ": expected a file name";
    std::error_code failure;
    if (std::filesystem::is_directory(path, failure))
        return option + ": " + path + " is a folder, not a file";
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "out.json" has no parent path, so the current folder is the one tested.
    const std::string where = folder.empty() ? "." : folder.string();
    if (!std::filesystem::is_directory(where, failure))
        return option + ": no folder " + where;
    if (access(where.c_str(), W_OK) != 0)
        return option + ": cannot write in " + where;
    return "";
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv) {
    ParseResult result;
    Options& o = result.options;
    CLI::App app{std::string(kGameName) + ": catch monsters in the grass, sell them, buy the meadow."};
    app.add_flag_callback(
        "--no-multisampling", [&o] { o.multisampling = false; },
        "Draw without smoothing edges (4 samples a pixel by default), for slow GPUs");
    app.add_flag("--headless", o.headless, "Run without a window: logic and physics only, at full speed");
    app.add_option("--frames", o.frames, "Stop after this many frames")->check(Whole<int64_t>(1, kMaxFrames));
    app.add_option("--announce-frame", o.announceFrame,
                   "Headless: print \"frame N done\" once frame N has run, for whoever waits on the game")
        ->check(Whole<int64_t>(1, kMaxFrames));
    // The whole unsigned range is allowed: 18446744073709551615 passes, and one more overflows in
    // from_chars and is refused.
    app.add_option("--seed", o.seed, "Seed of the random source")
        ->check(Whole<uint64_t>(0, std::numeric_limits<uint64_t>::max()));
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
                // The text is split at the first 'x', so in "540x960x2" the second part is
                // "960x2", which fails the digits test.
                const size_t x = text.find('x');
                int w = 0, h = 0;
                if (x == std::string::npos || !ReadWhole(text.substr(0, x), 16, 8192, w) ||
                    !ReadWhole(text.substr(x + 1), 16, 8192, h))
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
    app.add_flag("--describe-layout", o.describeLayout,
                 "Print the scene's layout (the child paths the code walks and what each child carries) as "
                 "JSON, and exit");
    try {
        app.parse(argc, argv);
        // The position in `modes` becomes the enum value, so the names must stand in the enum's
        // order. Without the option the string is empty and `captureMode` stays unset, which
        // leaves the scene's own mode in force.
        for (size_t i = 0; i < modes.size(); ++i)
            if (captureMode == modes[i])
                o.captureMode = static_cast<CaptureMode>(i);
        // The validator has already accepted the text, so both numbers are present and within
        // range here.
        if (!size.empty())
            std::sscanf(size.c_str(), "%dx%d", &o.width, &o.height);
        // This comes before the announce check, so --screenshot with --announce-frame 5 and no
        // --frames is refused, frame 5 being past 1.
        if (!o.screenshotPath.empty() && !o.frames)
            o.frames = 1;
        std::string problem;
        if (o.frames && o.announceFrame && *o.announceFrame > *o.frames)
            problem = "--announce-frame: frame " + std::to_string(*o.announceFrame) + " is past --frames " +
                      std::to_string(*o.frames);
        // Only options actually given are looked at: an absent --save leaves its path empty
        // without complaint, while an explicit empty one is an error. A lone "-" for --dump-state
        // means standard output and has no folder to test.
        for (const auto& [option, path] : {std::pair<std::string, std::string*>{"--save", &o.savePath},
                                           {"--dump-state", &o.dumpStatePath},
                                           {"--record", &o.recordPath},
                                           {"--screenshot", &o.screenshotPath}})
            if (problem.empty() && app.count(option) && !(option == "--dump-state" && *path == "-"))
                // The save makes its own folder.
                problem = option == "--save" ? (path->empty() ? "--save: expected a file name" : "")
                                             : CheckWritable(option, *path);
        if (!problem.empty()) {
            std::cerr << Printable(problem) << "\n";
            result.exitCode = 2;
        }
    } catch (const CLI::CallForHelp& e) {
        result.exitCode = app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << Printable(e.what()) << "\nRun with --help for more information.\n";
        result.exitCode = 2;
    }
    // The options are returned even after a failure and may be half filled, so `exitCode` has to
    // be looked at before they are used.
    return result;
}

std::string DefaultSavePath() {
    std::string base;
    // A variable that is set but empty counts as missing, otherwise the path would begin at the
    // root folder. With neither variable usable the save goes under the current folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return base + "/" + std::string(kDataFolder) + "/save.db";
}

std::string DefaultScenePath() {
    return MM_SCENE_FILE;
}

std::string DefaultDataPath() {
    return MM_DATA_FILE;
}

}  // namespace mm
