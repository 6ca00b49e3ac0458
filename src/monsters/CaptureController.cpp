/*
 * Judges taps against a randomly placed arc on a dial, or fills an image tap by tap, and starts
 * the monster's capture on success. PopulateAndCalculateMinMax places the arc, works out its
 * bounds from its fill and starts the arrow; TryToCatch then tests the arrow's angle against those
 * bounds. TryToCapture needs no angle and only adds to the image's fill. Both ways share isFilled,
 * which lets the ring start one capture at most.
 */
#include "monsters/CaptureController.h"

#include <string>

#include "flow/GameManager.h"
#include "game/SceneNames.h"
#include "platform/Services.h"

namespace mm {

namespace {

constexpr float kFullTurn = 360;
constexpr float kLoopedPunch = 0.5f;
constexpr float kTapPunch = 0.1f;
constexpr int kPunchVibrato = 2;
constexpr float kPunchElasticity = 2;

// The layout it checks: the ring holds the dial, the arrow and the hint; the dial holds this image
// and the right area; this image holds the ball icons.
std::string RingRule(const CaptureController& c) {
    const GameObject& self = c.Object();
    if (!self.GetBehaviour<Image>())
        return "it is not on the capture image";
    if (self.ChildCount() < 2)
        return "the capture image has no two ball icons at children 0 and 1";
    const GameObject* dial = self.Parent();
    const GameObject* area = dial ? dial->Child(names::kRightArea) : nullptr;
    if (!area || !area->GetBehaviour<Image>())
        return "its parent has no right-area image at child 1";
    const GameObject* ring = dial->Parent();
    if (!ring || ring->ChildCount() <= names::kRingHint)
        return "the ring (its grandparent) has no arrow at child 1 and hint at child 2";
    return {};
}

}  // namespace

void CaptureController::Describe(TypeBuilder<CaptureController>& t) {
    t.Name("CaptureController")
        .Field("creature", &CaptureController::creature)
        .Required()
        .Field("duration", &CaptureController::duration)
        .Operation("PopulateAndCalculateMinMax", &CaptureController::PopulateAndCalculateMinMax)
        .Operation("TryToCatch", &CaptureController::TryToCatch)
        .Operation("TryToCapture", &CaptureController::TryToCapture)
        .Rule("the ring's image, icons, right area, arrow and hint", RingRule);
}

void CaptureController::OnStart() {
    image = Object().GetBehaviour<Image>();
    LookUpParts();
}

// Called again by the methods that use the parts, so that they do not depend on OnStart having
// run.
void CaptureController::LookUpParts() {
    const GameObject* dial = Object().Parent();
    const GameObject* ring = Ring();
    rightArea = dial ? dial->Child(names::kRightArea) : nullptr;
    arrowParent = ring ? ring->Child(names::kRingArrow) : nullptr;
}

GameObject* CaptureController::Ring() const {
    const GameObject* dial = Object().Parent();
    return dial ? dial->Parent() : nullptr;
}

// The ball index doubles as the child index, so the monster's SetBallIndex has to come before the
// ring is set up for the matching icon to shake.
GameObject* CaptureController::BallIcon() const {
    const CreatureController* monster = creature.Get();
    return monster ? Object().Child(monster->GetBallIndex()) : nullptr;
}

Image* CaptureController::RightAreaImage() const {
    const GameObject* area = rightArea.Get();
    return area ? area->GetBehaviour<Image>() : nullptr;
}

void CaptureController::PopulateAndCalculateMinMax() {
    const int a = Services::Get().random.Range(-360, 0);
    LookUpParts();
    if (GameObject* area = rightArea.Get())
        area->SetLocalEulerAngles({0, 0, static_cast<float>(a)});
    if (GameObject* ring = Ring())
        if (GameObject* hint = ring->Child(names::kRingHint))
            hint->SetActive(GameManager::instance && GameManager::instance->AmITutorial());
    // The bounds are angles from 0 to 360. With a = -90 and a fill of 0.25, min is 270, b is -180
    // and max is 180, so the arc covers 180 to 270.
    min = static_cast<float>(a) + kFullTurn;
    const Image* arc = RightAreaImage();
    const float f = arc ? arc->FillAmount() : 0;
    float b = static_cast<float>(a) - f * kFullTurn;
    // An arc that passes the zero angle wraps once: a = -300 with a fill of 0.25 gives min 60 and
    // b = -390, which becomes -30, so max is 330.
    if (b < -kFullTurn)
        b += kFullTurn;
    max = b + kFullTurn;
    // At a fill of 1 the bounds meet, and would judge the whole dial as a single angle.
    fullCircle = f >= 1;

    // A ring set up again keeps one turning arrow, not two at double speed.
    rotationTween.Kill();
    punchRotation.Kill();
    if (GameObject* arrow = arrowParent.Get())
        // About the dial's own axis: the dial may lean toward the camera, and where it stands
        // upright this is the world's z.
        rotationTween = TweenRotateBy(*arrow, {0, 0, 1}, -kFullTurn, duration, Space::Local)
                            .SetEase(Ease::Linear)
                            .SetLoops(kForever, LoopType::Restart);
    if (GameObject* icon = BallIcon())
        punchRotation =
            TweenPunchRotation(*icon, {0, 0, kIconPunch}, kLoopedPunch, kPunchVibrato, kPunchElasticity)
                .SetLoops(kForever, LoopType::Yoyo);
}

bool CaptureController::CalculateIfRight() const {
    if (fullCircle)
        return true;
    const GameObject* arrow = arrowParent.Get();
    if (!arrow)
        return false;
    const float z = arrow->EulerAngles().z;
    // max above min means that the arc crosses zero and is tested in two pieces. With min 60 and
    // max 330, an angle of 350 or 20 hits and 100 misses.
    if (max > min)
        return (0 <= z && z <= min) || (max <= z && z <= kFullTurn);
    return max <= z && z <= min;
}

void CaptureController::TryToCatch() {
    // A miss changes nothing: the arrow keeps turning and the next tap is judged afresh.
    if (isFilled || !CalculateIfRight())
        return;
    rotationTween.Kill();
    punchRotation.Kill();
    isFilled = true;
    if (CreatureController* monster = creature.Get())
        monster->CaptureMe();
}

void CaptureController::TryToCapture() {
    CreatureController* monster = creature.Get();
    Image* fill = image.Get();
    if (isFilled || !monster || !fill)
        return;
    // At a captureRate of 1 each tap adds a quarter, so four taps fill an empty image; at 0.5 it
    // takes eight.
    fill->SetFillAmount(fill->FillAmount() + monster->captureRate * kTapShare);
    if (GameObject* icon = BallIcon())
        TweenPunchRotation(*icon, {0, 0, kIconPunch}, kTapPunch, kPunchVibrato, kPunchElasticity);
    if (fill->FillAmount() >= 1) {
        fill->SetFillAmount(1);
        isFilled = true;
        monster->CaptureMe();
    }
}

// Scales the present fill, so repeated calls multiply. The bounds are left as they were;
// PopulateAndCalculateMinMax has to run afterwards for the hit test to follow the new size.
void CaptureController::SetRightAreaSize(float value) {
    LookUpParts();
    if (Image* area = RightAreaImage())
        area->SetFillAmount(area->FillAmount() * value);
}

}  // namespace mm
