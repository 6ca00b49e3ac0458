// How a thrown ball decides the catch: at once (the ball always catches), or through the monster's
// capture ring, by a tap while the arrow is in the arc (timing) or by taps that fill the image.
#pragma once

#include <array>

#include "platform/BehaviourType.h"

namespace mm {

enum class CaptureMode : int { Throw, Timing, TapToFill };
template <>
struct EnumNames<CaptureMode> {
    static constexpr std::array names{"throw", "timing", "tapToFill"};
};

}  // namespace mm
