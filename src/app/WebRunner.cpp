#include "app/WebRunner.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/Game.h"
#include "app/StateDump.h"
#include "app/WindowedFrame.h"

namespace mm {

namespace {

struct BrowserRun {
    BrowserRun(Game& g, Window& window, Renderer& renderer, const WindowedRun& run, std::string dump)
        : game(g), frame(g, window, renderer, run), dumpStatePath(std::move(dump)) {}

    Game& game;
    WindowedFrame frame;
    std::string dumpStatePath;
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
    int code = 0;
    if (!error.empty() ||
        (!run.dumpStatePath.empty() &&
         !WriteStateDump(DumpState(run.game.GetScene(), run.game.GetServices()), run.dumpStatePath, error))) {
        std::cerr << error << '\n';
        code = 1;
    }
    emscripten_force_exit(code);
}

}  // namespace

void RunInBrowser(Game& game, Window& window, Renderer& renderer, const WindowedRun& run,
                  const std::string& dumpStatePath) {
    // The frames own it until the page ends. Simulating an endless loop leaves main's objects in
    // place under the frames, but not this call's.
    auto browser = std::make_unique<BrowserRun>(game, window, renderer, run, dumpStatePath);
    emscripten_set_main_loop_arg(Frame, browser.release(), 0, true);
    std::abort();  // not reached
}

}  // namespace mm

#endif
