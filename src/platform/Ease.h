// Easing curves: how a tween's progress in time becomes progress in value.
// The standard curves; the default of every tween is OutQuad.
#pragma once

namespace mm {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress t in [0, 1] (clamped) to eased progress: exactly 0 at 0 and 1 at 1; back and elastic
// curves leave [0, 1] in between.
float Evaluate(Ease ease, float t);

}  // namespace mm
