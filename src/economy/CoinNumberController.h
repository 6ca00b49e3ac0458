// The coin balance: shown as a plain number in the text on this object and saved under "Coins".
// Most changes count from the shown value to the new one over 0.3 s; changes that overlap add up
// to one end value, so none is lost.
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
    int GetCoins() const { return coins; }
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

    int coins = 0;
    int destination = 0;
    Tween tween;
    Ref<Text> text;
};

}  // namespace mm
