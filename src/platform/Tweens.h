// The scene system that owns and advances every tween, once per frame at Stage::Tweens.
// Game code reaches it through the creation functions of Tween.h, never directly.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Random.h"
#include "platform/SceneSystem.h"
#include "platform/Tween.h"
#include "platform/TweenState.h"

namespace mm {

class Scene;

class Tweens : public SceneSystem {
public:
    explicit Tweens(uint64_t seed = 1);
    ~Tweens() override;

    void Step(Scene& scene) override;

    // The calls behind Tween.h.
    // A new tween on `state.target`; it first advances in the frame after this one.
    Tween Add(Scene& scene, TweenState state);
    TweenState* Find(uint32_t slot, uint32_t generation);  // nullptr once the tween has ended
    void Kill(uint32_t slot, uint32_t generation, bool complete);
    int KillAll(const ObjectRef& target, bool complete);

    size_t ActiveCount() const { return active; }

private:
    struct Slot {
        uint32_t generation = 1;
        uint32_t index = 0;  // into `tweens`
    };

    void Advance(size_t index, double now, int64_t frame);
    GameObject* LiveTarget(const TweenState& t) const;  // nullptr when the target or owner is gone
    void Begin(size_t index, GameObject& target);
    void Update(size_t index, GameObject& target, int64_t cycle, float progress);
    void Apply(TweenState& t, GameObject& target, float eased, int64_t cycle);
    void Complete(size_t index, bool chain, double endTime);
    void End(TweenState& t);
    void Compact();

    std::vector<TweenState> tweens;  // in order of creation
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    size_t active = 0;
    // While a completion step runs: the exact moment its tween ended, the start of any tween it starts.
    bool chaining = false;
    double chainStart = 0;
    bool chainUnpaused = false;  // chainStart is on the scene's unpaused clock
    Random random;
};

}  // namespace mm
