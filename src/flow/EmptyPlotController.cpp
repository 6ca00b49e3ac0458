/*
 * Sells one plot through a payment that runs while the player stays in contact. The start of a
 * contact claims coins and starts a countdown of myThreshold; each tick pays the drop since the
 * last one, stores what is left and, at zero, has GameManager open the plot. The end of the
 * contact, or the object's destruction, hands back the part of the claim not yet paid. GameManager
 * reads the same stored amounts when it fills the map.
 */
#include "flow/EmptyPlotController.h"

#include <algorithm>
#include <string>

#include "economy/CoinNumberController.h"
#include "flow/GameManager.h"
#include "game/SaveKeys.h"
#include "game/SavedAmount.h"
#include "game/SceneNames.h"
#include "game/SoundCues.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace mm {

namespace {

// An empty string means the object passes; otherwise the text names the first problem found. The
// areas must share this plot's map, because GameManager finds them by sibling index alone.
std::string UnlockAreasRule(const EmptyPlotController& c) {
    const GameObject* plot = c.Object().Parent();
    const GameObject* map = plot ? plot->Parent() : nullptr;
    if (!map)
        return "it is not on a plot of a map";
    for (size_t i = 0; i < c.unlockAreas.size(); ++i) {
        const GameObject* area = c.unlockAreas[i].Get();
        if (!area)
            return "unlockAreas[" + std::to_string(i) + "] is not set";
        if (area->Parent() != map || area->SiblingIndex() == 0)
            return "unlockAreas[" + std::to_string(i) + "] is " + area->Path() + ", not a plot of " +
                   map->Path() + " after the starting plot";
    }
    if (c.threshold < 0)
        return "threshold is " + std::to_string(c.threshold) + "; a price is 0 or more";
    return {};
}

}  // namespace

void EmptyPlotController::Describe(TypeBuilder<EmptyPlotController>& t) {
    t.Name("EmptyPlotController")
        .Field("threshold", &EmptyPlotController::threshold)
        .Required()
        .Field("unlockAreas", &EmptyPlotController::unlockAreas)
        .Rule("it sells a plot of the map and opens others", UnlockAreasRule);
}

void EmptyPlotController::OnStart() {
    // The place among the map's children is also part of the save key, so reordering plots would
    // attach saved amounts to other plots.
    myIndex = Object().Parent() ? Object().Parent()->SiblingIndex() : 0;
    // What is owed is within 0..the price; a save that says otherwise owes the whole price again.
    myThreshold = initialThreshold =
        ReadSavedAmount(keys::PlotRemaining(myIndex), threshold, threshold, threshold);
    UpdateValuesChildren();
}

void EmptyPlotController::OnDestroy() {
    ReleaseClaim();
}

void EmptyPlotController::OnContactBegin(const Contact& contact) {
    const GameObject* markers = Object().Child(names::kUnlockMarkers);
    // Active markers mean the plot is for sale. The tween must be empty too, or a second contact
    // would overwrite the claim of a running payment.
    if (contact.tag == names::kPlayerTag && markers && markers->ActiveSelf() && unlockTween.Empty())
        TweenStartUnlockingMe();
}

void EmptyPlotController::OnContactEnd(const Contact& contact) {
    if (contact.tag != names::kPlayerTag || unlockTween.Empty())
        return;
    // Stopped before the claim is released, so no later tick can pay from coins already handed
    // back.
    unlockTween.Kill();
    unlockTween = {};
    ReleaseClaim();
    // Reached when nothing is owed but no tick has opened the plot yet, as with a price of 0 and a
    // very short contact. After a tick has opened it, the tween is empty and the method returns
    // above.
    if (myThreshold <= 0)
        CreateNewPlot();
}

void EmptyPlotController::ResetThresholds() {
    Services::Get().store->SetInt(keys::PlotRemaining(myIndex), threshold);
    myThreshold = initialThreshold = threshold;
}

void EmptyPlotController::TweenStartUnlockingMe() {
    initialThreshold = myThreshold;
    // As much of the held balance as the price needs, less what other payments already claimed.
    CoinNumberController* counter = CoinNumberController::instance;
    // With 100 owed and 30 coins claimed, the count runs from 100 to 70. The duration is 1.5 s
    // whatever the amount, so dear plots drain faster.
    claimed = counter ? counter->ClaimCoins(myThreshold) : 0;
    unlockTween =
        CountTo(
            Object(), myThreshold, myThreshold - claimed, [this] { DoTheUpdateOnUnlock(); }, kPaymentDuration)
            .SetEase(Ease::Linear);
}

void EmptyPlotController::DoTheUpdateOnUnlock() {
    UpdateValuesChildren();
    // If 100 was owed at the last tick and 93 is now, paid is 7; the baseline moves to 93 and the
    // claim drops by 7, so no coin is paid twice. A tick without a whole coin of change pays 0 and
    // stays silent.
    const int paid = initialThreshold - myThreshold;
    initialThreshold = myThreshold;
    claimed -= paid;
    if (CoinNumberController::instance)
        CoinNumberController::instance->PayClaimed(paid);
    if (paid > 0)
        Services::Get().sound->Play(cues::kPlotPay);
    // Opened in the same frame the price is paid, so no later stop can leave it paid but shut.
    if (myThreshold <= 0) {
        unlockTween.Kill();
        unlockTween = {};
        CreateNewPlot();
    }
}

void EmptyPlotController::UpdateValuesChildren() {
    if (const GameObject* markers = Object().Child(names::kUnlockMarkers))
        for (const ObjectRef& marker : markers->Children())
            if (const GameObject* label = marker->Child(names::kMarkerLabel))
                if (Text* text = label->GetBehaviour<Text>())
                    text->SetText(std::to_string(myThreshold));
    Services::Get().store->SetInt(keys::PlotRemaining(myIndex), myThreshold);
}

void EmptyPlotController::ReleaseClaim() {
    if (CoinNumberController::instance)
        CoinNumberController::instance->ReleaseClaim(claimed);
    // Cleared so that a second release, such as OnDestroy after the contact ended, gives nothing
    // back twice.
    claimed = 0;
}

void EmptyPlotController::CreateNewPlot() {
    if (GameManager::instance)
        GameManager::instance->CreateThePlot(myIndex);
}

}  // namespace mm
