/*
 * Polls each frame until the celebration is settled: first the saved flag, then the saved plot and
 * monster keys, then whatever is open on screen. Only when all of these allow it does it record
 * the completion and open the pop-up. The saved flag carries the result into later runs, while
 * celebrated spares the remaining frames of this run the lookups.
 */
#include "flow/MeadowCompletionController.h"

#include "flow/GameManager.h"
#include "game/SaveKeys.h"
#include "game/SceneNames.h"
#include "platform/Services.h"

namespace mm {

namespace {
bool Shown(const ObjectRef& popUp) {
    const GameObject* o = popUp.Get();
    return o && o->ActiveInHierarchy();
}
}  // namespace

void MeadowCompletionController::Describe(TypeBuilder<MeadowCompletionController>& t) {
    t.Name("MeadowCompletionController");
}

bool MeadowCompletionController::IsMeadowComplete() {
    const GameManager* manager = GameManager::instance;
    const GameObject* map = manager ? manager->map.Get() : nullptr;
    if (!map)
        return false;
    // The list is built at the first call that finds a map and keeps that child count. With 3
    // children it holds the keys of plots 1 and 2, then one per kind; child 0 gets no key.
    if (keysToHold.empty()) {
        for (int plot = 1; plot < map->ChildCount(); ++plot)
            keysToHold.push_back(keys::IndexedKey(keys::kPlot, plot));
        for (int kind = 0; kind < names::kKinds; ++kind)
            keysToHold.push_back(keys::IndexedKey(keys::kMonsterCaught, kind));
    }
    const Store& store = *Services::Get().store;
    // A key never saved reads 0, so it counts as not done.
    for (const std::string& key : keysToHold)
        if (store.GetInt(key, 0) != 1)
            return false;
    return true;
}

void MeadowCompletionController::OnFrame() {
    if (celebrated)
        return;
    Store& store = *Services::Get().store;
    if (store.GetInt(keys::kCompletedMeadow, 0) == 1) {
        celebrated = true;
        return;
    }
    GameManager* manager = GameManager::instance;
    if (!manager || !IsMeadowComplete())
        return;
    // Over the last kind's own pop-up or an open panel it would be lost: it waits its turn.
    if (Shown(manager->creaturesPopUp) || Shown(manager->hyperballPopUp) || Shown(manager->completionPopUp))
        return;
    if (const GameObject* book = manager->monsterpedia.Get();
        book && book->Child(names::kPopUpPanel) && book->Child(names::kPopUpPanel)->ActiveInHierarchy())
        return;
    celebrated = true;
    store.SetInt(keys::kCompletedMeadow, 1);
    Services::Get().analytics->Send("Completed Meadow");
    manager->ActivateCompletionPopUp();
}

}  // namespace mm
