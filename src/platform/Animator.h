// A state machine of clips driven by named triggers. Each state plays a clip; a trigger leads to
// the state that names it, from any state (again into the same state restarts it); when a clip that
// does not loop ends, the state moves on to its `next` state, or holds its last pose.
// Triggers sent during a frame are taken at the animator's next step, each name once and in the
// order sent; a trigger that no state names does nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/ClipPlayer.h"

namespace mm {

struct AnimatorState {
    std::string name;
    std::string clip;     // empty: nothing plays
    std::string trigger;  // the trigger that leads here; empty: none does
    std::string next;     // where the state goes when its clip ends; empty: it stays

    [[gnu::cold]] static void Describe(StructBuilder<AnimatorState>& b);
};

class Animator : public BehaviourOf<Animator> {
public:
    std::vector<Clip> clips;
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
    float speed = 1;

    [[gnu::cold]] static void Describe(TypeBuilder<Animator>& b);

    void OnStart() override;
    void OnFrame() override;

    void SetTrigger(std::string_view trigger);
    const std::string& CurrentState() const;
    float StateTime() const { return player.Time(); }

private:
    void Enter(int state);
    int FindState(const std::string& name) const;
    int FindClip(const std::string& name) const;

    ClipPlayer player;
    int state = -1;
    std::vector<std::string> pending;
};

}  // namespace mm
