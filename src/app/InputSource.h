// What feeds a frame's input when no person does: a timed script or the bot. Either sets the
// stick and the pointer as the runner would from keys and touches, before the frame's step.
#pragma once

#include <cstdint>

namespace mm {

class Input;
class Scene;

class InputSource {
public:
    virtual ~InputSource() = default;
    // The input of the frame that ends at `time` (seconds of game time).
    virtual void Apply(double time, Input& input, Scene& scene) = 0;
    // How many of the runner's frames the game is to spend put away before this frame's step, as
    // if the phone hid it; 0 when it plays on.
    virtual int64_t TakeAway() { return 0; }
    // True once, when the runner is to wait before this frame's step until every sound already
    // asked for has played out of the device.
    virtual bool TakeQuiet() { return false; }
};

}  // namespace mm
