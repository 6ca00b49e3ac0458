// One sold coin: thrown out by the selling routine, it lands, lies still for half a second, flies to
// the character and, when it is the coin that counts, brings its price, banked at the sale, into the
// balance the player sees and spends.
#pragma once

#include "platform/Behaviour.h"

namespace mm {

class CoinParticleController : public BehaviourOf<CoinParticleController> {
public:
    static constexpr float kRestOnFloor = 0.5f;
    static constexpr double kBurstGap = 0.4;  // landings closer than this ring ever higher
    static constexpr float kFlight = 0.1f;

    [[gnu::cold]] static void Describe(TypeBuilder<CoinParticleController>& t);

    void SetValue(int _value) { value = _value; }
    void SetReal(bool _real) { real = _real; }

    void OnContactBegin(const Contact& contact) override;
    void StartMovement();
    void CompleteCoinMove();

private:
    bool real = true;
    int value = 0;
    bool already = false;  // has touched the floor once
};

}  // namespace mm
