// The phone's short virtual-key vibration at a handful of moments of play. Every caller just calls
// HapticFeedbackAndroid() and ignores the result: a refused or silenced feedback changes nothing.
#pragma once

#include "platform/Behaviour.h"

namespace mm {

class HapticFeedback : public BehaviourOf<HapticFeedback> {
public:
    [[gnu::cold]] static void Describe(TypeBuilder<HapticFeedback>& t) { t.Name("HapticFeedback"); }

    // One vibration through the runtime's haptics bridge, which looks up the platform's feedback
    // constant and the game's view at its first call and keeps them for the run.
    static bool HapticFeedbackAndroid();
};

}  // namespace mm
