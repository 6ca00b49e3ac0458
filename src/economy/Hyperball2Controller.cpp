/*
 * Runs the level-2 ball button and passes the counting, showing and saving of the stock to a
 * BallStock. UpdateHyperball2 prepares the offer and IncBalls carries it out, with `free` as the
 * link between them: it is set when the gift is shown and cleared when the ball is taken. A paid
 * ball draws on the coin counter's free coins, and either kind of ball is reported to the tutorial
 * afterwards.
 */
#include "economy/Hyperball2Controller.h"

#include <string>

#include "economy/CoinNumberController.h"
#include "flow/GameManager.h"
#include "game/SaveKeys.h"
#include "game/SceneNames.h"
#include "game/SoundCues.h"
#include "platform/Image.h"
#include "platform/Services.h"
#include "presentation/HapticFeedback.h"

namespace mm {

namespace {
using names::kFreeBadge;

// Without a GameManager this answers no, so the button then works as it does after the tutorial.
bool InTutorial() {
    return GameManager::instance && GameManager::instance->AmITutorial();
}

bool InLevel2Tutorial() {
    return GameManager::instance && GameManager::instance->AmISecondLevelBallsTutorial();
}
}  // namespace

void Hyperball2Controller::Describe(TypeBuilder<Hyperball2Controller>& t) {
    t.Name("Hyperball2Controller")
        .Single(&instance)
        .Field("price", &Hyperball2Controller::price)
        .Required()
        .Field("button", &Hyperball2Controller::button)
        .Required()
        .Field("lockedButton", &Hyperball2Controller::lockedButton)
        .Required()
        .Field("unlockedButton", &Hyperball2Controller::unlockedButton)
        .Required()
        .Operation(names::kIncBalls, &Hyperball2Controller::IncBalls);
}

void Hyperball2Controller::OnCreate() {
    stock.Load(Object(), 0);
}

void Hyperball2Controller::IncBalls() {
    // The coins held and not claimed by a plot payment; the shown value may still be counting down.
    CoinNumberController* counter = CoinNumberController::instance;
    const int coins = counter ? counter->GetFreeCoins() : 0;
    // The gift waives the price but not the tutorial lock. Without the gift, 25 free coins are
    // enough and 24 are refused.
    if ((coins < kPrice && !free) || InTutorial())
        return;
    stock.Set(stock.Get() + 1);
    if (free) {
        BallStock::SetButtonChildActive(button, kFreeBadge, false);
        BallStock::ShowPrice(price, kPrice);
        free = false;
    } else {
        // The held balance drops at once, while the shown number is still counting. With 30 coins
        // and no claims, a quick second press finds 5 and is refused.
        if (counter)
            counter->IncCoins(-kPrice);
        Services::Get().analytics->Send("Bought Level 2 Monster Ball");
    }
    HapticFeedback::HapticFeedbackAndroid();
    Services::Get().sound->Play(cues::kPurchase);
    if (GameObject* b = button.Get())
        stock.Punch(*b, 1);
    if (GameManager* manager = GameManager::instance)
        manager->AdvanceTutorial(TutorialEvent::Level2BallBought);
}

// Here `price` is a number of balls and hides the label field of the same name.
void Hyperball2Controller::RemoveBalls(int price) {
    stock.CountTo(Object(), stock.Get() - price).OnComplete([this] { UpdateIncrementalBalls(); });
}

void Hyperball2Controller::SetBalls(int ammount) {
    stock.Set(ammount);
}

void Hyperball2Controller::RealResetballs() {
    stock.Clear();
}

void Hyperball2Controller::UpdateBalls() {
    stock.Update();
}

void Hyperball2Controller::UpdateIncrementalBalls() {
    UpdateBalls();
}

void Hyperball2Controller::UpdateVisualballs() {
    stock.Show(stock.Get());
}

void Hyperball2Controller::Incballs(int ammount) {
    stock.CountTo(Object(), stock.Get() + ammount);
}

void Hyperball2Controller::Resetballs() {
    stock.CountTo(Object(), 0);
}

void Hyperball2Controller::UpdateHyperball2() {
    const bool gift = InLevel2Tutorial();
    BallStock::SetButtonChildActive(button, kFreeBadge, gift);
    if (gift) {
        BallStock::ShowPrice(price, 0);
        free = true;
    }
    // The lock picture follows the same test that makes IncBalls refuse a press, so the two have
    // to change together.
    if (GameObject* b = button.Get())
        if (Image* image = b->GetBehaviour<Image>())
            image->sprite = InTutorial() ? lockedButton : unlockedButton;
}

}  // namespace mm
