// Monster Meadow: parse the command line, build and check everything, then run in a window, or
// headless when asked to or when no window can be made.
#include <cstdlib>
#include <iostream>

#include "app/Bot.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/Signals.h"
#include "app/StateDump.h"
#include "app/WebRunner.h"
#include "app/WindowedRunner.h"
#include "game/SceneLayout.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace {

// What a run is made of, kept together: in a browser the frames go on after main has returned.
struct Launch {
    explicit Launch(const mm::Options& options) : game(options) {}
    mm::Game game;
    std::optional<mm::InputScript> script;
    std::unique_ptr<mm::Window> window;
    std::unique_ptr<mm::Renderer> renderer;
    std::optional<mm::Bot> bot;
};

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace mm;
    ParseResult parsed = ParseOptions(argc, argv);
    if (parsed.exitCode)
        return *parsed.exitCode;
    const Options& options = parsed.options;
    if (options.describeLayout) {
        std::cout << layout::DescribeLayout();
        return 0;
    }

    std::string error;
    // Held by the run's end, which the browser's frames keep after main has returned.
    const auto launch = std::make_shared<Launch>(options);
    Game& game = launch->game;
    std::optional<InputScript>& script = launch->script;
    std::unique_ptr<Window>& window = launch->window;
    std::unique_ptr<Renderer>& renderer = launch->renderer;
    std::optional<Bot>& bot = launch->bot;
    if (!options.scriptPath.empty() && !(script = InputScript::Load(options.scriptPath, error))) {
        std::cerr << error << '\n';
        return 2;
    }

    const bool capturing = !options.screenshotPath.empty();
    // Without a renderer the browser and a screenshot stop (false); a window falls back to headless.
    const auto withoutRenderer = [&] {
#ifdef __EMSCRIPTEN__
        std::cerr << "cannot draw in this browser: " << error << '\n';
        return false;
#endif
        if (capturing) {
            std::cerr << "cannot take a screenshot: " << error << '\n';
            return false;
        }
        std::cerr << "No window (" << error << "), so the game runs headless.\n";
        renderer.reset();
        window.reset();
        return true;
    };
    if (!options.headless) {
        // A screenshot needs no screen: SDL's offscreen driver draws through EGL alone.
        if (capturing && !HasDisplay())
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (capturing || HasDisplay()) {
            window = Window::Open({std::string(kGameName), options.width, options.height, !capturing,
                                   options.multisampling ? 4 : 0},
                                  error);
            if (window)
                renderer = Renderer::Start(*window);
        } else {
            error = "no display here";
        }
        if (!renderer && !withoutRenderer())
            return 1;
    }

    // After the renderer has asked for its shaders: the driver builds them while the scene is read.
    if (!game.Build(error) || (script && !script->Check(game.GetScene(), error))) {
        std::cerr << error << '\n';
        return 2;
    }
    InstallStopSignals();
    if (!game.Begin(error)) {
        std::cerr << error << '\n';
        return game.SaveInUse() ? kExitSaveInUse : 2;
    }
    // The shaders were built by the driver while the scene was read and the save opened.
    if (renderer && !renderer->Ready(error) && !withoutRenderer())
        return 1;
    if (script && game.Recorder())
        script->onButton = [&game](const std::string& path) { game.Recorder()->Button(path); };
    if (options.bot)
        bot.emplace();
    InputSource* source = script ? static_cast<InputSource*>(&*script) : bot ? &*bot : nullptr;

    // After the frames and the save's commit: the state dump, and the exit code. `failure` says why
    // the frames stopped, when they stopped short.
    const auto end = [launch, dumpStatePath = options.dumpStatePath](const std::string& failure) {
        if (!failure.empty()) {
            std::cerr << failure << '\n';
            return 1;
        }
        Game& game = launch->game;
        if (game.Recorder() && !game.Recorder()->Problem().empty()) {
            std::cerr << game.Recorder()->Problem() << '\n';
            return 1;
        }
        // Said in the log as it happened; the exit code must not call the run whole either.
        if (!game.GetServices().analytics->Problem().empty())
            return 1;
        if (!dumpStatePath.empty()) {
            nlohmann::json state = DumpState(game.GetScene(), game.GetServices());
            if (launch->bot)
                state["bot"] = launch->bot->Report();
            if (std::string error; !WriteStateDump(state, dumpStatePath, error)) {
                std::cerr << error << '\n';
                return 1;
            }
        }
        return 0;
    };
    // A counted or scripted run steps 1/60 s a frame, so it plays as the same run does headless
    // however busy the machine is.
    const bool fixedStep = options.frames || script;
#ifdef __EMSCRIPTEN__
    RunInBrowser(game, *window, *renderer, {options.frames, "", source, fixedStep}, end);
    return 0;  // the page's frames go on
#endif
    bool ran = true;
    if (renderer) {
        ran = RunWindowed(game, *window, *renderer,
                          {options.frames, options.screenshotPath, source, fixedStep}, error);
    } else {
        RunHeadless(game, options.frames, source, options.announceFrame);
    }
    game.Shutdown();
    renderer.reset();
    window.reset();
    return end(ran ? std::string() : error);
}
