// A text label on a UI element.
#pragma once

#include <string>

#include "platform/Behaviour.h"

namespace mm {

enum class TextAlignment : int {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <>
struct EnumNames<TextAlignment> {
    // Listed in enumerator order: MiddleCenter has the value 4 and its name stands at index 4.
    // Adding or moving an enumerator means changing both lists alike.
    static constexpr std::array names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
};

class Text : public BehaviourOf<Text> {
public:
    std::string text;
    float fontSize = 36;  // canvas units
    Color color{0, 0, 0, 1};
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool raycastTarget = false;

    [[gnu::cold]] static void Describe(TypeBuilder<Text>& b);

    // Taken by value and moved in, so a temporary string hands over its buffer instead of being
    // copied.
    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace mm
