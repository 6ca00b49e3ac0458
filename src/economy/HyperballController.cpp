#include "economy/HyperballController.h"

#include <string>

#include "economy/CoinNumberController.h"
#include "economy/Hyperball2Controller.h"
#include "flow/GameManager.h"
#include "flow/SaveKeys.h"
#include "platform/Services.h"
#include "presentation/HapticFeedback.h"

namespace mm {

namespace {
constexpr int kFreeBadge = 0;
constexpr int kTutorialMarker = 1;

bool InTutorial() {
    return GameManager::instance && GameManager::instance->AmITutorial();
}

int Coins() {
    return CoinNumberController::instance ? CoinNumberController::instance->GetCoins() : 0;
}
}  // namespace

void HyperballController::Describe(TypeBuilder<HyperballController>& t) {
    t.Name("HyperballController")
        .Field("price", &HyperballController::price)
        .Required()
        .Field("button", &HyperballController::button)
        .Required()
        .Operation("IncBalls", &HyperballController::IncBalls)
        .Rule("shows the stock",
              [](const HyperballController& c) {
                  return c.Object().GetBehaviour<Text>() ? std::string()
                                                         : "its object has no Text to show the stock";
              })
        .Rule("price label and button", [](const HyperballController& c) {
            if (!c.price || !c.price->GetBehaviour<Text>())
                return std::string("price has no Text");
            if (!c.button || c.button->ChildCount() < 2)
                return std::string("button needs child 0 (free badge) and child 1 (tutorial marker)");
            return std::string();
        });
}

void HyperballController::OnCreate() {
    instance = this;
    text = Object().GetBehaviour<Text>();
    balls = Services::Get().store->GetInt(keys::kHyperballLvl1, kStockWhenNew);
    UpdateBalls();
}

void HyperballController::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void HyperballController::IncBalls() {
    // The coins held and not claimed by a plot payment; the shown value may still be counting down.
    const int coins = CoinNumberController::instance ? CoinNumberController::instance->GetFreeCoins() : 0;
    bool bought = false;
    if (free) {
        balls += kFreeGrant;
        UpdateBalls();
        SetButtonChildActive(kFreeBadge, false);
        SetPriceText("5");
        free = false;
        Services::Get().analytics->Send("Bought Free Level 1 Monster Balls");
        bought = true;
    } else if (coins >= kPrice) {
        balls += 1;
        UpdateBalls();
        if (CoinNumberController* counter = CoinNumberController::instance)
            counter->IncCoins(-kPrice);
        Services::Get().analytics->Send("Bought Level 1 Monster Ball");
        bought = true;
    }
    if (bought) {
        HapticFeedback::HapticFeedbackAndroid();
        if (GameObject* b = button.Get()) {
            if (!tween.Empty()) {
                tween.Kill();
                b->localScale = Vec3(1);
            }
            tween = TweenPunchScale(*b, Vec3(-0.1f), 0.2f, 2, 0.2f);
        }
    }
    // The hint goes once another ball could not be paid for.
    if (coins - kPrice < kPrice)
        SetButtonChildActive(kTutorialMarker, false);
}

void HyperballController::RemoveBalls(int price) {
    CountTo(Object(), balls, balls - price, [this] { UpdateIncrementalBalls(); }).OnComplete([this] {
        UpdateIncrementalBalls();
    });
}

void HyperballController::SetBalls(int ammount) {
    balls = ammount;
    UpdateBalls();
}

void HyperballController::RealResetballs() {
    balls = 0;
    Show(0);
}

void HyperballController::UpdateBalls() {
    Show(balls);
    Services::Get().store->SetInt(keys::kHyperballLvl1, balls);
}

void HyperballController::UpdateIncrementalBalls() {
    UpdateBalls();
}

void HyperballController::UpdateVisualballs() {
    Show(balls);
}

void HyperballController::Incballs(int ammount) {
    CountTo(Object(), balls, balls + ammount, [this] { UpdateBalls(); });
}

void HyperballController::Resetballs() {
    CountTo(Object(), balls, 0, [this] { UpdateIncrementalBalls(); });
}

void HyperballController::UpdateHyperBallPopUp() {
    const Hyperball2Controller* level2 = Hyperball2Controller::instance;
    const bool hasSomething = balls > 0 || (level2 && level2->GetBalls() > 0) || Coins() > 0;
    SetButtonChildActive(kFreeBadge, !hasSomething);
    SetPriceText(hasSomething ? "5" : "0");
    free = !hasSomething;
    SetButtonChildActive(kTutorialMarker, InTutorial());
}

void HyperballController::Show(int value) {
    if (Text* label = text.Get())
        label->SetText(std::to_string(value));
}

void HyperballController::SetPriceText(const char* value) {
    if (GameObject* p = price.Get())
        if (Text* label = p->GetBehaviour<Text>())
            label->SetText(value);
}

void HyperballController::SetButtonChildActive(int child, bool active) {
    if (GameObject* b = button.Get())
        if (GameObject* c = b->Child(child))
            c->SetActive(active);
}

}  // namespace mm
