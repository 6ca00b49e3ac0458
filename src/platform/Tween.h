// Tweens: values of scene objects animated over game time by the scene's Tweens system.
//
//   tween = TweenScale(panel, Vec3(1), 0.25f).SetEase(Ease::OutBack).OnComplete([this] { Shown(); });
//
// A tween first advances in the frame after the one that created it, so its steps always run in a
// later frame than the call that started it. Start values are read when the tween starts, after its
// delay. It ends exactly on its end value. A tween dies with its target without running any more
// steps, and so does a tween with its owner: the object of the behaviour whose step started it
// (creation, start, frame, physics event, routine, delayed call, tween callback, UI press), whose
// callbacks, as a rule, it calls. One that must finish without its creator says so with
// OutliveCreator().
//
// [SECTION] moves (no rounding to whole units)
// [SECTION] local scale
// [SECTION] rotation
// [SECTION] punches and shakes: they swing about the start value and end exactly on it
// [SECTION] values through a getter and a setter, owned by the object given, whoever starts them
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/TweenState.h"

namespace mm {

class GameObject;
class Tweens;

// A handle to a tween; copies name the same tween. It reads as ended once the tween has ended or
// was killed; every call on an ended or empty handle does nothing. Keep it no longer than the scene
// (in a behaviour's field, as the game does).
class Tween {
public:
    Tween() = default;

    bool Empty() const { return system == nullptr; }
    bool IsActive() const;

    Tween SetEase(Ease ease) const;
    Tween SetDelay(float seconds) const;
    // `count` cycles, or kForever.
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // The tween dies with this object instead of its creator's.
    Tween SetOwner(GameObject& owner) const;
    // The tween lives on when its creator's object is destroyed, dying only with its target: for
    // callbacks that reach nothing of the creator (a plot springing up after its seller is gone).
    Tween OutliveCreator() const;
    // The tween runs on the scene's unpaused clock, on while the world is paused: a pause menu's
    // own motion. Its delay counts from now on that clock.
    Tween SetUnpaused() const;

    Tween OnStart(std::function<void()> step) const;     // when the delay is over
    Tween OnUpdate(std::function<void()> step) const;    // after every advance, the last one included
    Tween OnComplete(std::function<void()> step) const;  // after the last update; never for kForever

    // Stops where it stands, or, completing, jumps to the end and runs the remaining steps now.
    void Kill(bool complete = false) const;

    bool operator==(const Tween&) const = default;

private:
    friend class Tweens;
    Tween(Tweens* s, uint32_t slot, uint32_t generation) : system(s), slot(slot), generation(generation) {}
    TweenState* State() const;

    Tweens* system = nullptr;
    uint32_t slot = 0;
    uint32_t generation = 0;
};

// [SECTION] moves (no rounding to whole units)
Tween TweenMove(GameObject& target, Vec3 to, float duration);
Tween TweenMove(GameObject& target, Axis axis, float to, float duration);
Tween TweenLocalMove(GameObject& target, Vec3 to, float duration);
Tween TweenLocalMove(GameObject& target, Axis axis, float to, float duration);
// Hops to a world position, `jumps` times, each rising `height` above the straight path.
Tween TweenJump(GameObject& target, Vec3 to, float height, int jumps, float duration);

// [SECTION] local scale
Tween TweenScale(GameObject& target, Vec3 to, float duration);
Tween TweenScale(GameObject& target, float to, float duration);
Tween TweenScale(GameObject& target, Axis axis, float to, float duration);

// [SECTION] rotation
// To world Euler angles (degrees), the shortest way.
Tween TweenRotate(GameObject& target, Vec3 eulerDegrees, float duration);
// Adds a turn about an axis of the world or of the object; a full turn (360) spins once.
Tween TweenRotateBy(GameObject& target, Vec3 axis, float degrees, float duration, Space space = Space::World);
// Turns the forward axis toward a world point.
Tween TweenLookAt(GameObject& target, Vec3 point, float duration, Vec3 up = kUp);

// [SECTION] punches and shakes: they swing about the start value and end exactly on it
// `vibrato` swings per second (at least 2 in all), the swing back limited to amount × elasticity.
Tween TweenPunchPosition(GameObject& target, Vec3 amount, float duration, int vibrato = 10,
                         float elasticity = 1);
// A turn about the object's own axis along `amount`, by its length in degrees: (0, 0, 30) is 30° about Z.
Tween TweenPunchRotation(GameObject& target, Vec3 amount, float duration, int vibrato = 10,
                         float elasticity = 1);
Tween TweenPunchScale(GameObject& target, Vec3 amount, float duration, int vibrato = 10,
                      float elasticity = 1);
// Random turns of at most `strength` degrees per axis, about `vibrato` per second, each direction
// 180 ± `randomness` degrees from the last, shrinking to nothing when `fadeOut` is set.
Tween TweenShakeRotation(GameObject& target, float duration, Vec3 strength, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);

// [SECTION] values through a getter and a setter, owned by the object given, whoever starts them
// In-between integers are rounded to the nearest whole number.
Tween TweenInt(GameObject& owner, std::function<int()> get, std::function<void(int)> set, int to,
               float duration);
Tween TweenFloat(GameObject& owner, std::function<float()> get, std::function<void(float)> set, float to,
                 float duration);
Tween TweenColor(GameObject& owner, std::function<Color()> get, std::function<void(Color)> set, Color to,
                 float duration);

// The count animation of the game's counters: `value` counts to `to` with the default ease, and
// `step` runs after every update (the last included) to show or save it. `value` must live as long
// as `owner`.
inline constexpr float kCountDuration = 0.3f;
Tween CountTo(GameObject& owner, int& value, int to, std::function<void()> step,
              float duration = kCountDuration);

// Kills every tween whose target is `target`; returns how many.
int KillTweens(GameObject& target, bool complete = false);

}  // namespace mm
