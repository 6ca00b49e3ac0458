// Flies objects along quadratic Bezier curves, one timed routine per flight on this object. The
// thrown ball is its only user: it leaves the hand in the frame it is thrown.
#pragma once

#include "platform/Behaviour.h"

namespace mm {

class BezierTween : public BehaviourOf<BezierTween> {
public:
    static inline BezierTween* instance = nullptr;  // set when first started

    [[gnu::cold]] static void Describe(TypeBuilder<BezierTween>& t) {
        t.Name("BezierTween").Single(&instance, InstanceMoment::FirstStart);
    }

    void StartBezier(GameObject& flying, Vec3 initPoint, Vec3 midPoint, Vec3 endPoint, float timeToReach);
    static Vec3 CalculateQuadraticBezierPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2);

private:
    Routine BezierCurvePos(ObjectRef flying, Vec3 initPoint, Vec3 midPoint, Vec3 endPoint, float timeToReach);
};

}  // namespace mm
