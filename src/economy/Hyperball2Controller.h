// The stock of level-2 balls: shown as a plain number in the text on this object and saved under
// "HyperballLvl2" at every visible change. Its buy button sells one ball for 25 coins once the
// tutorial is over, and hands out one free ball while the level-2 ball tutorial runs.
#pragma once

#include "economy/BallStock.h"
#include "game/SaveKeys.h"
#include "platform/Behaviour.h"

namespace mm {

class Hyperball2Controller : public BehaviourOf<Hyperball2Controller> {
public:
    static inline Hyperball2Controller* instance = nullptr;
    static constexpr int kPrice = 25;

    ObjectRef price;   // the button's price label
    ObjectRef button;  // child 0: the free badge; an Image that shows the lock
    Sprite lockedButton;
    Sprite unlockedButton;

    static void Describe(TypeBuilder<Hyperball2Controller>& t);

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
    // Readies the button as the shop opens, after the level-1 button: the free offer and the lock.
    void UpdateHyperball2();

private:
    BallStock stock{keys::kHyperballLvl2};
    bool free = false;
};

}  // namespace mm
