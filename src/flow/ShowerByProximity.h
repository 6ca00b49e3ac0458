// The selling station's price board: shown while the character is within 4 units and the board
// has a row to show, hidden beyond. Entering the selling area hides it (DeactivateMe) until the
// character has gone beyond 4 units and comes back.
#pragma once

#include "platform/Behaviour.h"

namespace mm {

class ShowerByProximity : public BehaviourOf<ShowerByProximity> {
public:
    static constexpr float kDistance = 4;

    [[gnu::cold]] static void Describe(TypeBuilder<ShowerByProximity>& t);

    void OnFrame() override;
    // Hides the board and leaves amIActive as it is.
    void DeactivateMe();

private:
    bool Empty() const;  // no row of the board is active by its own flag

    bool amIActive = false;
};

}  // namespace mm
