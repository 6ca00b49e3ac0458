#include "economy/CoinNumberController.h"

#include <algorithm>
#include <string>

#include "game/SaveKeys.h"
#include "game/SavedAmount.h"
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
    coins = destination = ReadSavedAmount(keys::kCoins, 0);
    UpdateCoins();
}

void CoinNumberController::IncCoins(int ammount) {
    // From where the last count was heading, so a change made while a count runs is kept.
    destination = AddAmounts(destination, ammount);
    CountToDestination();
    SaveHeld();
}

void CoinNumberController::BankCoins(int ammount) {
    banked = AddAmounts(banked, std::max(0, ammount));
    SaveHeld();
}

void CoinNumberController::LandBankedCoins(int ammount) {
    // A coin that was never banked (none of the sale's) pays as plain income.
    banked -= std::clamp(ammount, 0, banked);
    IncCoins(ammount);
}

void CoinNumberController::DecCoins() {
    DeleteCoins(1);
}

void CoinNumberController::DeleteCoins(int ammount) {
    destination = std::max(0, destination - ammount);
    if (tween.IsActive()) {
        // The running count would write over the lowered value at its next step.
        coins -= ammount;
        CountToDestination();
    } else {
        coins = destination;
    }
    UpdateCoins();
}

int CoinNumberController::ClaimCoins(int wanted) {
    const int granted = std::clamp(wanted, 0, std::max(0, GetFreeCoins()));
    claimed += granted;
    return granted;
}

void CoinNumberController::PayClaimed(int ammount) {
    ReleaseClaim(ammount);
    DeleteCoins(ammount);
}

void CoinNumberController::ReleaseClaim(int ammount) {
    claimed -= std::clamp(ammount, 0, claimed);
}

void CoinNumberController::ResetCoins() {
    destination = 0;
    banked = 0;
    CountTo(Object(), coins, 0, [this] { UpdateIncrementalCoins(); });
}

void CoinNumberController::UpdateCoins() {
    if (coins < 0)
        coins = 0;
    Show(coins);
    SaveHeld();
}

void CoinNumberController::SaveHeld() {
    // Not the value on its way: a game stopped mid-count keeps exactly what the player owns.
    Services::Get().store->SetInt(keys::kCoins, AddAmounts(destination, banked));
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
