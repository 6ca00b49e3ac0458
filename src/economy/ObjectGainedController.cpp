/*
 * Plays the reward as one routine and one closing step: the picture pops up, rests, flies to the
 * target's place on screen, then shrinks. Once the wait is over, CompleteEndVFX ends in Finish
 * both when the flight arrives and when it cannot start, so the character is let go either way.
 * SetTarget has to be called before the wait ends, because the target is read after it.
 */
#include "economy/ObjectGainedController.h"

#include "game/SceneNames.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "player/MainCharacterController.h"
#include "presentation/TransformFollower.h"

namespace mm {

void ObjectGainedController::Describe(TypeBuilder<ObjectGainedController>& t) {
    t.Name("ObjectGainedController")
        .Field("monsters", &ObjectGainedController::monsters)
        .Length(names::kKinds)
        .Rule("a follower and a picture at child 0", [](const ObjectGainedController& g) {
            const GameObject& o = g.Object();
            if (!o.GetBehaviour<TransformFollower>())
                return std::string("it has no TransformFollower to ride with the character");
            if (!o.Child(0) || !o.Child(0)->GetBehaviour<Image>())
                return std::string("its child 0 has no Image for the picture");
            return std::string();
        });
}

Routine ObjectGainedController::CompleteEndVFX() {
    // The routine belongs to the character, so this object is checked after every wait.
    const Ref<ObjectGainedController> self(this);
    GameObject* picture = Object().Child(0);
    if (!picture)
        co_return;
    picture->localScale = Vec3(0);
    TweenScale(*picture, 1, kPopDuration).SetEase(Ease::OutBack);
    // The pop runs during this wait: of the 0.5 s, 0.25 s go to growing and about 0.25 s to
    // standing still.
    co_await Wait{kRest};
    if (!self)
        co_return;
    // Fetched again, as the child may have gone during the wait even if this object has not.
    picture = Object().Child(0);
    const Camera* camera = Camera::Main(GetScene());
    const GameObject* row = target.Get();
    if (!picture || !camera || !row) {
        Finish();
        co_return;
    }
    const Vec3 onScreen = row->Position();
    // The row's position is used as screen coordinates, which lack a distance from the camera.
    // This object's own z distance fills it in: z 4 with the camera at z -10 gives 14.
    const float depth = Object().Position().z - camera->Object().Position().z;
    const Vec3 to = camera->ScreenToWorldPoint({onScreen.x, onScreen.y, depth});
    TweenMove(*picture, to, kFlight).SetOwner(Object()).OnComplete([this] { Finish(); });
}

void ObjectGainedController::Finish() {
    if (GameObject* picture = Object().Child(0))
        TweenScale(*picture, 0, kShrink);
    // The 0.2 s delay outlasts the 0.1 s shrink, so the picture is not cut off halfway.
    GetScene().Destroy(Object(), kDestroyAfter);
    if (MainCharacterController* hero = MainCharacterController::instance)
        hero->StopCatching(Object());
}

}  // namespace mm
