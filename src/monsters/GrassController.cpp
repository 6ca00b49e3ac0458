/*
 * Wobbles a patch on contact and, while it is set shaking, keeps it shaking until a body enters.
 * ShakeGrass and ContinueShakingGrass restart each other through their tweens' completion, so the
 * shake has no end of its own. OnTriggerEnter breaks that loop and calls the spawner two levels
 * up; at a patch that is not shaking it plays a single wobble, straightened afterwards by
 * CompleteTween.
 */
#include "monsters/GrassController.h"

#include "game/SceneNames.h"
#include "monsters/MonsterSpawner.h"

namespace mm {

namespace {
constexpr float kSettleDuration = 0.15f;
constexpr float kStraighten = 0.2f;
}  // namespace

void GrassController::Describe(TypeBuilder<GrassController>& t) {
    t.Name("GrassController")
        .Operation(std::string(names::kDoTHeTing), &GrassController::DoTHeTing)
        .CallsLater(names::kDoTHeTing)
        .Rule("the patch sits in a row of a spawner", [](const GrassController& g) {
            const GameObject* row = g.Object().Parent();
            const GameObject* spawner = row ? row->Parent() : nullptr;
            if (!spawner || !spawner->GetBehaviour<MonsterSpawner>())
                return std::string("its grandparent has no MonsterSpawner");
            return std::string();
        });
}

void GrassController::OnStart() {
    // OnEnable looks at this flag, so an enable that comes before the start schedules no settling;
    // the direct call below does it.
    started = true;
    DoTHeTing();
}

void GrassController::OnEnable() {
    // A plot opened in play shows its field again: the patches settle back on the ground.
    if (started)
        CallLater(names::kDoTHeTing, kSettleDelay);
}

void GrassController::OnTriggerEnter(const Contact& contact) {
    if (contact.tag != names::kPlayerTag && contact.tag != names::kMonsterTag)
        return;
    if (shaking) {
        // Cleared before the release, so a second body entering gets a plain wobble and one shake
        // gives one monster.
        shaking = false;
        // Either tween may be the running one, and a survivor's completion would lead back to
        // ShakeGrass and set the flag again.
        grassShaker.Kill();
        grassShaker2.Kill();
        const GameObject* row = Object().Parent();
        if (MonsterSpawner* spawner =
                row && row->Parent() ? row->Parent()->GetBehaviour<MonsterSpawner>() : nullptr)
            spawner->SpawnACreature(Object().Position(), *this);
        return;
    }
    // A wobble in progress is left to finish; further contacts do not stack on it.
    if (grassTween.IsActive())
        return;
    grassTween = Shake().OnComplete([this] { CompleteTween(); });
}

void GrassController::CompleteTween() {
    TweenRotate(Object(), {0, 0, 0}, kStraighten).SetEase(Ease::InOutBack);
    grassTween = {};
}

void GrassController::ShakeGrass() {
    shaking = true;
    grassShaker.Kill();
    grassShaker = Shake().SetDelay(kShakeDelay).OnComplete([this] { ContinueShakingGrass(); });
}

void GrassController::ContinueShakingGrass() {
    grassShaker2.Kill();
    grassShaker2 = Shake().SetDelay(kShakeDelay).OnComplete([this] { ShakeGrass(); });
}

void GrassController::DoTHeTing() {
    TweenLocalMove(Object(), Axis::Y, 0, kSettleDuration);
}

Tween GrassController::Shake() const {
    return TweenShakeRotation(Object(), kShakeDuration, Vec3(kShakeStrength), kShakeVibrato, kShakeRandomness,
                              true);
}

}  // namespace mm
