#include "app/WindowedRunner.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/Game.h"
#include "app/WindowedFrame.h"

namespace mm {

bool RunWindowed(Game& game, Window& window, Renderer& renderer, const WindowedRun& run, std::string& error) {
    using Clock = std::chrono::steady_clock;
    WindowedFrame frame(game, window, renderer, run);
    error.clear();
    auto due = Clock::now();
    while (frame.Next(error)) {
        // Vsync paces to the display; this caps a faster display at the rate the game asks for.
        if (run.screenshotPath.empty() && !frame.LastWasFinal()) {
            due += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / std::max(1, game.GetScene().targetFrameRate)));
            if (due < Clock::now())
                due = Clock::now();
            else
                std::this_thread::sleep_until(due);
        }
    }
    return error.empty();
}

}  // namespace mm
