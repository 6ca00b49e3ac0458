// A stock of capture balls as both ball counters keep it: a count shown as a plain number in the
// text on the counter's object and saved under its key, its count animations, and the punch of its
// shop button. The save holds where a count is going from the frame it starts, so a stop while the
// number still counts keeps the purchase or the throw; a ball held by a running capture ring stays
// saved until the ring decides, and so comes back at the next start if the game stops first.
#pragma once

#include <functional>
#include <string_view>

#include "platform/Behaviour.h"
#include "platform/Text.h"
#include "platform/Tween.h"

namespace mm {

class BallStock {
public:
    explicit BallStock(std::string_view key) : key(key) {}

    // Reads the saved stock (`whenNew` when there is none), shows it and writes it back.
    void Load(GameObject& counter, int whenNew);
    // The stock as it stands, once a running count animation has got there: what a throw or a
    // purchase goes by, so one ball is never spent twice while the count runs.
    int Get() const { return target; }
    // Sets, shows and saves.
    void Set(int value);
    // Shows and saves the current value.
    void Update();
    // Shows `value` without saving.
    void Show(int value);
    // Forgets the stock and shows 0 without saving.
    void Clear();
    // Saves `to` now and counts the shown number to it over the count animation's time; a count
    // still running stops where it is and this one goes on from there.
    Tween CountTo(GameObject& owner, int to);
    // One ball out of the stock for a capture ring, still saved: Spend takes it for good, Return
    // puts it back.
    void Hold(GameObject& owner);
    void SpendHeld();
    void ReturnHeld(GameObject& owner);
    int Held() const { return held; }

    // Stops an earlier punch at the rest scale and punches `button` afresh.
    void Punch(GameObject& button, float elasticity);

    // The price label of a buy button shows `coins`.
    static void ShowPrice(const ObjectRef& price, int coins);
    static void SetButtonChildActive(const ObjectRef& button, int child, bool active);

private:
    std::string_view key;
    void Save() const;

    int balls = 0;   // counted by the animation and shown
    int target = 0;  // where the count is going; saved with the held balls
    int held = 0;    // out of the stock for a running capture ring, not yet spent
    Tween count;     // the running count animation
    Ref<Text> text;
    Tween punch;  // the last punch of the button
};

}  // namespace mm
