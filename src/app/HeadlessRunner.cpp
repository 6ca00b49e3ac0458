#include "app/HeadlessRunner.h"

#include "app/Game.h"
#include "app/InputScript.h"
#include "app/Signals.h"

namespace mm {

void RunHeadless(Game& game, std::optional<int64_t> frames, InputScript* script) {
    Scene& scene = game.GetScene();
    Input& input = game.GetServices().input;
    for (int64_t n = 0; (!frames || n < *frames) && !StopRequested(); ++n) {
        if (script)
            script->Apply(scene.Time() + kFixedStep, input, scene);
        else
            input.SetPointer(false, input.PointerPosition());
        game.Step(kFixedStep);
    }
}

}  // namespace mm
