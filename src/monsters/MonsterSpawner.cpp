/*
 * Runs a field's cycle from shaking grass to a monster ready for capture. The routine started in
 * OnStart waits, checks the creature count and the tutorial gate, and lets ShakeAPatch set a
 * random patch shaking and count one monster. The patch then calls SpawnACreature, which removes
 * that patch's effects and throws a growing monster out in front of the character. When the growth
 * ends, CompleteTheSpawn hands the monster over. The count rises at the shake, not at the release,
 * and comes down through DecCreaturesSpawned. The rules at the top check the spawner's set-up and
 * the tutorial's plots.
 */
#include "monsters/MonsterSpawner.h"

#include "flow/GameManager.h"
#include "flow/TutorialArrowController.h"
#include "game/SceneNames.h"
#include "game/SoundCues.h"
#include "monsters/CreatureController.h"
#include "monsters/GrassController.h"
#include "platform/Collider.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Tween.h"
#include "player/MainCharacterController.h"

namespace mm {

namespace {
constexpr float kSignHeight = 2;
constexpr float kSignGrow = 0.3f;
using names::kFirstPatch;
using names::kFirstRow;
using names::kPatchesEnd;
using names::kRowsEnd;

void DestroyIfAlive(Scene& scene, const ObjectRef& ref) {
    if (GameObject* o = ref.Get())
        scene.Destroy(*o);
}

std::string TemplatesRule(const MonsterSpawner& s) {
    if (s.creatureTemplates.empty())
        return "creatureTemplates is empty";
    for (const TemplateRef& t : s.creatureTemplates) {
        const GameObject* root = t.root.Get();
        const CreatureController* creature = root ? root->GetBehaviour<CreatureController>() : nullptr;
        if (!creature)
            return "a template in creatureTemplates has no CreatureController";
        // The range in the text is written out, so a change to names::kKinds needs a change here
        // too.
        if (creature->myIndex < 0 || creature->myIndex >= names::kKinds)
            return root->name + " is of kind " + std::to_string(creature->myIndex) + "; kinds are 0 to 13";
    }
    if (!s.leavesVfx)
        return "leavesVfx is not set";
    // Written as negated comparisons so that a NaN, which fails every comparison, is refused as
    // well.
    if (!(s.spawnRate > 0) || !(s.creaturesLimit >= 1))
        return "spawnRate must be above 0 and creaturesLimit at least 1";
    return {};
}

// The map's plot this spawner stands on, or -1 when it does not stand on one.
int PlotNumber(const MonsterSpawner& s) {
    const GameObject* meadow = s.Object().Parent();
    const GameObject* plot = meadow ? meadow->Parent() : nullptr;
    if (!plot || !plot->Parent())
        return -1;
    // The first root with a GameManager decides: the plot counts only if its parent is that
    // manager's map, and its number is its place among the map's children.
    for (const ObjectRef& r : s.GetScene().Roots())
        if (const GameObject* root = r.Get())
            if (const GameManager* manager = root->GetBehaviour<GameManager>())
                return manager->map.Get() == plot->Parent() ? plot->SiblingIndex() : -1;
    return -1;
}

// The tutorial's catches: the first on the starting plot must be kind 0 (a first catch of kind 0
// sends the player to sell), the two on plot 1 tier-1 kinds (the tutorial has level-1 balls only).
std::string TutorialKindsRule(const MonsterSpawner& s) {
    const int plot = PlotNumber(s);
    // Later plots, and a spawner that stands on no plot (-1), may release any kind.
    if (plot != 0 && plot != 1)
        return {};
    for (const TemplateRef& t : s.creatureTemplates) {
        const GameObject* root = t.root.Get();
        const CreatureController* creature = root ? root->GetBehaviour<CreatureController>() : nullptr;
        // TemplatesRule already reports a template without a creature, so it is passed over here.
        if (!creature)
            continue;
        if (plot == 0 && creature->myIndex != 0)
            return "the starting plot's spawner releases kind " + std::to_string(creature->myIndex) +
                   "; it must release kind 0 only";
        if (plot == 1 && creature->myIndex >= names::kFirstTier2Kind)
            return "plot 1's spawner releases kind " + std::to_string(creature->myIndex) +
                   "; it must release tier-1 kinds (0 to 3) only";
    }
    return {};
}

}  // namespace

void MonsterSpawner::Describe(TypeBuilder<MonsterSpawner>& t) {
    t.Name("MonsterSpawner")
        .Field("spawnRate", &MonsterSpawner::spawnRate)
        .Field("creaturesLimit", &MonsterSpawner::creaturesLimit)
        .Field("creatureTemplates", &MonsterSpawner::creatureTemplates)
        .MinLength(1)
        .Field("leavesVfx", &MonsterSpawner::leavesVfx)
        .Rule("monster templates, leaves and pace", TemplatesRule)
        .Rule("the tutorial's plots release the kinds it can catch", TutorialKindsRule);
}

void MonsterSpawner::OnDestroy() {
    // With several spawners the pointer belongs to the last one created; destroying an earlier one
    // must not clear it.
    if (instance == this)
        instance = nullptr;
}

void MonsterSpawner::StartSpawning() {
    // A second routine beside the first would shake patches at twice the pace.
    if (spawner)
        return;
    // Set before the routine starts, because its loop runs only while this is true.
    spawning = true;
    spawner = StartRoutine(SpawnAllies());
}

void MonsterSpawner::StopSpawning() {
    if (!spawner)
        return;
    spawning = false;
    StopRoutine(spawner);
}

Routine MonsterSpawner::SpawnAllies() {
    co_await Wait{kFirstWait};
    while (spawning) {
        // Patches still shaking count too. With a limit of 1, one pending monster makes 1 > 1
        // false, and the field rests until the count drops. The wait below runs either way, so a
        // full field is looked at again after spawnRate seconds.
        if (creaturesLimit > static_cast<float>(currentCreatures) && TutorialGateOpen())
            ShakeAPatch();
        co_await Wait{spawnRate};
    }
}

// Holds back only the starting plot, and only during the tutorial: once something has been caught
// there, its field shakes no more patches. Other plots, and a scene without a manager, are not
// held back.
bool MonsterSpawner::TutorialGateOpen() const {
    const GameManager* manager = GameManager::instance;
    if (!manager || !manager->AmITutorial())
        return true;
    const GameObject* meadow = Object().Parent();
    const GameObject* plot = meadow ? meadow->Parent() : nullptr;
    if (!plot || plot->SiblingIndex() != 0)
        return true;
    return manager->GetTimesCaught() <= 0;
}

void MonsterSpawner::ShakeAPatch() {
    if (TutorialArrowController* arrow = TutorialArrowController::OfTheCharacter())
        arrow->StartCanI();
    Random& random = Services::Get().random;
    const GameObject* row = Object().Child(random.Range(kFirstRow, kRowsEnd));
    GameObject* patch = row ? row->Child(random.Range(kFirstPatch, kPatchesEnd)) : nullptr;
    GrassController* grass = patch ? patch->GetBehaviour<GrassController>() : nullptr;
    // A patch that shakes already has its monster counted: drawing it again would count one that
    // can never be released, and the field would lose a place for good.
    if (!grass || grass->shaking)
        return;
    // From here on the draw is certain to count. A missing row or patch, or one already shaking,
    // has returned above with nothing changed, and the routine draws again on a later round.
    grassShaking = *patch;
    grass->ShakeGrass();
    Services::Get().sound->Play(cues::kGrassShake);

    Scene& scene = GetScene();
    const Vec3 at = patch->Position();
    if (const MainCharacterController* hero = MainCharacterController::instance; hero && hero->warningVfx) {
        GameObject& sign = scene.Instantiate(hero->warningVfx, at + kUp * kSignHeight, kNoRotation);
        sign.localScale = Vec3(0);
        TweenScale(sign, 1, kSignGrow).SetEase(Ease::OutBack);
        // Kept twice: the spawner remembers the latest sign, while the patch needs its own for the
        // release, as several patches can shake at once when the limit is above 1.
        warningSign = sign;
        grass->warningSign = sign;
    }
    if (leavesVfx) {
        GameObject& fall = scene.Instantiate(leavesVfx, at, QuatFromEuler({-90, 0, 0}));
        leaves = fall;
        grass->leaves = fall;
    }
    // Counted now, so that the next rounds see this monster as taken even if nobody walks into the
    // patch for a long time.
    ++currentCreatures;
}

void MonsterSpawner::SpawnACreature(Vec3 pos, GrassController& patch) {
    Scene& scene = GetScene();
    DestroyIfAlive(scene, patch.warningSign);
    DestroyIfAlive(scene, patch.leaves);
    // Another patch may have started shaking since, and then the spawner's references are to that
    // patch's effects and must stay. This is compared before the patch's own references are
    // cleared below.
    if (warningSign == patch.warningSign)
        warningSign = {};
    if (leaves == patch.leaves)
        leaves = {};
    patch.warningSign = {};
    patch.leaves = {};
    Services::Get().sound->Play(cues::kMonsterBurst);

    Random& random = Services::Get().random;
    const int kind = random.Range(0, static_cast<int>(creatureTemplates.size()));
    const int heading = random.Range(0, 360);
    const Vec3 release{pos.x, kReleaseHeight, pos.z};

    MainCharacterController* hero = MainCharacterController::instance;
    if (hero && hero->spawningVfx)
        scene.Destroy(scene.Instantiate(hero->spawningVfx, release, kNoRotation), 2);
    if (hero)
        hero->StartCatchPhase();

    // Covers an empty list, for which no index is valid, and an entry left unset.
    if (kind >= static_cast<int>(creatureTemplates.size()) || !creatureTemplates[kind])
        return;
    GameObject& creature = scene.Instantiate(creatureTemplates[kind], release,
                                             QuatFromEuler({0, static_cast<float>(heading), 0}));
    // It stays off the monster layer while it jumps and grows; CompleteTheSpawn moves it there.
    creature.layer = names::kDefaultLayer;
    creature.localScale = Vec3(0);
    const Vec3 facing = hero ? hero->Object().Forward() : kForward;
    // The height of the facing is dropped, so the jump ends level with its start. From (3, 1.26,
    // 4) with a facing of (0, 0, 1) it lands at (3, 1.26, 5.5).
    const Vec3 landing = creature.Position() + Vec3(facing.x, 0, facing.z) * kJumpDistance;
    TweenJump(creature, landing, kJumpHeight, 1, kGrowDuration).SetEase(Ease::Linear);
    TweenScale(creature, kGrownScale, kGrowDuration)
        .SetOwner(Object())
        .OnComplete([this, ref = ObjectRef(creature)] {
            // The monster may be gone by the time the growth ends, so it is looked up again
            // through the reference instead of being captured directly.
            if (GameObject* c = ref.Get())
                CompleteTheSpawn(*c);
        });
    // Of finds a monster's spawner through this parent, so a monster moved elsewhere no longer
    // leads back here.
    creature.SetParent(&Object(), true);
    if (CreatureController* controller = creature.GetBehaviour<CreatureController>())
        controller->TurnIndicatorOnOff(false);
}

MonsterSpawner* MonsterSpawner::Of(const GameObject& monster) {
    const GameObject* parent = monster.Parent();
    return parent ? parent->GetBehaviour<MonsterSpawner>() : nullptr;
}

// Runs when the growth tween ends. The monster gets its layer and enters its captured state before
// the character is told to start on it.
void MonsterSpawner::CompleteTheSpawn(GameObject& creature) {
    creature.layer = names::kMonsterLayer;
    if (CreatureController* controller = creature.GetBehaviour<CreatureController>())
        controller->StartBeingCaptured();
    if (MainCharacterController* hero = MainCharacterController::instance)
        hero->StartTheCapture(creature);
}

}  // namespace mm
