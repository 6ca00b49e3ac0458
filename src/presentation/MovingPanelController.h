// Drives a slider by vertical drags anywhere on the screen: up lowers the value, down raises it,
// and each drag goes on from where the last one left the slider.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Slider.h"

namespace mm {

class MovingPanelController : public BehaviourOf<MovingPanelController> {
public:
    Ref<Slider> slider;
    float sensitivity = 0;  // slider units per pixel of vertical drag

    [[gnu::cold]] static void Describe(TypeBuilder<MovingPanelController>& t);

    void OnStart() override;
    void OnFrame() override { MovePanel(); }

private:
    void MovePanel();

    Vec3 originPosition{0, 0, 0};  // where the current drag was pressed, in screen pixels
    float sliderVal = 0;           // the slider's value when the current drag began
};

}  // namespace mm
