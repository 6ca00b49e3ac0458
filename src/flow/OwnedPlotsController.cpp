/*
 * Recounts the owned plots from the saved keys every frame and invokes the bound operation only
 * when the count differs from told. Because told starts at -1 and a count is at least 1, the first
 * frame always reports.
 */
#include "flow/OwnedPlotsController.h"

#include "flow/GameManager.h"
#include "game/SaveKeys.h"
#include "platform/Services.h"

namespace mm {

void OwnedPlotsController::Describe(TypeBuilder<OwnedPlotsController>& t) {
    t.Name("OwnedPlotsController")
        .Field("onOwnedPlots", &OwnedPlotsController::onOwnedPlots)
        .Required()
        .Rule("the bound operation takes the count", [](const OwnedPlotsController& c) {
            return c.onOwnedPlots.operation && c.onOwnedPlots.operation->takesInt
                       ? std::string()
                       : std::string("onOwnedPlots calls an operation that takes no number");
        });
}

int OwnedPlotsController::CountOwnedPlots() {
    const GameManager* manager = GameManager::instance;
    const GameObject* map = manager ? manager->map.Get() : nullptr;
    // Without a map this is 1, so both loops are skipped and the count stays 1.
    const int plots = map ? map->ChildCount() : 1;
    // Built once: this runs every frame, and the keys never change.
    for (int n = static_cast<int>(plotKeys.size()) + 1; n < plots; ++n)
        plotKeys.push_back(keys::Plot(n));
    const Store& store = *Services::Get().store;
    int owned = 1;
    // Plot n's key sits at n - 1. With 4 children and plots 1 and 3 saved as 1, owned goes 1, 2,
    // 2, 3.
    for (int n = 1; n < plots; ++n)
        owned += store.GetInt(plotKeys[static_cast<size_t>(n - 1)], 0) == 1;
    return owned;
}

void OwnedPlotsController::OnFrame() {
    const int owned = CountOwnedPlots();
    if (owned == told)
        return;
    told = owned;
    OperationBinding call = onOwnedPlots;
    call.argument = owned;
    call.Invoke();
}

}  // namespace mm
