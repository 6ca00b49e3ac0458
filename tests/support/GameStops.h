// The game stopped at chosen frames, each run on a save of its own: cleanly (its --frames ends at
// that frame, as Esc, closing the window or SIGTERM end a frame) or killed with SIGKILL once it
// has said the frame is done. Several run side by side; a test waits for their lines, never the clock.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace mm::test {

struct GameStop {
    int frame;
    bool killed;
    std::filesystem::path save;

    std::string Where() const {
        return (killed ? "killed after frame " : "stopped at frame ") + std::to_string(frame);
    }
};

// A clean and a killed stop at `frame`, each with its save in a folder of its own under `dir`.
inline void AddStops(std::vector<GameStop>& stops, const std::filesystem::path& dir, int frame) {
    for (const bool killed : {false, true})
        stops.push_back(
            {frame, killed, dir / (std::to_string(frame) + (killed ? "-kill" : "-stop")) / "save.db"});
}

// Plays every stop headless with `arguments` (the script, the seed), each from a copy of `start`
// (a new save when empty), and calls `check` once the game has stopped.
inline void PlayStops(const std::vector<GameStop>& stops, const std::string& arguments,
                      const std::filesystem::path& start, const std::function<void(const GameStop&)>& check) {
    constexpr size_t kSideBySide = 8;
    constexpr int kKilledRunsOn = 100000;  // frames a killed game would still play
    for (size_t from = 0; from < stops.size(); from += kSideBySide) {
        const size_t to = std::min(stops.size(), from + kSideBySide);
        std::vector<std::unique_ptr<RunningGame>> games;
        for (size_t i = from; i < to; ++i) {
            const GameStop& s = stops[i];
            std::filesystem::create_directories(s.save.parent_path());
            if (!start.empty())
                std::filesystem::copy_file(start, s.save);
            const int frames = s.killed ? s.frame + kKilledRunsOn : s.frame;
            games.push_back(std::make_unique<RunningGame>("--headless --frames " + std::to_string(frames) +
                                                          " --announce-frame " + std::to_string(s.frame) +
                                                          " --save '" + s.save.string() + "' " + arguments));
        }
        for (size_t i = from; i < to; ++i) {
            const GameStop& s = stops[i];
            RunningGame& game = *games[i - from];
            EXPECT_TRUE(game.WaitForLine("frame " + std::to_string(s.frame) + " done")) << game.output;
            const int exitCode = game.Stop(s.killed ? SIGKILL : 0);
            if (!s.killed) {
                EXPECT_EQ(exitCode, 0) << s.Where() << ": " << game.output;
            }
            check(s);
        }
    }
}

}  // namespace mm::test
