// The capture ring: where its arc lies and how big it is, how the turning arrow is judged against
// it, and the two ways of tapping a monster into its ball.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/GameManager.h"
#include "game/SaveKeys.h"
#include "monsters/CaptureController.h"
#include "monsters/CreatureController.h"
#include "platform/Animator.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "player/MainCharacterController.h"
#include "presentation/RotatorController.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

// Seconds the arrow takes for one full turn.
constexpr float kDuration = 2;

// A monster of `level` carrying its ring, leaning toward the camera as the shipped one does: the dial
// (child 0 of the ring) holds the capture image, with its two ball icons, and the right area at child
// 1; the ring holds the arrow at child 1 and the hint at child 2. A character with two balls makes the
// catch possible, and a game manager answers whether the tutorial runs.
struct RingWorld : TestWorld {
    // The order of creation is part of the setup, because the ring's parts are found by their
    // child number. The arc is a share of the circle, so the default of 0.25 is 90 degrees.
    // Everything is wired together before the scene is loaded.
    explicit RingWorld(int level = 1, float captureRate = 1, float arc = 0.25f, uint64_t seed = 1)
        : TestWorld(seed) {
        GameObject& ball = scene.CreateTemplate("Ball");
        for (const char* part : {"Lid", "Base", "Back"})
            scene.CreateObject(part, &ball);
        GameObject& hero = scene.CreateObject("Hero");
        hero.localPosition = {0, 0, -3};
        scene.CreateObject("Ball Spawn", &hero);
        MainCharacterController& character = hero.AddBehaviour<MainCharacterController>();
        // The same template fills both places, so here the balls differ only by their index.
        character.hyperBalls = {scene.FindTemplate("Ball"), scene.FindTemplate("Ball")};
        character.ballSpawn = *hero.Child(0);
        scene.CreateObject("GameManager").AddBehaviour<GameManager>();

        GameObject& monster = scene.CreateObject("Monster");
        scene.CreateObject("Body", &monster).AddBehaviour<MeshRenderer>();
        GameObject& marker = scene.CreateObject("Indicator", &monster);
        marker.AddBehaviour<RotatorController>();
        GameObject& ring = scene.CreateObject("Ring", &monster);
        ring.SetEulerAngles({42.33f, 0, 0});
        GameObject& dial = scene.CreateObject("Dial", &ring);
        arrow = &scene.CreateObject("Arrow", &ring);
        hint = &scene.CreateObject("Hint", &ring);
        GameObject& capture = scene.CreateObject("Capture", &dial);
        fill = &capture.AddBehaviour<Image>();
        fill->fillMethod = FillMethod::Radial;
        fill->SetFillAmount(0);
        for (const char* icon : {"Ball 1", "Ball 2"})
            scene.CreateObject(icon, &capture);
        GameObject& area = scene.CreateObject("Right Area", &dial);
        rightArea = &area.AddBehaviour<Image>();
        rightArea->fillMethod = FillMethod::Radial;
        rightArea->SetFillAmount(arc);
        monster.AddBehaviour<Animator>();
        creature = &monster.AddBehaviour<CreatureController>();
        creature->level = level;
        creature->captureRate = captureRate;
        creature->captureSprite = *fill;
        creature->indicator = marker;
        ringController = &capture.AddBehaviour<CaptureController>();
        ringController->creature = *creature;
        ringController->duration = kDuration;
        scene.Load();
    }

    // The arrow pointing at `degrees` on the dial.
    void Point(float degrees) { arrow->SetLocalEulerAngles({0, 0, degrees}); }
    // Point sets the local angle, but this reads the angle in the world, through the lean of the
    // ring. The value may therefore come back slightly off the one that was set.
    float Arrow() const { return arrow->EulerAngles().z; }
    float ArcDegrees() const { return rightArea->FillAmount() * 360; }

    GameObject* arrow;
    GameObject* hint;
    Image* fill;
    Image* rightArea;
    CreatureController* creature;
    CaptureController* ringController;
};

// The size of the arc from min down to max, in degrees.
float Span(const CaptureController& c) {
    // The arc runs downward from min to max, so max is the larger number only when the arc passes
    // through 0. With min 20 and max 320 the size is 20 + 360 - 320 = 60. Equal bounds give 0, so
    // a full circle can't be told from an empty arc here.
    return c.max > c.min ? c.min + 360 - c.max : c.min - c.max;
}

