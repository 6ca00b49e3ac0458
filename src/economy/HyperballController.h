// The stock of level-1 balls: shown as a plain number in the text on this object and saved under
// "HyperballLvl1" at every visible change. Its buy button in the ball shop sells one ball for 5 coins,
// or hands out 5 free balls to a player who has nothing at all.
#pragma once

#include "economy/BallStock.h"
#include "game/SaveKeys.h"
#include "platform/Behaviour.h"

namespace mm {

class HyperballController : public BehaviourOf<HyperballController> {
public:
    static inline HyperballController* instance = nullptr;
    static constexpr int kPrice = 5;
    static constexpr int kFreeGrant = 5;
    static constexpr int kStockWhenNew = 3;

    ObjectRef price;   // the button's price label
    ObjectRef button;  // child 0: the free badge, child 1: the tutorial marker

    static void Describe(TypeBuilder<HyperballController>& t);

    void OnCreate() override;

    // One press of the buy button.
    void IncBalls();
    void RemoveBalls(int price);
    // The stock itself, for a capture ring's held ball.
    BallStock& Stock() { return stock; }
    int GetBalls() const { return stock.Get(); }
    void SetBalls(int ammount);
    // Shows 0 and forgets the stock without saving.
    void RealResetballs();
    void UpdateBalls();
    void UpdateIncrementalBalls();
    void UpdateVisualballs();
    void Incballs(int ammount);
    void Resetballs();
    // Readies the button as the shop opens: the free offer, the price and the tutorial marker.
    void UpdateHyperBallPopUp();

private:
    BallStock stock{keys::kHyperballLvl1};
    bool free = false;
};

}  // namespace mm
