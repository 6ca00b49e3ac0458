// A patch of grass on a monster field: wobbles when walked into, and while its spawner has set it
// shaking it releases one monster to the first body tagged "Player" or "Monster" that enters it.
// A patch is a child of a row, the row a child of its spawner.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Tween.h"

namespace mm {

class GrassController : public BehaviourOf<GrassController> {
public:
    static constexpr float kShakeDuration = 0.4f;
    static constexpr float kShakeStrength = 22.5f;
    static constexpr int kShakeVibrato = 20;
    static constexpr float kShakeRandomness = 90;
    static constexpr float kShakeDelay = 0.15f;
    static constexpr float kSettleDelay = 0.3f;

    Tween grassTween;
    Tween grassShaker;
    Tween grassShaker2;
    bool shaking = false;
    // This patch's own warning sign and leaves, so that its release removes exactly those.
    ObjectRef warningSign;
    ObjectRef leaves;

    [[gnu::cold]] static void Describe(TypeBuilder<GrassController>& t);

    void OnStart() override;
    void OnEnable() override;
    void OnTriggerEnter(const Contact& contact) override;

    void ShakeGrass();
    void ContinueShakingGrass();
    void CompleteTween();
    void DoTHeTing();

private:
    Tween Shake() const;

    bool started = false;
};

}  // namespace mm
