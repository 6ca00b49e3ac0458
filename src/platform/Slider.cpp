/*
 * Turns a held value into anchor positions for a fill and a handle. SetValue stores the value
 * limited by Held and redraws through Show, which works from NormalizedValue; OnStart sends the
 * described value down the same path.
 */
#include "platform/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/RectTransform.h"

namespace mm {

void Slider::Describe(TypeBuilder<Slider>& b) {
    b.Name("Slider")
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("value", &Slider::value);
}

void Slider::OnStart() {
    SetValue(value);
}

float Slider::Held(float v) const {
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    // A clamp would let NaN through, so NaN and either infinity become the low end.
    if (!std::isfinite(v))
        v = low;
    v = glm::clamp(v, low, high);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::Value() const {
    // The limits are public and may have changed since the value was stored, so it is limited
    // again on reading.
    return Held(value);
}

void Slider::SetValue(float v) {
    value = Held(v);
    Show();
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue)
        return 0;
    // Descending limits work too: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
    return glm::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Show() {
    const float t = NormalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (GameObject* f = fillRect.Get())
        if (auto* r = f->GetBehaviour<RectTransform>()) {
            // At t = 0.25 a reversed fill spans 0.75 to 1 and its handle sits at 0.75; the other
            // axis keeps its anchors.
            r->anchorMin[axis] = reversed ? 1 - t : 0;
            r->anchorMax[axis] = reversed ? 1 : t;
        }
    if (GameObject* h = handleRect.Get())
        if (auto* r = h->GetBehaviour<RectTransform>())
            r->anchorMin[axis] = r->anchorMax[axis] = reversed ? 1 - t : t;
}

}  // namespace mm
