#include "economy/CoinNumberController.h"

#include <string>

#include "flow/SaveKeys.h"
#include "platform/Services.h"

namespace mm {

void CoinNumberController::Describe(TypeBuilder<CoinNumberController>& t) {
    t.Name("CoinNumberController")
        .Single(&instance)
        .Rule("shows the balance", [](const CoinNumberController& c) {
            return c.Object().GetBehaviour<Text>() ? std::string()
                                                   : "its object has no Text to show the coins";
        });
}

void CoinNumberController::OnCreate() {
    text = Object().GetBehaviour<Text>();
    coins = Services::Get().store->GetInt(keys::kCoins, 0);
    UpdateCoins();
}

void CoinNumberController::IncCoins(int ammount) {
    // The first count starts from the shown value; every later one from where the last was heading,
    // so a change made while a count runs is kept.
    const int base = tween.Empty() ? coins : destination;
    destination = base + ammount;
    CountToDestination();
}

void CoinNumberController::DecCoins() {
    DeleteCoins(1);
}

void CoinNumberController::DeleteCoins(int ammount) {
    coins -= ammount;
    if (tween.IsActive()) {
        // The running count would write over the lowered value at its next step.
        destination -= ammount;
        CountToDestination();
    } else {
        destination = coins;
    }
    UpdateCoins();
}

void CoinNumberController::ResetCoins() {
    destination = 0;
    CountTo(Object(), coins, 0, [this] { UpdateIncrementalCoins(); });
}

void CoinNumberController::UpdateCoins() {
    if (coins < 0)
        coins = 0;
    Show(coins);
    Services::Get().store->SetInt(keys::kCoins, coins);
}

void CoinNumberController::UpdateIncrementalCoins() {
    Show(coins);
}

void CoinNumberController::UpdateVisualCoins() {
    Show(coins);
}

void CoinNumberController::RealResetCoins() {
    coins = 0;
    Show(0);
    Services::Get().store->SetInt(keys::kCoins, 0);
}

void CoinNumberController::RemoveCoins(int price) {
    CountTo(Object(), coins, coins - price, [this] { UpdateIncrementalCoins(); }).OnComplete([this] {
        UpdateIncrementalCoins();
    });
}

void CoinNumberController::Show(int value) {
    if (Text* label = text.Get())
        label->SetText(std::to_string(value));
}

void CoinNumberController::CountToDestination() {
    tween.Kill();
    tween = CountTo(Object(), coins, destination, [this] { UpdateCoins(); });
}

}  // namespace mm
