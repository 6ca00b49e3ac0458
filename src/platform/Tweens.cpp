// [SECTION] handles
// [SECTION] the frame
// [SECTION] values
#include "platform/Tweens.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace mm {

namespace {

constexpr double kTimeTolerance = 1e-6;  // as the scene's: sums of 1/60 s steps drift by far less
constexpr float kPi = std::numbers::pi_v<float>;

// A path through `segments` + 1 points equally spaced in time, the first and last at rest (zero),
// easing in and out of every point so a swing slows before it reverses.
template <class Point>
auto Waypoints(float e, int segments, Point point) {
    using V = decltype(point(0));
    // Exactly zero at and beyond both ends, so a punch or shake leaves the start value without
    // rounding error, and an ease that overshoots adds nothing.
    if (e <= 0 || e >= 1)
        return V(0);
    const float s = e * static_cast<float>(segments);
    // Rounding can bring `s` up to `segments` when `e` is just below 1; the limit keeps `j + 1` on
    // the path.
    const int j = std::min(static_cast<int>(s), segments - 1);
    const float f = s - static_cast<float>(j);
    // Smoothstep, with zero slope at both points. For e = 0.3 and 5 segments, s = 1.5, j = 1 and f
    // = 0.5, so u = 0.5: halfway from point 1 to point 2.
    const float u = f * f * (3 - 2 * f);
    return point(j) + (point(j + 1) - point(j)) * u;
}

int Swings(int vibrato, float duration) {
    // A rate of 10 over 0.3 s gives 3 swings; over 0.1 s it would give 1 and is raised to 2, so
    // there is a swing out and one back.
    return std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
}

// Punch: toward +1 first, then back past 0 by at most `elasticity`, each swing smaller, ending at 0.
float Punch(float e, int swings, float elasticity) {
    // One segment more than swings, because points 1 to `swings` are the peaks between the two
    // resting ends. With 4 swings and elasticity 0.5 the peaks are 1, -0.375, 0.5 and -0.125.
    return Waypoints(e, swings + 1, [&](int k) {
        if (k <= 0 || k > swings)
            return 0.0f;
        const float size = static_cast<float>(swings - k + 1) / static_cast<float>(swings);
        return k % 2 ? size : -size * elasticity;
    });
}

Vec3 RandomDirection(Random& r) {
    // A uniform height and a uniform angle give directions spread evenly over the sphere. The max
    // below guards the square root against a slightly negative rounding result.
    const float z = r.Range(-1.0f, 1.0f);
    const float a = r.Range(0.0f, 2 * kPi);
    const float s = std::sqrt(std::max(0.0f, 1 - z * z));
    return {s * std::cos(a), s * std::sin(a), z};
}

// The next shake direction: the last one turned by 180 ± randomness degrees about a random
// axis square to it.
Vec3 TurnAway(Vec3 dir, float randomness, Random& r) {
    // The helper must not be parallel to `dir`, or the cross product would be zero and could not
    // be normalized. X serves unless `dir` lies close to it.
    const Vec3 helper = std::abs(dir.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 axis = glm::normalize(glm::cross(dir, helper));
    // Spinning the axis about `dir` keeps it square to `dir` while making the plane of the turn
    // random.
    axis = glm::angleAxis(r.Range(0.0f, 2 * kPi), dir) * axis;
    const float turn = glm::radians(180 + r.Range(-randomness, randomness));
    return glm::normalize(glm::angleAxis(turn, axis) * dir);
}

Quat Between(Quat from, Quat to, float e) {
    // Returns the ends themselves rather than a computed near match. It also means rotations do
    // not overshoot: with an ease that goes past 1 they stop at `to`.
    if (e <= 0)
        return from;
    if (e >= 1)
        return to;
    return glm::slerp(from, to, e);
}

}  // namespace

Tweens::Tweens(uint64_t seed) : random(seed) {}

Tweens::~Tweens() = default;

// [SECTION] handles

Tween Tweens::Add(Scene& scene, TweenState state) {
    // States lie packed in `tweens` and change place; a slot is the fixed number a handle holds,
    // and `slots` maps it to the current index. Freed slots are used first.
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    state.slot = slot;
    state.alive = true;
    state.started = false;
    state.firstFrame = scene.FrameCount() + 1;
    // A tween started by a completion step begins where the finished one ended, so chains of
    // short tweens keep the time the last frame had left over.
    state.startTime =
        chaining ? chainStart - (chainUnpaused ? scene.UnpausedTime() - scene.Time() : 0) : scene.Time();
    // Must precede the push_back, while the size still equals the new element's index. The push
    // may move every state, so callers holding a TweenState pointer have to fetch it again.
    slots[slot].index = static_cast<uint32_t>(tweens.size());
    tweens.push_back(std::move(state));
    ++active;
    return Tween(this, slot, slots[slot].generation);
}

// End raises the generation, so an ended tween can't be found even while its state still waits in
// `tweens` for Compact. A later tween in the same slot does not answer to the old handle either.
TweenState* Tweens::Find(uint32_t slot, uint32_t generation) {
    if (slot >= slots.size() || slots[slot].generation != generation)
        return nullptr;
    return &tweens[slots[slot].index];
}

// Only marks the tween dead. The state and its callbacks stay in place until Compact, so loops
// over indexes and a step now running are not disturbed. Call it once per tween, as it lowers
// `active`.
void Tweens::End(TweenState& t) {
    t.alive = false;
    Slot& s = slots[t.slot];
    // On wrap-around 0 is skipped, the generation an empty handle carries.
    if (++s.generation == 0)
        s.generation = 1;
    --active;
}

GameObject* Tweens::LiveTarget(const TweenState& t) const {
    GameObject* target = t.target.Get();
    if (!target || target->IsDestroyed())
        return nullptr;
    // An owner that was never set has no scene and puts no condition on the tween.
    if (t.owner.GetScene()) {
        const GameObject* owner = t.owner.Get();
        if (!owner || owner->IsDestroyed())
            return nullptr;
    }
    return target;
}

void Tweens::Kill(uint32_t slot, uint32_t generation, bool complete) {
    TweenState* t = Find(slot, generation);
    if (!t)
        return;
    GameObject* target = LiveTarget(*t);
    // With the target or owner gone no step may run, so even a completing kill only ends the
    // tween.
    if (!complete || !target) {
        End(*t);
        return;
    }
    // Runs the steps below as the creator's, so tweens they start get that behaviour as their
    // creator.
    Scene::StepScope step(target->GetScene(), t->creator);
    const size_t index = slots[slot].index;
    // A tween killed during its delay has no start value yet, and kinds such as LookAt have no end
    // value. Begin supplies them and runs the start step, which may itself kill this tween or move
    // its state.
    if (!t->started) {
        Begin(index, *target);
        t = &tweens[index];
        if (!t->alive)
            return;
    }
    // A forever loop completes the cycle it is in.
    int64_t cycle = t->loops - 1;
    // With 2.5 s run and a duration of 1 s this is cycle 2. The max covers a tween still in its
    // delay, the duration test a division by zero.
    if (t->loops == kForever) {
        const Scene& scene = target->GetScene();
        const double since = (t->unpaused ? scene.UnpausedTime() : scene.Time()) - t->startTime - t->delay;
        cycle = t->duration > 0 ? static_cast<int64_t>(std::max(0.0, since) / t->duration) : 0;
    }
    // Progress 1 is the end of that cycle, not always `to`: a Yoyo of 2 loops finishes on cycle 1,
    // which runs backward, and so lands on the start value.
    Update(index, *target, cycle, 1);
    // The update step may have killed the tween, and then completion is skipped. No chaining here:
    // tweens started by the completion step begin at the current time.
    if (tweens[index].alive)
        Complete(index, false, 0);
}

int Tweens::KillAll(const ObjectRef& target, bool complete) {
    int killed = 0;
    const size_t n = tweens.size();  // tweens started by the steps of these are left alone
    for (size_t i = 0; i < n; ++i) {
        const TweenState& t = tweens[i];
        // Checked at each turn, since a step run by an earlier kill may have ended later tweens.
        // Indexes hold throughout because nothing is compacted here.
        if (!t.alive || !(t.target == target))
            continue;
        Kill(t.slot, slots[t.slot].generation, complete);
        ++killed;
    }
    return killed;
}

// [SECTION] the frame

void Tweens::Step(Scene& scene) {
    // Read once, so all tweens of the pass see the same instant.
    const double now = scene.Time(), unpausedNow = scene.UnpausedTime();
    const bool paused = scene.WorldPaused();
    const int64_t frame = scene.FrameCount();
    const size_t n = tweens.size();  // tweens started during this pass wait for the next frame
    for (size_t i = 0; i < n; ++i)
        if (tweens[i].unpaused)
            Advance(i, unpausedNow, frame);
        else if (!paused)
            Advance(i, now, frame);
    // Only after the loop: compacting shifts indexes, which Advance and the steps it runs depend
    // on.
    Compact();
}

void Tweens::Advance(size_t index, double now, int64_t frame) {
    TweenState* t = &tweens[index];
    // The frame test holds back a tween from the frame that created it, whatever its start time.
    if (!t->alive || frame < t->firstFrame)
        return;
    GameObject* target = LiveTarget(*t);
    if (!target) {
        End(*t);
        return;
    }
    const double since = now - t->startTime - t->delay;
    if (since + kTimeTolerance < 0)
        return;  // still in its delay
    Scene::StepScope step(target->GetScene(), t->creator);
    if (!t->started) {
        Begin(index, *target);
        t = &tweens[index];  // the start step may have started tweens and moved this one
        if (!t->alive)
            return;
    }

    // The tolerance lets `since` be slightly negative, which must not yield a negative progress.
    const double elapsed = std::max(0.0, since);
    const double duration = t->duration;
    // The exact scheduled end, not the time of this frame. Start 2, delay 0.5 and two loops of
    // 0.25 give 3.0; if the frame comes at 3.01, a tween chained from the completion step has
    // already run 0.01.
    const double endTime = t->startTime + t->delay + duration * std::max(1, t->loops);
    bool done;
    int64_t cycle;
    float progress;
    // A zero duration finishes at once, even with kForever, and so never reaches the divisions
    // below.
    if (duration <= 0 || (t->loops != kForever && elapsed + kTimeTolerance >= duration * t->loops)) {
        done = true;
        cycle = std::max(1, t->loops) - 1;
        progress = 1;
    } else {
        done = false;
        // With 0.6 s elapsed and a duration of 0.25, cycle is 2 and progress 0.4.
        cycle = static_cast<int64_t>(elapsed / duration);
        progress = static_cast<float>((elapsed - static_cast<double>(cycle) * duration) / duration);
    }
    Update(index, *target, cycle, progress);
    // Looked up again by index, since the setter or update step may have moved the states or
    // killed this tween.
    if (done && tweens[index].alive)
        Complete(index, true, endTime);
}

void Tweens::Update(size_t index, GameObject& target, int64_t cycle, float progress) {
    TweenState& t = tweens[index];
    TweenExtras* x = t.extras.get();  // fetched first: a setter may start tweens and move `t`
    // Odd cycles run backward. Flipping before the ease retraces the same curve: progress 0.25 in
    // cycle 1 gives the value that cycle 0 had at 0.75.
    if (t.loopType == LoopType::Yoyo && cycle % 2)
        progress = 1 - progress;
    Apply(t, target, Evaluate(t.ease, progress), t.loopType == LoopType::Incremental ? cycle : 0);
    if (x && x->onUpdate)
        x->onUpdate();
}

void Tweens::Complete(size_t index, bool chain, double endTime) {
    TweenState& t = tweens[index];
    // Ended before its step runs, so the handle already reads as ended there and a Kill from
    // inside cannot complete it twice.
    End(t);
    TweenExtras* x = t.extras.get();  // stays put while the step runs, even if `tweens` grows
    if (!x || !x->onComplete)
        return;
    // Saved and restored because the step can complete other tweens through Kill, which nests
    // another call of this method.
    const bool wasChaining = chaining, wasUnpaused = chainUnpaused;
    const double wasStart = chainStart;
    chaining = chain;
    chainStart = endTime;
    // Names the clock `endTime` is on. Add takes the gap between the clocks off an unpaused end
    // time, as new tweens start on the game clock; SetUnpaused adds it back.
    chainUnpaused = t.unpaused;
    x->onComplete();
    chaining = wasChaining;
    chainStart = wasStart;
    chainUnpaused = wasUnpaused;
}

void Tweens::Compact() {
    // `active` counts the living, so equality means nothing has died.
    if (active == tweens.size())
        return;
    size_t kept = 0;
    for (size_t i = 0; i < tweens.size(); ++i) {
        if (!tweens[i].alive) {
            // A slot becomes free only now, as its dead state leaves the vector, so no two states
            // ever share one.
            freeSlots.push_back(tweens[i].slot);
            continue;
        }
        if (kept != i) {
            tweens[kept] = std::move(tweens[i]);
            // The slot must follow its state to the new index, or handles would reach another
            // tween. Survivors keep their order.
            slots[tweens[kept].slot].index = static_cast<uint32_t>(kept);
        }
        ++kept;
    }
    tweens.erase(tweens.begin() + static_cast<std::ptrdiff_t>(kept), tweens.end());
}

// [SECTION] values

void Tweens::Begin(size_t index, GameObject& target) {
    TweenState& t = tweens[index];
    // Set before the start step runs: if that step kills the tween with completion, Kill finds it
    // started and does not begin it again.
    t.started = true;
    const int axis = static_cast<int>(t.axis);
    switch (t.kind) {
        case TweenKind::Position:
        case TweenKind::Jump:
            t.from = Vec4(target.Position(), 0);
            break;
        case TweenKind::LocalPosition:
        case TweenKind::PunchPosition:
            t.from = Vec4(target.localPosition, 0);
            break;
        case TweenKind::PositionAxis:
            // The start value goes in `from.x` whichever axis is chosen, matching `to.x`.
            t.from.x = target.Position()[axis];
            break;
        case TweenKind::LocalPositionAxis:
            t.from.x = target.localPosition[axis];
            break;
        case TweenKind::Scale:
        case TweenKind::PunchScale:
            t.from = Vec4(target.localScale, 0);
            break;
        case TweenKind::ScaleAxis:
            t.from.x = target.localScale[axis];
            break;
        case TweenKind::Rotation:
            t.fromRotation = target.Rotation();
            break;
        case TweenKind::RotateBy:
            t.fromRotation = t.space == Space::World ? target.Rotation() : target.localRotation;
            break;
        case TweenKind::LookAt: {
            t.fromRotation = target.Rotation();
            const Vec3 d = t.amount - target.Position();
            // A point within about a millionth of a unit gives no usable direction, so the target
            // keeps its rotation.
            t.toRotation = glm::dot(d, d) < 1e-12f ? t.fromRotation : LookRotation(d, Vec3(t.to));
            break;
        }
        case TweenKind::PunchRotation:
            t.fromRotation = target.localRotation;
            break;
        case TweenKind::ShakeRotation: {
            t.fromRotation = target.localRotation;
            // The whole path is drawn up front, one offset per change of direction: a rate of 10
            // over 0.5 s gives 5.
            const int changes =
                std::max(1, static_cast<int>(std::lround(static_cast<float>(t.count) * t.duration)));
            auto& path = t.Extras().shakePath;
            path.resize(static_cast<size_t>(changes));
            Vec3 dir = RandomDirection(random);
            for (int j = 0; j < changes; ++j) {
                if (j > 0)
                    dir = TurnAway(dir, t.randomness, random);
                // Shrinks in even steps without reaching 0, as the resting end is a point of its
                // own: 4 changes get 0.8, 0.6, 0.4 and 0.2.
                const float fade =
                    t.fadeOut ? 1 - static_cast<float>(j + 1) / static_cast<float>(changes + 1) : 1;
                path[static_cast<size_t>(j)] = dir * t.amount * fade;
            }
            break;
        }
        case TweenKind::Int:
            t.fromInt = t.extras->getInt();
            break;
        case TweenKind::Float:
        case TweenKind::Color:
            t.from = t.extras->getValue();
            break;
    }
    // Comes last because the step may start tweens and move the states, after which `t` is no
    // longer valid.
    if (TweenExtras* x = t.extras.get(); x && x->onStart)
        x->onStart();
}

void Tweens::Apply(TweenState& t, GameObject& target, float e, int64_t cycle) {
    const float c = static_cast<float>(cycle);
    const Vec3 a(t.from), b(t.to);
    // `c` is nonzero only for Incremental loops and shifts the path by whole spans: from 0 to 10,
    // cycle 2 at e = 0.5 gives 5 + 20 = 25.
    const Vec3 path = glm::mix(a, b, e) + c * (b - a);  // mix is exact at both ends
    const float line = glm::mix(t.from.x, t.to.x, e) + c * (t.to.x - t.from.x);
    const int axis = static_cast<int>(t.axis);
    switch (t.kind) {
        case TweenKind::Position:
            target.SetPosition(path);
            break;
        case TweenKind::LocalPosition:
            target.localPosition = path;
            break;
        case TweenKind::PositionAxis: {
            // Read again each time, so the other two axes stay free for other tweens or code to
            // move.
            Vec3 p = target.Position();
            p[axis] = line;
            target.SetPosition(p);
            break;
        }
        case TweenKind::LocalPositionAxis:
            target.localPosition[axis] = line;
            break;
        case TweenKind::Jump: {
            float hop = 0;
            // The hop is a parabola per jump, reaching `height` at f = 0.5: with 2 jumps the peaks
            // are at e = 0.25 and 0.75. Outside the open range it is 0, so the landing is exact.
            if (e > 0 && e < 1) {
                const float s = e * static_cast<float>(t.count);
                const float f = s - std::floor(s);
                hop = 4 * t.height * f * (1 - f);
            }
            target.SetPosition(path + Vec3(0, hop, 0));
            break;
        }
        case TweenKind::Scale:
            target.localScale = path;
            break;
        case TweenKind::ScaleAxis:
            target.localScale[axis] = line;
            break;
        case TweenKind::Rotation:
        case TweenKind::LookAt:
            target.SetRotation(Between(t.fromRotation, t.toRotation, e));
            break;
        case TweenKind::RotateBy: {
            // Built from the total angle each time, so errors don't pile up and turns over 180°
            // work. An Incremental 90° turn in cycle 1 at e = 0.5 stands at 135°. World turns
            // multiply on the left, local ones on the right.
            const Quat turn = glm::angleAxis(glm::radians(t.degrees * (e + c)), t.amount);
            if (t.space == Space::World)
                target.SetRotation(turn * t.fromRotation);
            else
                target.localRotation = glm::normalize(t.fromRotation * turn);
            break;
        }
        case TweenKind::PunchPosition:
            target.localPosition = a + t.amount * Punch(e, Swings(t.count, t.duration), t.elasticity);
            break;
        case TweenKind::PunchScale:
            target.localScale = a + t.amount * Punch(e, Swings(t.count, t.duration), t.elasticity);
            break;
        case TweenKind::PunchRotation: {
            // One turn about the amount's axis: the same as the Euler offset for a turn about one
            // axis, and a third of the trigonometry.
            const float p = Punch(e, Swings(t.count, t.duration), t.elasticity);
            // An amount of (0, 0, 30) with p = 0.5 turns 15° about Z. Zero length is handled
            // apart, since the axis is found by dividing by it.
            const float size = glm::length(t.amount);
            target.localRotation =
                p == 0 || size == 0
                    ? t.fromRotation
                    : t.fromRotation * glm::angleAxis(glm::radians(size * p), t.amount / size);
            break;
        }
        case TweenKind::ShakeRotation: {
            const auto& shake = t.extras->shakePath;
            const int n = static_cast<int>(shake.size());
            // Stored offsets are points 1 to n, with rest at 0 and n + 1, hence n + 1 segments.
            const Vec3 offset = Waypoints(e, n + 1, [&](int k) {
                return k <= 0 || k > n ? Vec3(0) : shake[static_cast<size_t>(k - 1)];
            });
            target.localRotation =
                offset == Vec3(0) ? t.fromRotation : glm::normalize(t.fromRotation * QuatFromEuler(offset));
            break;
        }
        case TweenKind::Int: {
            // In double, because the difference of two ints can overflow an int, and a float can't
            // hold every int exactly.
            const double span = static_cast<double>(t.toInt) - t.fromInt;
            const double v = std::round(t.fromInt + span * e + span * static_cast<double>(cycle));
            // Overshooting eases and Incremental cycles can leave the int range, where the
            // conversion would be undefined.
            t.extras->setInt(static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX))));
            break;
        }
        case TweenKind::Float:
        case TweenKind::Color:
            // The setter may start tweens and move the states, so nothing reads `t` after it.
            t.extras->setValue(glm::mix(t.from, t.to, e) + c * (t.to - t.from));
            break;
    }
}

}  // namespace mm
