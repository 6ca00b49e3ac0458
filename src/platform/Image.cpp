#include "platform/Image.h"

namespace mm {

void Image::Describe(TypeBuilder<Image>& b) {
    b.Name("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount)
        .Field("raycastTarget", &Image::raycastTarget);
}

// Scene data may hold any number; reads hold it too.
float Image::FillAmount() const {
    return glm::clamp(fillAmount, 0.0f, 1.0f);
}

void Image::SetFillAmount(float amount) {
    fillAmount = glm::clamp(amount, 0.0f, 1.0f);
}

}  // namespace mm
