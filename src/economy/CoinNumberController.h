// The coin balance: shown as a plain number in the text on this object and saved under "Coins".
// Most changes count from the shown value to the new one over 0.3 s; changes that overlap add up
// to one end value, so none is lost. The held balance is that end value: it is what is saved, what
// payments and purchases may spend, and it never goes below 0. A running plot payment claims its
// share of it first, so two payments at once never spend the same coins. A sold monster's price is
// banked as it is counted off: saved with the player's coins in that frame, so a stop at any moment
// of a sale loses nothing, but shown and spendable only once its coin lands (or at the next start).
#pragma once

#include "platform/Behaviour.h"
#include "platform/Text.h"
#include "platform/Tween.h"

namespace mm {

class CoinNumberController : public BehaviourOf<CoinNumberController> {
public:
    static inline CoinNumberController* instance = nullptr;

    static void Describe(TypeBuilder<CoinNumberController>& t);

    void OnCreate() override;

    // Animated change by `ammount` (income or payment) on top of every change still counting.
    void IncCoins(int ammount);
    // The shown value, which may still be counting toward the held one.
    int GetCoins() const { return coins; }
    // What may be spent now: the held balance less what running payments have claimed.
    int GetFreeCoins() const { return destination - claimed; }
    // Saves `ammount` as the player's at once; it joins the held balance when its coin lands.
    void BankCoins(int ammount);
    // A banked price whose coin has landed: counted into the held balance, as income.
    void LandBankedCoins(int ammount);
    // Sets aside up to `wanted` of the free coins for a payment; returns how many it got.
    int ClaimCoins(int wanted);
    // Pays `ammount` of a claim at once (a step of a plot payment).
    void PayClaimed(int ammount);
    // Gives back what a stopped payment no longer needs.
    void ReleaseClaim(int ammount);
    void DecCoins();
    // Takes `ammount` off at once (a plot payment); a count still running keeps heading for its end
    // value less the payment.
    void DeleteCoins(int ammount);
    // Counts the shown balance down to 0 without saving; the tutorial start has saved 0 itself.
    void ResetCoins();
    // Clamps at 0, shows and saves.
    void UpdateCoins();
    void UpdateIncrementalCoins();
    void UpdateVisualCoins();
    void RealResetCoins();
    void RemoveCoins(int price);

private:
    void Show(int value);
    // Restarts the count from the shown value toward `destination`.
    void CountToDestination();
    void SaveHeld();

    int coins = 0;
    int destination = 0;  // the held balance
    int claimed = 0;      // by running payments, not yet paid
    int banked = 0;       // sold, its coin not landed yet; saved, not yet held
    Tween tween;
    Ref<Text> text;
};

}  // namespace mm
