// A procedural animation clip: movements of a model's parts over a length of time (bob, swing,
// jump, squash, spin) and events that call a named operation at set times.
#pragma once

#include <string>
#include <vector>

#include "platform/BehaviourType.h"

namespace mm {

enum class MotionKind : int { Bob, Swing, Jump, Squash, Spin };
template <>
struct EnumNames<MotionKind> {
    static constexpr std::array names{"Bob", "Swing", "Jump", "Squash", "Spin"};
};

// One movement of one part, acting between two fractions of the clip's length.
//   Bob: moves along `axis` by amount * sin        Swing: turns about `axis` by amount degrees * sin
//   Jump: moves along `axis` by amount * |sin| (hops)   Squash: stretches along `axis` by amount * sin
//   Spin: turns about `axis` by amount degrees per cycle
struct ClipMotion {
    std::string part;  // path below the animated object; empty: the object itself
    MotionKind kind = MotionKind::Bob;
    Vec3 axis{0, 1, 0};
    float amount = 0.1f;
    float cycles = 1;  // over the part of the clip it acts in
    float phase = 0;   // in cycles
    float from = 0;    // fractions of the clip's length
    float to = 1;

    [[gnu::cold]] static void Describe(StructBuilder<ClipMotion>& b);
};

// Calls `operation` on the animated object's behaviours when the clip passes `time`.
struct ClipEvent {
    float time = 0;
    std::string operation;
    int argument = 0;

    [[gnu::cold]] static void Describe(StructBuilder<ClipEvent>& b);
};

struct Clip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<ClipMotion> motions;
    std::vector<ClipEvent> events;

    [[gnu::cold]] static void Describe(StructBuilder<Clip>& b);
};

}  // namespace mm
