#include "economy/BezierTween.h"

#include "platform/Scene.h"

namespace mm {

void BezierTween::StartBezier(GameObject& flying, Vec3 initPoint, Vec3 midPoint, Vec3 endPoint,
                              float timeToReach) {
    StartRoutine(BezierCurvePos(ObjectRef(flying), initPoint, midPoint, endPoint, timeToReach));
}

Vec3 BezierTween::CalculateQuadraticBezierPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2) {
    const float u = 1 - t;
    return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}

// tParam is not clamped: a long last frame leaves the object just past the end, on the curve's
// continuation, rather than snapping it back.
Routine BezierTween::BezierCurvePos(ObjectRef flying, Vec3 initPoint, Vec3 midPoint, Vec3 endPoint,
                                    float timeToReach) {
    float tParam = 0;
    do {
        tParam += GetScene().DeltaTime() / timeToReach;
        GameObject* o = flying.Get();
        if (!o)
            co_return;
        o->SetPosition(CalculateQuadraticBezierPoint(tParam, initPoint, midPoint, endPoint));
        co_await NextFrame{};
    } while (tParam < 1);
}

}  // namespace mm
