/*
 * Runs the level-1 ball button and passes the counting, showing and saving of the stock to a
 * BallStock. UpdateHyperBallPopUp decides between the free grant and the normal price and leaves
 * the answer in `free`; IncBalls acts on that answer at the next press. Both measure the player's
 * means by the coins not claimed by a plot payment, and the level-2 stock counts too when the
 * grant is decided.
 */
#include "economy/HyperballController.h"

#include <string>

#include "economy/CoinNumberController.h"
#include "economy/Hyperball2Controller.h"
#include "flow/GameManager.h"
#include "game/SaveKeys.h"
#include "game/SceneNames.h"
#include "game/SoundCues.h"
#include "platform/Services.h"
#include "presentation/HapticFeedback.h"

namespace mm {

namespace {
using names::kFreeBadge;
using names::kTutorialMarker;

bool InTutorial() {
    return GameManager::instance && GameManager::instance->AmITutorial();
}

// The coins a purchase may take: held and not claimed by a plot payment.
int FreeCoins() {
    // Without a counter the player counts as having no coins, so nothing can be sold and only the
    // grant can be taken.
    return CoinNumberController::instance ? CoinNumberController::instance->GetFreeCoins() : 0;
}
}  // namespace

void HyperballController::Describe(TypeBuilder<HyperballController>& t) {
    t.Name("HyperballController")
        .Single(&instance)
        .Field("price", &HyperballController::price)
        .Required()
        .Field("button", &HyperballController::button)
        .Required()
        .Operation(names::kIncBalls, &HyperballController::IncBalls);
}

void HyperballController::OnCreate() {
    stock.Load(Object(), kStockWhenNew);
}

// The coins are read once, before the sale, and serve the hint test at the end as well. With 10
// coins, 5 remain and the marker stays; with 9, only 4 would remain and it goes.
void HyperballController::IncBalls() {
    // The shown value may still be counting down.
    const int coins = FreeCoins();
    bool bought = false;
    // Tested before the coins, so a grant on offer is handed out without taking any payment.
    if (free) {
        stock.Set(stock.Get() + kFreeGrant);
        BallStock::SetButtonChildActive(button, kFreeBadge, false);
        BallStock::ShowPrice(price, kPrice);
        free = false;
        Services::Get().analytics->Send("Bought Free Level 1 Monster Balls");
        bought = true;
    } else if (coins >= kPrice) {
        stock.Set(stock.Get() + 1);
        if (CoinNumberController* counter = CoinNumberController::instance)
            counter->IncCoins(-kPrice);
        Services::Get().analytics->Send("Bought Level 1 Monster Ball");
        bought = true;
    }
    if (bought) {
        HapticFeedback::HapticFeedbackAndroid();
        Services::Get().sound->Play(cues::kPurchase);
        if (GameObject* b = button.Get())
            stock.Punch(*b, 0.2f);
        if (GameManager* manager = GameManager::instance)
            manager->AdvanceTutorial(TutorialEvent::Level1BallBought);
    }
    // The hint goes once another ball could not be paid for.
    if (coins - kPrice < kPrice)
        BallStock::SetButtonChildActive(button, kTutorialMarker, false);
}

// Here `price` is a number of balls and hides the label field of the same name.
void HyperballController::RemoveBalls(int price) {
    stock.CountTo(Object(), stock.Get() - price).OnComplete([this] { UpdateIncrementalBalls(); });
}

void HyperballController::SetBalls(int ammount) {
    stock.Set(ammount);
}

void HyperballController::RealResetballs() {
    stock.Clear();
}

void HyperballController::UpdateBalls() {
    stock.Update();
}

void HyperballController::UpdateIncrementalBalls() {
    UpdateBalls();
}

void HyperballController::UpdateVisualballs() {
    stock.Show(stock.Get());
}

void HyperballController::Incballs(int ammount) {
    stock.CountTo(Object(), stock.Get() + ammount);
}

void HyperballController::Resetballs() {
    stock.CountTo(Object(), 0);
}

void HyperballController::UpdateHyperBallPopUp() {
    const Hyperball2Controller* level2 = Hyperball2Controller::instance;
    // No ball and too few coins for one is a dead end (with every plot owned, for good): the free
    // balls are for a few coins as for none.
    const bool hasSomething = stock.Get() > 0 || (level2 && level2->GetBalls() > 0) || FreeCoins() >= kPrice;
    // Badge, label and flag are set together in both cases, so a grant not taken is withdrawn at
    // the next opening if the player has gained something. With no balls, 4 free coins bring the
    // grant and 5 bring the normal price.
    BallStock::SetButtonChildActive(button, kFreeBadge, !hasSomething);
    BallStock::ShowPrice(price, hasSomething ? kPrice : 0);
    free = !hasSomething;
    // Set anew at each opening, so during the tutorial the marker returns even after IncBalls has
    // hidden it.
    BallStock::SetButtonChildActive(button, kTutorialMarker, InTutorial());
}

}  // namespace mm
