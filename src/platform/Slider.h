// A value held within a range, shown by a fill rectangle and a handle that follow it.
#pragma once

#include "platform/Behaviour.h"

namespace mm {

enum class SliderDirection : int { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
    static constexpr std::array names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

class Slider : public BehaviourOf<Slider> {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    ObjectRef fillRect;    // stretched from the start to the value
    ObjectRef handleRect;  // placed at the value

    [[gnu::cold]] static void Describe(TypeBuilder<Slider>& b);

    void OnStart() override;

    float Value() const;
    void SetValue(float v);
    float NormalizedValue() const;  // 0 at minValue, 1 at maxValue

private:
    void Show();
    float Held(float v) const;

    float value = 0;
};

}  // namespace mm
