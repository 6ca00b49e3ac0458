// A display object of the HUD that only registers itself; its update has nothing to change.
#pragma once

#include "platform/Behaviour.h"

namespace mm {

class WheatNumberController : public BehaviourOf<WheatNumberController> {
public:
    static inline WheatNumberController* instance = nullptr;

    [[gnu::cold]] static void Describe(TypeBuilder<WheatNumberController>& t) {
        t.Name("WheatNumberController").Single(&instance);
    }

    void UpdateWheatNumber() {}
};

}  // namespace mm
