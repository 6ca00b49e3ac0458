/*
 * Each frame this turns the tutorial arrow toward its target and chooses between riding on the
 * character and hovering over the target. ResetArrow attaches the arrow to the character and Hover
 * detaches it, so having no parent is what marks it as hovering. Both also manage the one bob
 * tween, which OnFrame starts again whenever its handle is empty.
 */
#include "flow/TutorialArrowController.h"

#include <cmath>

#include "game/SceneNames.h"
#include "game/SoundCues.h"
#include "monsters/MonsterSpawner.h"
#include "platform/Services.h"
#include "player/MainCharacterController.h"

namespace mm {

void TutorialArrowController::Describe(TypeBuilder<TutorialArrowController>& t) {
    t.Name("TutorialArrowController")
        .Field("target", &TutorialArrowController::target)
        .Operation("StartCanI", &TutorialArrowController::StartCanI)
        .Operation("StopCanI", &TutorialArrowController::StopCanI)
        .Operation("ResetArrow", &TutorialArrowController::ResetArrow);
}

TutorialArrowController* TutorialArrowController::OfTheCharacter() {
    const MainCharacterController* character = MainCharacterController::instance;
    const GameObject* arrow = character ? character->arrow.Get() : nullptr;
    return arrow ? arrow->GetBehaviour<TutorialArrowController>() : nullptr;
}

void TutorialArrowController::OnFrame() {
    const GameObject* aim = target.Get();
    GameObject& self = Object();
    GameObject* pointer = self.Child(names::kArrowPointer);
    if (!aim || !pointer)
        return;
    self.LookAt(aim->Position());
    // Keeps only the turn about the vertical axis, so a target higher or lower than the arrow does
    // not tilt it.
    self.SetEulerAngles({0, self.EulerAngles().y, 0});
    // Measured from this object, not the character. Beyond 3 units the reset repeats every frame
    // and returns early, so no bob starts out there.
    if (glm::distance(self.Position(), aim->Position()) > kNear) {
        ResetArrow();
        return;
    }
    if (const MonsterSpawner* field = aim->GetBehaviour<MonsterSpawner>(); field && canI) {
        if (const GameObject* grass = field->GetShakerGrass()) {
            // In the capture framing it would stand over the monster's ring: it waits hidden while
            // the ring runs, back if the monster breaks free (a catch hides it anyway).
            const MainCharacterController* character = MainCharacterController::instance;
            pointer->SetActive(!character || !character->RingRunning());
            Hover(grass->Position());
        }
    } else if ((aim->tag == names::kSellingAreaTag || aim->tag == names::kBuyingAreasTag) && canI) {
        Hover(aim->Position());
    }
    // Must follow Hover, so that the bob starts from the height just set. At rest, for example,
    // the pointer swings between local heights 0.282 and 0.782, one second each way.
    if (tweener.Empty()) {
        bobFrom = pointer->localPosition.y;
        tweener = TweenLocalMove(*pointer, Axis::Y, bobFrom + kBob, kBobTime)
                      .SetEase(Ease::Linear)
                      .SetLoops(kForever, LoopType::Yoyo);
    }
}

// The bob runs after this step in the frame, so the player sees it ride on the hovering height;
// a bob started at another height (at rest, or over another patch) starts again from this one.
void TutorialArrowController::Hover(Vec3 over) {
    GameObject& self = Object();
    self.SetParent(nullptr);
    GameObject& pointer = *self.Child(names::kArrowPointer);
    pointer.SetPosition(over + kUp * kHover);
    pointer.SetEulerAngles(kDownEuler);
    // The handle is emptied as well as killed, because OnFrame starts a new bob later in this same
    // step only if it finds it empty.
    if (!tweener.Empty() && std::abs(pointer.localPosition.y - bobFrom) > 1e-3f) {
        tweener.Kill();
        tweener = {};
    }
}

void TutorialArrowController::StepAsideForTheRing() {
    GameObject& self = Object();
    if (GameObject* pointer = self.Child(names::kArrowPointer); pointer && !self.Parent())
        pointer->SetActive(false);
}

void TutorialArrowController::ChangeTarget(GameObject* newTarget) {
    // Setting the same target again, or clearing it, makes no sound. With no target, OnFrame
    // leaves the arrow as it stands.
    if (newTarget && newTarget != target.Get())
        Services::Get().sound->Play(cues::kArrowTarget);
    target = newTarget;
}

void TutorialArrowController::ResetArrow() {
    // The bob has to stop before the rest position is set, or it would go on moving the pointer's
    // height.
    if (!tweener.Empty()) {
        tweener.Kill();
        tweener = {};
    }
    GameObject& self = Object();
    if (MainCharacterController* character = MainCharacterController::instance) {
        self.SetParent(&character->Object());
        self.localPosition = Vec3(0);
    }
    if (GameObject* pointer = self.Child(names::kArrowPointer)) {
        pointer->localPosition = kRestPosition;
        pointer->SetLocalEulerAngles(kRestEuler);
        pointer->SetActive(true);
    }
}

}  // namespace mm
