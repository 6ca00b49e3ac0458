// The capture ring over a monster: an arrow turns round a dial on which an arc, the right area, lies
// at a random place. In timing mode a tap while the arrow is in the arc catches the monster; in
// tap-to-fill mode each tap fills the capture image by a share, and a full image catches it.
// Each ring serves one catch.
#pragma once

#include "monsters/CreatureController.h"
#include "platform/Behaviour.h"
#include "platform/Image.h"
#include "platform/Tween.h"

namespace mm {

class CaptureController : public BehaviourOf<CaptureController> {
public:
    static constexpr float kTapShare = 0.25f;  // of the image, per tap and unit of captureRate
    static constexpr float kIconPunch = 40;

    Ref<CreatureController> creature;
    float duration = 2;  // seconds per turn of the arrow
    Ref<Image> image;    // this object's own image: the tap-to-fill progress
    ObjectRef rightArea;
    ObjectRef arrowParent;
    float min = 0;  // the arc runs down from min to max, through 0 when max > min
    float max = 0;
    bool isFilled = false;
    Tween rotationTween;
    Tween punchRotation;

    [[gnu::cold]] static void Describe(TypeBuilder<CaptureController>& t);

    void OnStart() override;

    void PopulateAndCalculateMinMax();
    void TryToCatch();
    void TryToCapture();
    void SetRightAreaSize(float value);
    bool CalculateIfRight() const;

private:
    void LookUpParts();
    GameObject* Ring() const;
    GameObject* BallIcon() const;
    Image* RightAreaImage() const;

    bool fullCircle = false;  // an arc of the whole dial: every angle hits
};

}  // namespace mm
