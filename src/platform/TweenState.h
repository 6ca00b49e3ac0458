// The state of one tween, kept by the scene's Tweens system and reached by game code through a Tween
// handle. Plain data: the creation functions of Tween.h fill it, Tweens advances it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/ObjectRef.h"

namespace mm {

class Behaviour;

enum class LoopType {
    Restart,      // every cycle runs again from the start value
    Yoyo,         // cycles run forward and back in turn
    Incremental,  // every cycle goes on from where the previous one ended
};
enum class Axis { X, Y, Z };
enum class Space { World, Local };

inline constexpr int kForever = -1;  // a loop count that never ends

enum class TweenKind : uint8_t {
    Position,
    LocalPosition,
    PositionAxis,
    LocalPositionAxis,
    Jump,
    Scale,
    ScaleAxis,
    Rotation,
    RotateBy,
    LookAt,
    PunchPosition,
    PunchRotation,
    PunchScale,
    ShakeRotation,
    Int,
    Float,
    Color,
};

// Rarely used parts of a tween, kept apart so that advancing many tweens stays cache-friendly,
// and at a fixed address so a callback may start or kill tweens while it runs.
struct TweenExtras {
    std::function<void()> onStart, onUpdate, onComplete;
    std::function<int()> getInt;
    std::function<void(int)> setInt;
    std::function<Vec4()> getValue;  // float in x, or a colour as rgba
    std::function<void(Vec4)> setValue;
    std::vector<Vec3> shakePath;  // offsets between start and end, equally spaced in time
};

struct TweenState {
    TweenKind kind = TweenKind::Position;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    Axis axis = Axis::X;
    Space space = Space::World;
    bool alive = true;
    bool started = false;
    uint32_t slot = 0;

    ObjectRef target;  // transform tweens move it; value tweens belong to it
    ObjectRef owner;   // the tween dies with it too: the creator's object, unless told otherwise
    // The behaviour whose step started it; its callbacks run as that behaviour's steps. Read only
    // while `owner` lives (it is on that object), else empty.
    Behaviour* creator = nullptr;
    int64_t firstFrame = 0;
    double startTime = 0;   // game time at which the delay begins (unpaused time, if `unpaused`)
    bool unpaused = false;  // on the scene's unpaused clock: runs on while the world is paused
    float delay = 0;
    float duration = 0;
    int loops = 1;

    // The value travels from `from` to `to`, read or computed when the tween starts.
    Vec4 from{0}, to{0};
    Quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
    int fromInt = 0, toInt = 0;
    Vec3 amount{0};     // punch amount, shake strength, rotation axis, look-at point, jump end
    float degrees = 0;  // RotateBy
    float height = 0;   // Jump
    int count = 0;      // jumps, punch vibrato, shake vibrato
    float elasticity = 0;
    float randomness = 0;
    bool fadeOut = false;

    std::unique_ptr<TweenExtras> extras;
    TweenExtras& Extras() {
        if (!extras)
            extras = std::make_unique<TweenExtras>();
        return *extras;
    }
};

}  // namespace mm
