// Runs the game in a browser page: the browser calls one windowed frame per animation frame, the
// frames the desktop window runs. A run with a frame count ends by committing the save, writing
// the state dump and exiting, which the page reports (web/page.js).
#pragma once

#ifdef __EMSCRIPTEN__

#include <functional>
#include <string>

#include "app/WindowedRunner.h"

namespace mm {

// Does not return: the page's frames take over, and what main made lives on under them. After the
// last frame and the save's commit, `end` writes what the run leaves (the state dump) and gives the
// exit code; it is told why the frames stopped when they stopped short.
[[noreturn]] void RunInBrowser(Game& game, Window& window, Renderer& renderer, const WindowedRun& run,
                               std::function<int(const std::string& failure)> end);

}  // namespace mm

#endif
