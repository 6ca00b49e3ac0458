#include "app/WebRunner.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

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

// The browser shows a frame only once this call has returned: what waits for the first frame to be
// up (the pictures not shown yet, the audio device and the sounds) comes in the next ones, as the
// frame's Next takes it.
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
    // The frames own it until the page ends. No endless loop is simulated: that throws through
    // main, and with WebAssembly's own exceptions the throw runs the destructors on its way.
    auto browser = std::make_unique<BrowserRun>(game, window, renderer, run, std::move(end));
    emscripten_set_main_loop_arg(Frame, browser.release(), 0, false);
}

}  // namespace mm

#endif
