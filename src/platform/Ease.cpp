/*
 * Turns a tween's progress in time into progress in value with closed-form curves that keep no
 * state. Evaluate settles the two ends first, then picks one formula by curve. The bounce curves
 * share one helper, which the others reach by mirroring or halving its input.
 */
#include "platform/Ease.h"

#include <cmath>
#include <numbers>

namespace mm {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of the same steepness, each lower hop reaching 1 where it meets the next: at t =
// 1/d the first gives n/d² = 1 and the second 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The early returns make the ends exact; InExpo's formula alone would give 2^-10, about 0.001,
    // at 0.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // Time left: an Out curve is 1 minus its In curve taken at u.
    const float u = 1 - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - u * u;
        case Ease::InOutQuad:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
            return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - u * u * u * u;
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(t * kPi)) / 2;
        case Ease::InExpo:
            return std::exp2(10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InBack:
            // Negative until t is about 0.63; t = 0.5 gives about -0.088.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1 - ((kBack + 1) * u * u * u - kBack * u * u);
        case Ease::InOutBack: {
            const float s = 2 * t;
            if (t < 0.5f)
                return s * s * ((kBackInOut + 1) * s - kBackInOut) / 2;
            // Runs from -1 to 0 over the second half.
            const float r = s - 2;
            return (r * r * ((kBackInOut + 1) * r + kBackInOut) + 2) / 2;
        }
        case Ease::InElastic:
            // The 10.75 shift brings the sine to -1 at t = 1, so the curve arrives at 1.
            return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic: {
            const float w = 2 * kPi / 4.5f;
            if (t < 0.5f)
                return -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * w)) / 2;
            return std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * w) / 2 + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(u);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that is no enumerator, which eases linearly.
    return t;
}

}  // namespace mm
