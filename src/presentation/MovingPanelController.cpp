#include "presentation/MovingPanelController.h"

#include "platform/Services.h"

namespace mm {

void MovingPanelController::Describe(TypeBuilder<MovingPanelController>& t) {
    t.Name("MovingPanelController")
        .Field("slider", &MovingPanelController::slider)
        .Required()
        .Field("sensitivity", &MovingPanelController::sensitivity);
}

void MovingPanelController::OnStart() {
    if (const Slider* s = slider.Get())
        sliderVal = s->Value();
}

void MovingPanelController::MovePanel() {
    Slider* s = slider.Get();
    if (!s)
        return;
    // The real pointer only: a held key stick counts as a held pointer elsewhere, but it has no
    // press position here and would replay the last drag on top of its result.
    const Input& input = Services::Get().input;
    const Vec2 at = input.PointerPosition();
    if (input.PointerPressed())
        originPosition = Vec3(at, 0);
    if (input.PointerDown())
        s->SetValue(sliderVal - sensitivity * (at.y - originPosition.y));
    if (input.PointerReleased())
        sliderVal = s->Value();
}

}  // namespace mm
