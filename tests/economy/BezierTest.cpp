/*
 * Checks the quadratic curve formula at known points, then flies an object along it and compares
 * its position with the same formula. The expected places depend on frame time, because a flight
 * advances once inside StartBezier and then on every scene step until it ends.
 */
#include <gtest/gtest.h>

#include "economy/BezierTween.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

constexpr Vec3 kFrom{0, 0, 0};
constexpr Vec3 kControl{2, 4, 0};
constexpr Vec3 kTo{4, 0, 2};

TEST(Bezier, TheCurvesEndsAndMiddle) {
    struct Case {
        float t;
        Vec3 expected;
    };
    // At 0.5 the weights are 0.25, 0.5 and 0.25, which gives the point (2, 2, 0.5).
    const Case cases[] = {{0, kFrom}, {1, kTo}, {0.5f, 0.25f * kFrom + 0.5f * kControl + 0.25f * kTo}};
    for (const Case& c : cases) {
        const Vec3 p = BezierTween::CalculateQuadraticBezierPoint(c.t, kFrom, kControl, kTo);
        EXPECT_LT(glm::distance(p, c.expected), 1e-5f) << c.t;
    }
}

struct FlightWorld : TestWorld {
    FlightWorld() {
        flight = &scene.CreateObject("Bezier").AddBehaviour<BezierTween>();
        ball = &scene.CreateObject("Ball");
        scene.Load();
        Step();
    }
    Vec3 At(float t) const { return BezierTween::CalculateQuadraticBezierPoint(t, kFrom, kControl, kTo); }
    BezierTween* flight;
    GameObject* ball;
};

TEST(Bezier, AFlightStartsInItsFrameAndTakesAboutFifteenFramesAtSixty) {
    FlightWorld w;
    ASSERT_EQ(BezierTween::instance, w.flight);
    w.flight->StartBezier(*w.ball, kFrom, kControl, kTo, 0.25f);
    EXPECT_LT(glm::distance(w.ball->Position(), w.At(kDt / 0.25f)), 1e-5f) << "already a little along";
    int frames = 0;
    while (glm::distance(w.ball->Position(), kTo) > 1e-3f && frames < 100) {
        w.Step();
        ++frames;
    }
    EXPECT_GE(frames, 13);
    EXPECT_LE(frames, 15);
}

TEST(Bezier, ALongFrameCarriesTheObjectPastTheEndOnTheCurve) {
    FlightWorld w;
    // This frame's length is what StartBezier uses for its first advance, so a one-second flight
    // begins at 0.1.
    w.scene.Step(0.1f);
    w.flight->StartBezier(*w.ball, kFrom, kControl, kTo, 1);
    EXPECT_LT(glm::distance(w.ball->Position(), w.At(0.1f)), 1e-5f);
    w.scene.Step(0.8f);
    EXPECT_LT(glm::distance(w.ball->Position(), w.At(0.9f)), 1e-4f);
    // 0.1 + 0.8 + 0.4 makes 1.3, and the last position stays there since no later step moves the
    // object.
    w.scene.Step(0.4f);
    EXPECT_LT(glm::distance(w.ball->Position(), w.At(1.3f)), 1e-4f) << "not clamped to the end";
    w.scene.Step(0.1f);
    EXPECT_LT(glm::distance(w.ball->Position(), w.At(1.3f)), 1e-4f) << "the flight has ended";
}

}  // namespace
}  // namespace mm::test
