// A plot's unlock object. While the plot is for sale its price markers show what is still owed; while
// the character touches it, the price counts down over 1.5 s and the balance drains by the same
// amount, never by more than the balance. What is paid stays paid, across restarts too.
#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Tween.h"

namespace mm {

class EmptyPlotController : public BehaviourOf<EmptyPlotController> {
public:
    static constexpr float kPaymentDuration = 1.5f;

    int threshold = 0;                   // the full price
    std::vector<ObjectRef> unlockAreas;  // plots of the map that go on sale when this one opens

    [[gnu::cold]] static void Describe(TypeBuilder<EmptyPlotController>& t);

    void OnStart() override;
    void OnDestroy() override;
    void OnContactBegin(const Contact& contact) override;
    void OnContactEnd(const Contact& contact) override;

    // Back to the full price, stored; the labels keep what they show until the next payment.
    void ResetThresholds();

private:
    void TweenStartUnlockingMe();
    void DoTheUpdateOnUnlock();
    void UpdateValuesChildren();
    void CreateNewPlot();
    void ReleaseClaim();

    int myIndex = 0;           // the plot's number
    int myThreshold = 0;       // still to pay
    int initialThreshold = 0;  // still to pay at the last payment step
    Tween unlockTween;         // the payment of the current contact
    int claimed = 0;           // coins the running payment has set aside and not paid yet
};

}  // namespace mm
