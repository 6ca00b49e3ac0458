// A picture on a UI element: a sprite tinted by a colour, optionally filled to a fraction
// (a bar from one side, or a sector of a circle).
#pragma once

#include "platform/Behaviour.h"

namespace mm {

enum class FillMethod : int { None, Horizontal, Vertical, Radial };
template <>
struct EnumNames<FillMethod> {
    static constexpr std::array names{"None", "Horizontal", "Vertical", "Radial"};
};

class Image : public BehaviourOf<Image> {
public:
    Sprite sprite;
    Color color;
    FillMethod fillMethod = FillMethod::None;
    // Horizontal fills from the left, vertical from the bottom; radial starts at the top and runs
    // clockwise unless this is cleared.
    bool fillClockwise = true;
    bool raycastTarget = true;  // takes the pointer, so nothing below it does

    [[gnu::cold]] static void Describe(TypeBuilder<Image>& b);

    // Always within [0, 1].
    float FillAmount() const;
    void SetFillAmount(float amount);

private:
    float fillAmount = 1;
};

}  // namespace mm
