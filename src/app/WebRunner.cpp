#include "app/WebRunner.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "app/Game.h"
#include "app/WindowedFrame.h"

namespace mm {

namespace {

struct BrowserRun {
    BrowserRun(Game& g, Window& window, Renderer& renderer, const WindowedRun& run,
               std::function<int(const std::string&)> e)
        : game(g), frame(g, window, renderer, run), end(std::move(e)) {}

    Game& game;
    WindowedFrame frame;
    std::function<int(const std::string&)> end;
    bool started = false;
};

void Frame(void* arg) {
    auto& run = *static_cast<BrowserRun*>(arg);
    std::string error;
    if (run.frame.Next(error)) {
        if (!run.started) {
            run.started = true;
            EM_ASM(performance.mark('first frame'););  // for the page's load figures
        }
        return;
    }
    emscripten_cancel_main_loop();
    run.game.Shutdown();
    emscripten_force_exit(run.end(error));
}

}  // namespace

void RunInBrowser(Game& game, Window& window, Renderer& renderer, const WindowedRun& run,
                  std::function<int(const std::string& failure)> end) {
    // The frames own it until the page ends. Simulating an endless loop leaves main's objects in
    // place under the frames, but not this call's.
    auto browser = std::make_unique<BrowserRun>(game, window, renderer, run, std::move(end));
    emscripten_set_main_loop_arg(Frame, browser.release(), 0, true);
    std::abort();  // not reached
}

}  // namespace mm

#endif
