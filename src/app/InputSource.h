// What feeds a frame's input when no person does: a timed script or the bot. Either sets the
// stick and the pointer as the runner would from keys and touches, before the frame's step.
#pragma once

namespace mm {

class Input;
class Scene;

class InputSource {
public:
    virtual ~InputSource() = default;
    // The input of the frame that ends at `time` (seconds of game time).
    virtual void Apply(double time, Input& input, Scene& scene) = 0;
};

}  // namespace mm
