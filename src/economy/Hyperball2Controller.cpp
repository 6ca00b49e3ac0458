#include "economy/Hyperball2Controller.h"

#include <string>

#include "economy/CoinNumberController.h"
#include "flow/GameManager.h"
#include "flow/SaveKeys.h"
#include "platform/Image.h"
#include "platform/Services.h"
#include "presentation/HapticFeedback.h"

namespace mm {

namespace {
bool InTutorial() {
    return GameManager::instance && GameManager::instance->AmITutorial();
}

bool InLevel2Tutorial() {
    return GameManager::instance && GameManager::instance->AmISecondLevelBallsTutorial();
}
}  // namespace

void Hyperball2Controller::Describe(TypeBuilder<Hyperball2Controller>& t) {
    t.Name("Hyperball2Controller")
        .Field("price", &Hyperball2Controller::price)
        .Required()
        .Field("button", &Hyperball2Controller::button)
        .Required()
        .Field("lockedButton", &Hyperball2Controller::lockedButton)
        .Required()
        .Field("unlockedButton", &Hyperball2Controller::unlockedButton)
        .Required()
        .Operation("IncBalls", &Hyperball2Controller::IncBalls)
        .Rule("shows the stock",
              [](const Hyperball2Controller& c) {
                  return c.Object().GetBehaviour<Text>() ? std::string()
                                                         : "its object has no Text to show the stock";
              })
        .Rule("price label and button", [](const Hyperball2Controller& c) {
            if (!c.price || !c.price->GetBehaviour<Text>())
                return std::string("price has no Text");
            if (!c.button || c.button->ChildCount() < 1)
                return std::string("button needs child 0 (free badge)");
            if (!c.button->GetBehaviour<Image>())
                return std::string("button has no Image to show the lock");
            return std::string();
        });
}

void Hyperball2Controller::OnCreate() {
    instance = this;
    text = Object().GetBehaviour<Text>();
    balls = Services::Get().store->GetInt(keys::kHyperballLvl2, 0);
    UpdateBalls();
}

void Hyperball2Controller::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void Hyperball2Controller::IncBalls() {
    // The coins held and not claimed by a plot payment; the shown value may still be counting down.
    CoinNumberController* counter = CoinNumberController::instance;
    const int coins = counter ? counter->GetFreeCoins() : 0;
    if ((coins < kPrice && !free) || InTutorial())
        return;
    balls += 1;
    UpdateBalls();
    if (free) {
        SetFreeBadge(false);
        SetPriceText("25");
        free = false;
    } else {
        if (counter)
            counter->IncCoins(-kPrice);
        Services::Get().analytics->Send("Bought Level 2 Monster Ball");
    }
    GameObject* b = button.Get();
    if (b && !tween.Empty()) {
        tween.Kill();
        b->localScale = Vec3(1);
    }
    HapticFeedback::HapticFeedbackAndroid();
    if (b)
        tween = TweenPunchScale(*b, Vec3(-0.1f), 0.2f, 2, 1);
}

void Hyperball2Controller::RemoveBalls(int price) {
    CountTo(Object(), balls, balls - price, [this] { UpdateIncrementalBalls(); }).OnComplete([this] {
        UpdateIncrementalBalls();
    });
}

void Hyperball2Controller::SetBalls(int ammount) {
    balls = ammount;
    UpdateBalls();
}

void Hyperball2Controller::RealResetballs() {
    balls = 0;
    Show(0);
}

void Hyperball2Controller::UpdateBalls() {
    Show(balls);
    Services::Get().store->SetInt(keys::kHyperballLvl2, balls);
}

void Hyperball2Controller::UpdateIncrementalBalls() {
    UpdateBalls();
}

void Hyperball2Controller::UpdateVisualballs() {
    Show(balls);
}

void Hyperball2Controller::Incballs(int ammount) {
    CountTo(Object(), balls, balls + ammount, [this] { UpdateBalls(); });
}

void Hyperball2Controller::Resetballs() {
    CountTo(Object(), balls, 0, [this] { UpdateIncrementalBalls(); });
}

void Hyperball2Controller::UpdateHyperball2() {
    if (InLevel2Tutorial()) {
        SetFreeBadge(true);
        SetPriceText("0");
        free = true;
    } else {
        SetFreeBadge(false);
    }
    if (GameObject* b = button.Get())
        if (Image* image = b->GetBehaviour<Image>())
            image->sprite = InTutorial() ? lockedButton : unlockedButton;
}

void Hyperball2Controller::Show(int value) {
    if (Text* label = text.Get())
        label->SetText(std::to_string(value));
}

void Hyperball2Controller::SetPriceText(const char* value) {
    if (GameObject* p = price.Get())
        if (Text* label = p->GetBehaviour<Text>())
            label->SetText(value);
}

void Hyperball2Controller::SetFreeBadge(bool active) {
    if (GameObject* b = button.Get())
        if (GameObject* badge = b->Child(0))
            badge->SetActive(active);
}

}  // namespace mm
