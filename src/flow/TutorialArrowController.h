// The tutorial arrow. At rest it rides on the character and points from it at its target; within
// 3 units of a monster field with a shaking patch, or of the selling or buying area, it leaves the
// character, hovers 3 units above the patch or the area pointing down, and bobs there.
// Its child 0 is the visible arrow.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Tween.h"

namespace mm {

class TutorialArrowController : public BehaviourOf<TutorialArrowController> {
public:
    static constexpr float kNear = 3;    // closer than this to its target, the arrow may hover
    static constexpr float kHover = 3;   // height above what it points at
    static constexpr float kBob = 0.5f;  // rise of the bob, each way in kBobTime
    static constexpr float kBobTime = 1;
    static constexpr Vec3 kRestPosition{0, 0.282f, 0.784f};
    static constexpr Vec3 kRestEuler{0, -90, 0};
    static constexpr Vec3 kDownEuler{0, -90, -90};

    Tween tweener;  // the bob
    bool canI = true;
    ObjectRef target;

    [[gnu::cold]] static void Describe(TypeBuilder<TutorialArrowController>& t);
    // The one on the character's arrow, if there is one.
    static TutorialArrowController* OfTheCharacter();

    void OnFrame() override;

    void StartCanI() { canI = true; }
    void StopCanI() { canI = false; }
    void ChangeTarget(GameObject* newTarget);
    // Back on the character at rest, the bob stopped, the arrow shown.
    void ResetArrow();
    // A capture ring came up: hovering, the arrow would stand over it in the capture framing, so it
    // hides from this frame while the ring runs.
    void StepAsideForTheRing();

private:
    void Hover(Vec3 over);

    float bobFrom = 0;  // the local height the bob started from
};

}  // namespace mm
