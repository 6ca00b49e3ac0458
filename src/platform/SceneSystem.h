// A part of the runtime that the frame loop steps at a fixed point of every frame
// (physics, tweens, input dispatch, the store's commit).
#pragma once

namespace mm {

class Scene;

enum class Stage {
    Input,       // before start steps: pointer and UI dispatch
    Physics,     // after per-frame steps: the physics step and its events
    Tweens,      // after routines and delayed calls
    EndOfFrame,  // after destruction: commits and flushes
};

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void Step(Scene& scene) = 0;
};

}  // namespace mm