TEST(CaptureRing, TheArcEndsAtARandomPlaceAndRunsDownByItsSize) {
    for (const uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        // The seed fixes where the arc lands, so each round tries another place and a failure can
        // be repeated.
        RingWorld w(1, 1, 0.25f, seed);
        w.ringController->PopulateAndCalculateMinMax();
        const CaptureController& c = *w.ringController;
        EXPECT_GE(c.min, 0);
        EXPECT_LT(c.min, 360);
        EXPECT_EQ(c.min, std::round(c.min)) << "a whole degree";
        // The image may report a full turn as 360 or as 0, so the angle is reduced before it is
        // compared with min.
        EXPECT_NEAR(std::fmod(w.rightArea->Object().LocalEulerAngles().z, 360.0f), c.min, 1e-3f)
            << "the arc is drawn where it is judged";
        EXPECT_GE(c.max, 0);
        EXPECT_LT(c.max, 360);
        // A quarter of the circle is 90 degrees, whether or not the arc happens to pass through 0.
        EXPECT_NEAR(Span(c), 90, 1e-3f);
    }
}

TEST(CaptureRing, ArrowAnglesAgainstTheArcBothEndsIncluded) {
    struct Case {
        const char* what;
        float min, max;
        std::vector<float> hits, misses;
    };
    const Case cases[] = {
        {"an arc clear of 0", 260, 170, {170, 200, 259.9f}, {169.5f, 260.5f, 0, 359, 90}},
        {"an arc through 0: min 20 and 60 degrees",
         20,
         320,
         {0, 10, 19.9f, 320.1f, 340, 359.9f},
         {20.5f, 319.5f, 180, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RingWorld w;
        // The bounds are set by hand, without populating the ring, so each case tests the
        // judgement alone against a known arc.
        w.ringController->min = c.min;
        w.ringController->max = c.max;
        for (const float z : c.hits) {
            w.Point(z);
            EXPECT_TRUE(w.ringController->CalculateIfRight()) << z;
        }
        for (const float z : c.misses) {
            w.Point(z);
            EXPECT_FALSE(w.ringController->CalculateIfRight()) << z;
        }
        // Exactly on either end, as the arrow's angle reads.
        for (const float end : {c.min, c.max}) {
            w.Point(end);
            // The angle read back can differ from the one set by a rounding error, which would
            // decide a comparison exactly on the end. So the bound under test is moved to the
            // reading itself, while the other bound gets its value from the case again.
            const float at = w.Arrow();
            w.ringController->min = c.min == end ? at : c.min;
            w.ringController->max = c.max == end ? at : c.max;
            EXPECT_TRUE(w.ringController->CalculateIfRight()) << "on the end at " << end;
        }
    }
}

TEST(CaptureRing, TheBallThrownSizesTheArcAndEachThrowCompounds) {
    struct Case {
        const char* what;
        int level;
        std::vector<int> balls;
        float arc;  // of the circle
    };
    // A ball above the monster's tier multiplies the arc by 1.5 and one below it by 0.667,
    // starting from 0.25. So two better balls give 0.25 * 1.5 * 1.5 = 0.5625, and one weaker ball
    // gives 0.25 * 0.667 = 0.16675.
    const Case cases[] = {
        {"a level-2 ball at a tier-1 monster", 1, {1}, 0.375f},
        {"a level-1 ball at a tier-2 monster", 2, {0}, 0.16675f},
        {"a ball of the monster's own level", 2, {1}, 0.25f},
        {"two better balls", 1, {1, 1}, 0.5625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RingWorld w(c.level);
        // Ball indexes start at 0 while levels start at 1, so index 1 is the level-2 ball. Each
        // call stands for one throw and scales the arc the previous one left.
        for (const int ball : c.balls)
            w.creature->SetBallIndex(ball);
        EXPECT_NEAR(w.rightArea->FillAmount(), c.arc, 1e-5f);
        w.ringController->PopulateAndCalculateMinMax();
        // The bounds must follow the resized image. For an arc of 0.375 they lie 135 degrees
        // apart.
        EXPECT_NEAR(Span(*w.ringController), c.arc * 360, 1e-3f);
    }
}

TEST(CaptureRing, AFullCircleHitsWherePointed) {
    RingWorld w(1, 1, 1);
    w.ringController->PopulateAndCalculateMinMax();
    // Going down 360 degrees from min leads back to min, so the bounds alone look the same as
    // those of an empty arc. The judgement has to take the size of the arc into account too.
    ASSERT_EQ(w.ringController->min, w.ringController->max) << "the bounds meet";
    for (const float z : {0.0f, 0.5f, 90.0f, w.ringController->min + 1, 359.5f}) {
        w.Point(z);
        EXPECT_TRUE(w.ringController->CalculateIfRight()) << z;
    }
    RingWorld empty(1, 1, 0);
    empty.ringController->PopulateAndCalculateMinMax();
    // A quarter turn away from the point where the bounds meet, so the rule that both ends count
    // can't make this a hit.
    empty.Point(empty.ringController->min + 90);
    EXPECT_FALSE(empty.ringController->CalculateIfRight()) << "an empty arc is not a full one";
}

TEST(CaptureRing, TheArrowTurnsSteadilyAndTheHintShowsOnlyInTheTutorial) {
    for (const bool tutorial : {true, false}) {
        SCOPED_TRACE(tutorial);
        RingWorld w;
        // The flag is stored before the ring is populated, since the hint is checked right after
        // that call.
        w.services.store->SetInt(keys::kTutorial, tutorial ? 1 : 0);
        w.Point(0);
        w.ringController->PopulateAndCalculateMinMax();
        EXPECT_EQ(w.hint->ActiveSelf(), tutorial);
        // A quarter of the 2 s turn takes the arrow from 0 down to 270. The half turn that follows
        // takes it to 90, and the last run of one and a quarter turns brings it back to 0.
        w.Run(kDuration / 4);
        EXPECT_NEAR(w.Arrow(), 270, 0.5f) << "a quarter turn down";
        w.Run(kDuration / 2);
        EXPECT_NEAR(w.Arrow(), 90, 0.5f);
        w.Run(kDuration / 4 + kDuration);
        // Near 0 the arrow may read 359.9 or 0.1. Adding half a turn moves these to 179.9 and
        // 180.1, so one tolerance covers both sides.
        EXPECT_NEAR(std::fmod(w.Arrow() + 180, 360.0f), 180, 0.5f) << "round and round";
    }
}

TEST(CaptureRing, ATapInTheArcCatchesAndStopsTheArrowAndLaterTapsDoNothing) {
    RingWorld w;
    w.ringController->PopulateAndCalculateMinMax();
    const float min = w.ringController->min;
    // Wait for the arrow to be clear of the arc, tap; then wait for it inside, tap.
    auto inArc = [&] { return w.ringController->CalculateIfRight(); };
    // The arrow may start inside the arc, depending on where the arc landed, so it first has to
    // leave it for the tap to be a miss.
    while (inArc())
        w.Step();
    w.ringController->TryToCatch();
    EXPECT_FALSE(w.ringController->isFilled);
    EXPECT_FALSE(w.creature->BeingCaught());
    const float before = w.Arrow();
    w.Step();
    EXPECT_NE(w.Arrow(), before) << "a miss leaves the arrow turning";
    int frames = 0;
    // The limit of 240 frames is two full turns, enough to meet the arc wherever it lies. If it
    // never does, the assertion below fails instead of the loop running on.
    while (!inArc() && frames++ < 4 * 60)
        w.Step();
    ASSERT_TRUE(inArc());
    w.ringController->TryToCatch();
    EXPECT_TRUE(w.ringController->isFilled);
    EXPECT_TRUE(w.creature->BeingCaught());
    const float stopped = w.Arrow();
    w.Step(10);
    EXPECT_EQ(w.Arrow(), stopped) << "the arrow stops where it points";
    // The arc stays where it was through both taps, so a miss does not draw a new place for it.
    EXPECT_EQ(w.ringController->min, min);

    w.ringController->TryToCatch();
    // TryToCapture would add to the image if it still worked, so an amount of 0 shows that the hit
    // has shut out the other way of tapping too.
    w.ringController->TryToCapture();
    EXPECT_EQ(w.fill->FillAmount(), 0) << "after the hit, taps of either kind do nothing";
}

TEST(CaptureRing, TapToFillCatchesOnTheTapThatFillsTheImage) {
    struct Case {
        float captureRate;
        int taps;
    };
    // Each tap adds a quarter of the capture rate. At rate 1 that makes four taps, and at 0.5 each
    // adds 0.125, which makes eight.
    for (const Case c : {Case{1, 4}, Case{0.5f, 8}}) {
        SCOPED_TRACE(c.captureRate);
        RingWorld w(1, c.captureRate);
        w.ringController->PopulateAndCalculateMinMax();
        // Stops one tap short of filling the image, so the catch can be pinned to the very last
        // tap.
        for (int tap = 1; tap < c.taps; ++tap) {
            w.ringController->TryToCapture();
            w.Step();
            EXPECT_NEAR(w.fill->FillAmount(), tap * c.captureRate * 0.25f, 1e-6f);
            EXPECT_FALSE(w.ringController->isFilled) << "tap " << tap;
        }
        const float turning = w.Arrow();
        w.ringController->TryToCapture();
        EXPECT_EQ(w.fill->FillAmount(), 1);
        EXPECT_TRUE(w.ringController->isFilled);
        EXPECT_TRUE(w.creature->BeingCaught());
        w.Step();
        EXPECT_NE(w.Arrow(), turning) << "this way of catching leaves the arrow turning";
        // Further taps of either kind must neither push the image past 1 nor set it back.
        w.ringController->TryToCapture();
        w.ringController->TryToCatch();
        EXPECT_EQ(w.fill->FillAmount(), 1);
    }
}

}  // namespace
}  // namespace mm::test
