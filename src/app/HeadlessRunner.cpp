#include "app/HeadlessRunner.h"

#include "app/Game.h"
#include "app/InputSource.h"
#include "app/Signals.h"

#include <chrono>
#include <iostream>
#include <thread>

namespace mm {

void RunHeadless(Game& game, std::optional<int64_t> frames, InputSource* script,
                 std::optional<int64_t> announce) {
    Scene& scene = game.GetScene();
    Input& input = game.GetServices().input;
    // With no frame limit nobody waits for the result, so keep to the clock instead of spinning.
    const bool paced = !frames;
    auto due = std::chrono::steady_clock::now();
    for (int64_t n = 0; (!frames || n < *frames) && !StopRequested(); ++n) {
        if (script) {
            script->Apply(scene.UnpausedTime() + kFixedStep, input, scene);
            if (const int64_t away = script->TakeAway()) {
                game.PutAway(true);
                std::cout << "put away at frame " << scene.FrameCount() << std::endl;
                auto back = std::chrono::steady_clock::now();
                for (int64_t i = 0; i < away && !StopRequested(); ++i) {
                    back += std::chrono::microseconds(static_cast<int64_t>(1e6 * kFixedStep));
                    std::this_thread::sleep_until(back);
                }
                game.PutAway(false);
                due = std::chrono::steady_clock::now();
            }
        } else
            input.SetPointer(false, input.PointerPosition());
        game.Step(kFixedStep);
        if (announce && n + 1 == *announce) {
            // Done means saved: whoever waits for the line may stop the game at once, and must find
            // this frame's progress on disk (a writer still busy with it would lose it to a kill).
            while (!game.GetServices().store->WaitUntilWritten() && !StopRequested()) {
            }
            std::cout << "frame " << *announce << " done" << std::endl;
        }
        if (paced) {
            due += std::chrono::microseconds(static_cast<int64_t>(1e6 * kFixedStep));
            std::this_thread::sleep_until(due);
        }
    }
}

}  // namespace mm
