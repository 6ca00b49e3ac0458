/*
 * Plays one clip at a time through a small state machine. SetTrigger only queues a name; OnFrame
 * takes the queue, enters the matching states, advances the clip player and, when the clip has
 * ended, follows the state's next. State changes go through Enter, which keeps the state index and
 * the playing clip in step.
 */
#include "platform/Animator.h"

#include <algorithm>

#include "platform/Scene.h"
#include "platform/Services.h"

namespace mm {

void AnimatorState::Describe(StructBuilder<AnimatorState>& b) {
    b.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("trigger", &AnimatorState::trigger)
        .Field("next", &AnimatorState::next);
}

void Animator::Describe(TypeBuilder<Animator>& b) {
    b.Name("Animator")
        .Field("clips", &Animator::clips)
        .Field("states", &Animator::states)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Rule("its clips' events call operations of its object",
              [](const Animator& a) { return ClipPlayer::MissingEventOperation(a.Object(), a.clips); });
}

int Animator::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int Animator::FindClip(const std::string& name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void Animator::OnStart() {
    if (!player.Bound())
        player.Bind(Object(), clips);
    // A state already entered is kept. An unknown defaultState gives -1, which max turns into the
    // first state.
    if (state < 0 && !states.empty())
        Enter(defaultState.empty() ? 0 : std::max(FindState(defaultState), 0));
}

void Animator::SetTrigger(std::string_view trigger) {
    const bool named =
        std::any_of(states.begin(), states.end(), [&](const auto& s) { return s.trigger == trigger; });
    // A trigger that no state answers to is dropped, and one already waiting is not queued twice.
    if (!named || std::find(pending.begin(), pending.end(), trigger) != pending.end())
        return;
    pending.emplace_back(trigger);
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    return state >= 0 ? states[state].name : none;
}

void Animator::Enter(int index) {
    if (!player.Bound())
        player.Bind(Object(), clips);
    state = index;
    const AnimatorState& s = states[index];
    // A state without a clip is allowed and gives -1 silently; a named clip that is not found also
    // gives -1, but with a warning.
    const int clip = s.clip.empty() ? -1 : FindClip(s.clip);
    if (clip < 0 && !s.clip.empty())
        Services::Get().log.Warning(Object().name + ": animator state " + s.name + " plays a missing clip " +
                                    s.clip);
    player.Play(clip);
}

void Animator::OnFrame() {
    // Taken from a copy: a clip's event may send further triggers, which wait for the next step.
    const std::vector<std::string> triggers = std::move(pending);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before clips'
    // events can add to it.
    pending.clear();
    for (const std::string& t : triggers)
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].trigger == t) {
                // Triggers are applied in the order sent, each to the first state that answers to
                // it, so with two in one frame the later one decides the state that stays.
                Enter(static_cast<int>(i));
                break;
            }
    if (state < 0)
        return;
    player.Advance(GetScene().DeltaTime() * speed);
    if (player.Ended() && !states[state].next.empty()) {
        const int next = FindState(states[state].next);
        // A next that names no state leaves the ended one in place.
        if (next >= 0)
            Enter(next);
    }
}

}  // namespace mm
