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
    int Get() const { return balls; }
    // Sets, shows and saves.
    void Set(int value);
    // Shows and saves the current value.
    void Update();
    // Shows `value` without saving.
    void Show(int value);
    // Forgets the stock and shows 0 without saving.
    void Clear();
    // Counts to `to` over the count animation's time, showing and saving every value on the way.
    Tween CountTo(GameObject& owner, int to);

    // Stops an earlier punch at the rest scale and punches `button` afresh.
    void Punch(GameObject& button, float elasticity);

    // The price label of a buy button shows `coins`.
    static void ShowPrice(const ObjectRef& price, int coins);
    static void SetButtonChildActive(const ObjectRef& button, int child, bool active);

private:
    std::string_view key;
    int balls = 0;
    Ref<Text> text;
    Tween punch;  // the last punch of the button
};

}  // namespace mm
