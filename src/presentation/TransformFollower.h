// Keeps its object at a target's world position plus an offset, every frame; the rotation is left
// alone. The camera rig rides on one of these behind the character.
#pragma once

#include "platform/Behaviour.h"

namespace mm {

class TransformFollower : public BehaviourOf<TransformFollower> {
public:
    [[gnu::cold]] static void Describe(TypeBuilder<TransformFollower>& t);

    void OnFrame() override { Refresh(); }
    void Refresh();
    void SetTarget(GameObject& transform) { target = transform; }

private:
    ObjectRef target;
    Vec3 offsetPosition{0, 0, 0};
};

}  // namespace mm
