// Runs the game in a browser page: the browser calls one windowed frame per animation frame, the
// frames the desktop window runs. A run with a frame count ends by committing the save, writing
// the state dump and exiting, which the page reports (web/page.js).
#pragma once

#ifdef __EMSCRIPTEN__

#include <string>

#include "app/WindowedRunner.h"

namespace mm {

// Does not return: the page's frames take over, and what main made lives on under them.
[[noreturn]] void RunInBrowser(Game& game, Window& window, Renderer& renderer, const WindowedRun& run,
                               const std::string& dumpStatePath);

}  // namespace mm

#endif
