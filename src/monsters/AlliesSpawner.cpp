/*
 * Keeps a door sending allies until the number asked for has been sent. StartWorkers sets the
 * limit and starts a single routine, which compares the limit with the count of allies, runs one
 * open, send and close cycle per missing ally, and otherwise only waits and looks again. The door
 * is this object's parent and is worked through its animator's triggers. Count and limit live on
 * the object, so a new limit reaches a routine that is already running.
 */
#include "monsters/AlliesSpawner.h"

#include <string>

#include "game/SceneNames.h"
#include "platform/Animator.h"
#include "platform/Scene.h"
#include "platform/Services.h"

namespace mm {

namespace {

// Gives the text of the first check that fails, or an empty string when the door fits. The order
// matters, since each check uses what the one before it found.
std::string DoorRule(const AlliesSpawner& s) {
    const GameObject* door = s.Object().Parent();
    if (!door)
        return "it has no door: its parent";
    const Animator* animator = door->GetBehaviour<Animator>();
    if (!animator)
        return door->Path() + " has no Animator to open and close it";
    for (const std::string_view trigger : {names::kOpen, names::kClose}) {
        bool found = false;
        for (const AnimatorState& state : animator->states)
            found = found || state.trigger == trigger;
        if (!found)
            return door->Path() + "'s Animator has no state for the trigger \"" + std::string(trigger) + "\"";
    }
    if (door->ChildCount() <= names::kDoorFacingPoint)
        return door->Path() + " has no child " + std::to_string(names::kDoorFacingPoint) +
               " for the allies to face";
    return {};
}

}  // namespace

void AlliesSpawner::Describe(TypeBuilder<AlliesSpawner>& t) {
    t.Name("AlliesSpawner")
        .Single(&instance)
        .Field("spawnRate", &AlliesSpawner::spawnRate)
        .Field("allyTemplates", &AlliesSpawner::allyTemplates)
        .MinLength(1)
        .Operation("StartWorkers", &AlliesSpawner::StartWorkers)
        .Operation("StopSpawning", &AlliesSpawner::StopSpawning)
        .Operation("CloseDoor", &AlliesSpawner::CloseDoor)
        .Rule("it stands inside a door that opens, closes and has a point to face", DoorRule);
}

void AlliesSpawner::StartWorkers(int amount) {
    // One routine at a time: a second would send allies side by side and could pass the limit.
    if (currentAllies == 0 && !GetScene().IsRunning(spawner)) {
        spawning = true;
        spawner = StartRoutine(SpawnAllies());
    }
    // Written even when the routine already runs: with 3 sent, raising the limit from 3 to 5 sends
    // two more at the following checks, while lowering it just stops further sending.
    alliesLimit = static_cast<float>(amount);
}

void AlliesSpawner::StopSpawning() {
    if (spawner)
        StopRoutine(spawner);
}

void AlliesSpawner::CloseDoor() {
    SetDoorTrigger(names::kClose);
}

Routine AlliesSpawner::SpawnAllies() {
    // Yields before the first check, because StartWorkers writes alliesLimit only after it has
    // started this routine.
    co_await Wait{0};
    while (spawning) {
        if (alliesLimit > static_cast<float>(currentAllies)) {
            SetDoorTrigger(names::kOpen);
            co_await Wait{kDoorOpenFor};
            SendOneAlly();
            ++currentAllies;
            co_await Wait{kDoorOpenFor};
            SetDoorTrigger(names::kClose);
        }
        // Also paces the idle checks. With spawnRate 1, a full cycle takes 1 + 1 + 1 = 3 seconds.
        co_await Wait{spawnRate};
    }
}

void AlliesSpawner::SendOneAlly() {
    if (allyTemplates.empty())
        return;
    // The pick is used as an index, so this relies on the upper bound being excluded: three
    // templates give 0, 1 or 2.
    const int pick = Services::Get().random.Range(0, static_cast<int>(allyTemplates.size()));
    const TemplateRef& chosen = allyTemplates[static_cast<size_t>(pick)];
    if (!chosen)
        return;
    // The yaw of -90 lasts only when the door has no point to face; otherwise LookAt replaces it.
    GameObject& ally = GetScene().Instantiate(chosen, Object().Position(), QuatFromEuler({0, -90, 0}));
    const GameObject* door = Object().Parent();
    if (const GameObject* point = door ? door->Child(names::kDoorFacingPoint) : nullptr)
        ally.LookAt(point->Position());
}

void AlliesSpawner::SetDoorTrigger(std::string_view trigger) {
    if (GameObject* door = Object().Parent())
        if (Animator* animator = door->GetBehaviour<Animator>())
            animator->SetTrigger(std::string(trigger));
}

}  // namespace mm
