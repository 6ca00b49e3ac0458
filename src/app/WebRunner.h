// Runs the game in a browser page: the browser calls one windowed frame per animation frame, the
// frames the desktop window runs. A run with a frame count ends by committing the save, writing
// the state dump and exiting, which the page reports (web/page.js).
#pragma once

#ifdef __EMSCRIPTEN__

#include <functional>
#include <string>

#include "app/WindowedRunner.h"

namespace mm {

// Hands the page's frames over to the browser and returns; main returns after it. The frames keep
// `end`, so what it holds (all that main made for the run) must own the game, window and renderer.
// After the last frame and the save's commit, `end` writes what the run leaves (the state dump) and
// gives the exit code; it is told why the frames stopped when they stopped short.
void RunInBrowser(Game& game, Window& window, Renderer& renderer, const WindowedRun& run,
                  std::function<int(const std::string& failure)> end);

}  // namespace mm

#endif
