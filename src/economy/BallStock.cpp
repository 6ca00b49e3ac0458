/*
 * Keeps a ball count as three numbers: the one on screen, the one it is heading for and the balls
 * held back. The store gets the sum of the last two, while a tween moves the shown number towards
 * its goal. Spending or returning a ball does nothing without an earlier hold.
 */
#include "economy/BallStock.h"

#include <string>

#include "game/SavedAmount.h"
#include "platform/Services.h"

namespace mm {

void BallStock::Load(GameObject& counter, int whenNew) {
    text = counter.GetBehaviour<Text>();
    balls = target = ReadSavedAmount(key, whenNew);
    Update();
}

void BallStock::Set(int value) {
    count.Kill();
    balls = target = AddAmounts(value, 0);
    Update();
}

void BallStock::Update() {
    Show(balls);
    Save();
}

void BallStock::Save() const {
    Services::Get().store->SetInt(key, target + held);
}

void BallStock::Show(int value) {
    if (Text* label = text.Get())
        label->SetText(std::to_string(value));
}

void BallStock::Clear() {
    count.Kill();
    balls = target = held = 0;
    Show(0);
}

Tween BallStock::CountTo(GameObject& owner, int to) {
    // Two counts on one value would each write it to the end: the later purchase or throw lost.
    count.Kill();
    target = AddAmounts(to, 0);
    Save();
    // The callback captures this, so the stock must stay at its address while the tween runs.
    count = mm::CountTo(owner, balls, target, [this] { Show(balls); });
    return count;
}

void BallStock::Hold(GameObject& owner) {
    // Raised before CountTo saves: from target 5 and held 0 the sum stays 5, where the reverse
    // order would store 4.
    ++held;
    CountTo(owner, target - 1);
}

void BallStock::SpendHeld() {
    if (held <= 0)
        return;
    // The target already fell in Hold, so the saved sum drops only here.
    --held;
    Save();
}

void BallStock::ReturnHeld(GameObject& owner) {
    if (held <= 0)
        return;
    --held;
    CountTo(owner, target + 1);
}

void BallStock::Punch(GameObject& button, float elasticity) {
    if (!punch.Empty()) {
        punch.Kill();
        button.localScale = Vec3(1);
    }
    punch = TweenPunchScale(button, Vec3(-0.1f), 0.2f, 2, elasticity);
}

void BallStock::ShowPrice(const ObjectRef& price, int coins) {
    if (GameObject* p = price.Get())
        if (Text* label = p->GetBehaviour<Text>())
            label->SetText(std::to_string(coins));
}

void BallStock::SetButtonChildActive(const ObjectRef& button, int child, bool active) {
    if (GameObject* b = button.Get())
        if (GameObject* c = b->Child(child))
            c->SetActive(active);
}

}  // namespace mm
