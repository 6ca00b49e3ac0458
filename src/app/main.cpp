// Monster Meadow: parse the command line, build and check everything, then run.
#include <iostream>

#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/Signals.h"
#include "app/StateDump.h"

int main(int argc, char** argv) {
    using namespace mm;
    ParseResult parsed = ParseOptions(argc, argv);
    if (parsed.exitCode) return *parsed.exitCode;
    const Options& options = parsed.options;

    std::string error;
    std::optional<InputScript> script;
    if (!options.scriptPath.empty() && !(script = InputScript::Load(options.scriptPath, error))) {
        std::cerr << error << '\n';
        return 2;
    }

    Game game(options);
    if (!game.Build(error) || (script && !script->Check(game.GetScene(), error))) {
        std::cerr << error << '\n';
        return 2;
    }
    InstallStopSignals();
    if (!game.Begin(error)) {
        std::cerr << error << '\n';
        return 2;
    }
    RunHeadless(game, options.frames, script ? &*script : nullptr);
    game.Shutdown();

    if (!options.dumpStatePath.empty() &&
        !WriteStateDump(DumpState(game.GetScene(), game.GetServices()), options.dumpStatePath, error)) {
        std::cerr << error << '\n';
        return 1;
    }
    return 0;
}
