// [SECTION] the handle
// [SECTION] creation
#include "platform/Tween.h"

#include <algorithm>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Tweens.h"

namespace mm {

// [SECTION] the handle

TweenState* Tween::State() const {
    // Looked up afresh on every call, because the state lives in a vector that moves when tweens
    // are added. Don't keep the pointer across anything that may start a tween.
    return system ? system->Find(slot, generation) : nullptr;
}

// A tween whose target or owner has died is ended only when the system next reaches it, so finding
// its state is not enough; the objects are checked here as well.
bool Tween::IsActive() const {
    const TweenState* t = State();
    if (!t)
        return false;
    const GameObject* target = t->target.Get();
    // An owner reference without a scene was never set and ends nothing. One with a scene but no
    // object had an owner that is gone.
    const bool ownerGone = t->owner.GetScene() && !t->owner.Get();
    return target && !target->IsDestroyed() && !ownerGone;
}

Tween Tween::SetEase(Ease ease) const {
    if (TweenState* t = State())
        t->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    // A negative delay counts as none.
    if (TweenState* t = State())
        t->delay = std::max(0.0f, seconds);
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    if (TweenState* t = State()) {
        // Keeps `loops` at kForever or at least 1, which the cycle arithmetic in Tweens relies on:
        // 0 and -5 both become 1, while -1 passes through as kForever.
        t->loops = count == kForever ? kForever : std::max(1, count);
        t->loopType = type;
    }
    return *this;
}

Tween Tween::SetOwner(GameObject& owner) const {
    if (TweenState* t = State()) {
        // `creator` may be read only while `owner` lives. With an owner on another object nothing
        // would vouch for the pointer any longer, so it is dropped and the callbacks run under no
        // behaviour. Naming the creator's own object keeps it.
        if (t->creator && &t->creator->Object() != &owner)
            t->creator = nullptr;
        t->owner = ObjectRef(owner);
    }
    return *this;
}

Tween Tween::OutliveCreator() const {
    if (TweenState* t = State()) {
        // Both go together: without an owner nothing would end the tween before the `creator`
        // pointer went stale.
        t->owner = ObjectRef();
        t->creator = nullptr;
    }
    return *this;
}

Tween Tween::SetUnpaused() const {
    TweenState* t = State();
    const GameObject* target = t ? t->target.Get() : nullptr;
    // The scene is reached through the target, so a live one is needed. The `unpaused` test keeps
    // a second call from shifting the start time twice.
    if (target && !t->unpaused) {
        const Scene& scene = target->GetScene();
        t->unpaused = true;
        // Moves the start onto the other clock without changing the time already run. With the
        // game clock at 10 and the unpaused clock at 14, a start at 10 becomes 14.
        t->startTime += scene.UnpausedTime() - scene.Time();
    }
    return *this;
}

Tween Tween::OnStart(std::function<void()> step) const {
    // Replaces any step set before. Once the tween has begun, a step set here no longer runs, as
    // Begin calls it just once.
    if (TweenState* t = State())
        t->Extras().onStart = std::move(step);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> step) const {
    if (TweenState* t = State())
        t->Extras().onUpdate = std::move(step);
    return *this;
}

Tween Tween::OnComplete(std::function<void()> step) const {
    if (TweenState* t = State())
        t->Extras().onComplete = std::move(step);
    return *this;
}

void Tween::Kill(bool complete) const {
    // Passes slot and generation on rather than a state pointer, so a handle to an ended tween is
    // turned away by the lookup in Tweens.
    if (system)
        system->Kill(slot, generation, complete);
}

// [SECTION] creation

namespace {

// Fills what every kind shares. A negative duration becomes 0, and such a tween jumps to its end
// value the first time it advances past its delay.
TweenState Base(GameObject& target, TweenKind kind, float duration) {
    TweenState t;
    t.kind = kind;
    t.target = ObjectRef(target);
    t.duration = std::max(0.0f, duration);
    return t;
}

// Every creation function ends here. Without a tween system the result is an empty handle, so
// chained setters still work and do nothing, and a completion step never runs.
Tween Start(GameObject& target, TweenState state) {
    Scene& scene = target.GetScene();
    Tweens* system = scene.GetSystem<Tweens>();
    if (!system) {
        Services::Get().log.Warning("tween on " + target.name +
                                    " not started: the scene has no tween system");
        return {};
    }
    // A value tween names its owner, the target, so another object that asks it to count (a coin
    // paying into the balance) does not own the count.
    const bool namesOwner =
        state.kind == TweenKind::Int || state.kind == TweenKind::Float || state.kind == TweenKind::Color;
    // When no behaviour is running, or a value tween is started from another object, the owner
    // stays empty and only the target's death ends the tween.
    if (Behaviour* creator = scene.RunningBehaviour();
        creator && (!namesOwner || &creator->Object() == &target)) {
        state.owner = ObjectRef(creator->Object());
        state.creator = creator;
    }
    return system->Add(scene, std::move(state));
}

Tween Line(GameObject& target, TweenKind kind, Vec3 to, float duration) {
    TweenState t = Base(target, kind, duration);
    t.to = Vec4(to, 0);
    return Start(target, std::move(t));
}

// The single number travels in `to.x` whatever the axis; `axis` only picks the component read and
// written. Moving to 5 along Y stores 5 in `to.x` with Axis::Y.
Tween OneAxis(GameObject& target, TweenKind kind, Axis axis, float to, float duration) {
    TweenState t = Base(target, kind, duration);
    t.axis = axis;
    t.to.x = to;
    return Start(target, std::move(t));
}

// `vibrato` is stored as a rate and turned into a number of swings, using the duration, each time
// the punch is applied.
Tween PunchOf(GameObject& target, TweenKind kind, Vec3 amount, float duration, int vibrato,
              float elasticity) {
    TweenState t = Base(target, kind, duration);
    t.amount = amount;
    t.count = vibrato;
    t.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return Start(target, std::move(t));
}

}  // namespace

Tween TweenMove(GameObject& target, Vec3 to, float duration) {
    return Line(target, TweenKind::Position, to, duration);
}

Tween TweenMove(GameObject& target, Axis axis, float to, float duration) {
    return OneAxis(target, TweenKind::PositionAxis, axis, to, duration);
}

Tween TweenLocalMove(GameObject& target, Vec3 to, float duration) {
    return Line(target, TweenKind::LocalPosition, to, duration);
}

Tween TweenLocalMove(GameObject& target, Axis axis, float to, float duration) {
    return OneAxis(target, TweenKind::LocalPositionAxis, axis, to, duration);
}

Tween TweenJump(GameObject& target, Vec3 to, float height, int jumps, float duration) {
    TweenState t = Base(target, TweenKind::Jump, duration);
    t.to = Vec4(to, 0);
    t.height = height;
    // At least one hop, since `count` scales the progress into hops and 0 would leave a flat move.
    t.count = std::max(1, jumps);
    return Start(target, std::move(t));
}

Tween TweenScale(GameObject& target, Vec3 to, float duration) {
    return Line(target, TweenKind::Scale, to, duration);
}

Tween TweenScale(GameObject& target, float to, float duration) {
    return Line(target, TweenKind::Scale, Vec3(to), duration);
}

Tween TweenScale(GameObject& target, Axis axis, float to, float duration) {
    return OneAxis(target, TweenKind::ScaleAxis, axis, to, duration);
}

Tween TweenRotate(GameObject& target, Vec3 eulerDegrees, float duration) {
    TweenState t = Base(target, TweenKind::Rotation, duration);
    // Only the final orientation is kept, not the angles: from 0, a goal of 270° about one axis
    // turns back by 90°, and 360° does not turn at all. TweenRotateBy makes such turns.
    t.toRotation = QuatFromEuler(eulerDegrees);
    return Start(target, std::move(t));
}

Tween TweenRotateBy(GameObject& target, Vec3 axis, float degrees, float duration, Space space) {
    TweenState t = Base(target, TweenKind::RotateBy, duration);
    // The axis must have unit length for the quaternion built from it. A zero vector cannot be
    // normalized, so it falls back to kUp.
    t.amount = glm::dot(axis, axis) > 0 ? glm::normalize(axis) : kUp;
    t.degrees = degrees;
    t.space = space;
    return Start(target, std::move(t));
}

Tween TweenLookAt(GameObject& target, Vec3 point, float duration, Vec3 up) {
    TweenState t = Base(target, TweenKind::LookAt, duration);
    // These two fields are not end values here: `amount` holds the point and `to` the up vector.
    // Begin works out the end rotation from them, so the target's position counts at the start and
    // not at this call.
    t.amount = point;
    t.to = Vec4(up, 0);
    return Start(target, std::move(t));
}

Tween TweenPunchPosition(GameObject& target, Vec3 amount, float duration, int vibrato, float elasticity) {
    return PunchOf(target, TweenKind::PunchPosition, amount, duration, vibrato, elasticity);
}

Tween TweenPunchRotation(GameObject& target, Vec3 amount, float duration, int vibrato, float elasticity) {
    return PunchOf(target, TweenKind::PunchRotation, amount, duration, vibrato, elasticity);
}

Tween TweenPunchScale(GameObject& target, Vec3 amount, float duration, int vibrato, float elasticity) {
    return PunchOf(target, TweenKind::PunchScale, amount, duration, vibrato, elasticity);
}

Tween TweenShakeRotation(GameObject& target, float duration, Vec3 strength, int vibrato, float randomness,
                         bool fadeOut) {
    TweenState t = Base(target, TweenKind::ShakeRotation, duration);
    t.amount = strength;
    t.count = vibrato;
    // At 180 the turn from one direction to the next may be any angle from 0 to 360°; at 0 the
    // directions simply alternate.
    t.randomness = std::clamp(randomness, 0.0f, 180.0f);
    t.fadeOut = fadeOut;
    return Start(target, std::move(t));
}

Tween TweenInt(GameObject& owner, std::function<int()> get, std::function<void(int)> set, int to,
               float duration) {
    TweenState t = Base(owner, TweenKind::Int, duration);
    t.toInt = to;
    // The getter is stored, not called: Begin reads it after the delay, so changes to the value
    // before then are taken into account.
    t.Extras().getInt = std::move(get);
    t.Extras().setInt = std::move(set);
    return Start(owner, std::move(t));
}

Tween TweenFloat(GameObject& owner, std::function<float()> get, std::function<void(float)> set, float to,
                 float duration) {
    TweenState t = Base(owner, TweenKind::Float, duration);
    t.to.x = to;
    // Wraps the float in a Vec4 so that Float and Color tweens share one reading and one writing
    // path in Tweens. Only x carries the value.
    t.Extras().getValue = [get = std::move(get)] { return Vec4(get(), 0, 0, 0); };
    t.Extras().setValue = [set = std::move(set)](Vec4 v) { set(v.x); };
    return Start(owner, std::move(t));
}

Tween TweenColor(GameObject& owner, std::function<Color()> get, std::function<void(Color)> set, Color to,
                 float duration) {
    TweenState t = Base(owner, TweenKind::Color, duration);
    t.to = Vec4(to.r, to.g, to.b, to.a);
    t.Extras().getValue = [get = std::move(get)] {
        const Color c = get();
        return Vec4(c.r, c.g, c.b, c.a);
    };
    t.Extras().setValue = [set = std::move(set)](Vec4 v) { set(Color{v.r, v.g, v.b, v.a}); };
    return Start(owner, std::move(t));
}

// Both lambdas hold a reference to `value`, and `owner` is the tween's target, so its death stops
// the writing. Each update stores the number before `step` runs, so the step sees the new count.
Tween CountTo(GameObject& owner, int& value, int to, std::function<void()> step, float duration) {
    return TweenInt(
               owner, [&value] { return value; }, [&value](int v) { value = v; }, to, duration)
        .OnUpdate(std::move(step));
}

// Matches on the target alone; tweens this object merely owns on other targets go on. Returns 0 if
// the scene has no tween system.
int KillTweens(GameObject& target, bool complete) {
    Tweens* system = target.GetScene().GetSystem<Tweens>();
    return system ? system->KillAll(ObjectRef(target), complete) : 0;
}

}  // namespace mm
