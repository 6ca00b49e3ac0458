// A stock of capture balls as both ball counters keep it: a count shown as a plain number in the
// text on the counter's object and saved under its key at every visible change, its count
// animations, and the punch of its shop button.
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
    // Counts to `to` over the count animation's time, showing and saving every value on the way;
    // a count still running stops where it is and this one goes on from there.
    Tween CountTo(GameObject& owner, int to);

    // Stops an earlier punch at the rest scale and punches `button` afresh.
    void Punch(GameObject& button, float elasticity);

    // The price label of a buy button shows `coins`.
    static void ShowPrice(const ObjectRef& price, int coins);
    static void SetButtonChildActive(const ObjectRef& button, int child, bool active);

private:
    std::string_view key;
    int balls = 0;   // counted by the animation, shown and saved
    int target = 0;  // where the count is going
    Tween count;     // the running count animation
    Ref<Text> text;
    Tween punch;  // the last punch of the button
};

}  // namespace mm
