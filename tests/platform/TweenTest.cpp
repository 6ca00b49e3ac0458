// [SECTION] every kind
// [SECTION] loops
// [SECTION] steps and their frames
// [SECTION] kill
// [SECTION] destruction
// [SECTION] ownership by the creator
// [SECTION] count animation
// [SECTION] handles
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Tween.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

// Allows for rounding in interpolation and quaternion arithmetic. Where a tween must land on its
// end value exactly, the tests compare with EXPECT_EQ instead.
constexpr float kTol = 1e-4f;

void ExpectNear(Vec3 a, Vec3 b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Runs one piece of work in its per-frame step, once.
class Doer : public BehaviourOf<Doer> {
public:
    std::function<void()> work;
    void OnFrame() override {
        // The exchange empties the member before the call, so the work runs once, and work that
        // sets a new job for the next frame does not have it wiped out afterwards.
        if (work)
            std::exchange(work, nullptr)();
    }
};

// A world with one loaded object at the root and a journal of tween steps as (what, frame).
struct TweenWorld : TestWorld {
    // The base class builds the scene first, so the reference member can be bound to an object
    // created in it. Load comes after that, with the object already in place.
    TweenWorld() : object(scene.CreateObject("o")) { scene.Load(); }
    // The frame number is read when the callback runs, not when Note is called, so an entry such
    // as "complete@30" tells when the step happened. The callback holds a pointer to this world
    // and must not run after it is gone.
    std::function<void()> Note(std::string what) {
        return [this, what] { journal.push_back(what + "@" + std::to_string(scene.FrameCount())); };
    }
    GameObject& object;
    std::vector<std::string> journal;
};

// [SECTION] every kind

struct Values {
    // Stands in for the numbers a value tween writes to. The getters and setters below refer to it
    // by reference, so it has to live as long as the tween runs.
    int i = 0;
    float f = 0;
    Color c{0, 0, 0, 0};
};

struct KindCase {
    const char* name;
    std::function<Tween(GameObject&, Values&, float duration)> make;
    std::function<void(const GameObject&, const Values&)> expectEnd;
};

// The end values assume the start position (1, 2, 3) set by the test that uses the table. Moving
// one axis to y = 7 must therefore give (1, 7, 3), with x and z untouched. Punches and shakes are
// expected to end where they began, not at their strength.
std::vector<KindCase> KindCases() {
    return {
        {"move",
         [](GameObject& o, Values&, float d) {
             return TweenMove(o, {4, 5, 6}, d);
         },
         [](const GameObject& o, const Values&) { EXPECT_EQ(o.Position(), Vec3(4, 5, 6)); }},
        {"move one axis", [](GameObject& o, Values&, float d) { return TweenMove(o, Axis::Y, 7, d); },
         [](const GameObject& o, const Values&) { EXPECT_EQ(o.Position(), Vec3(1, 7, 3)); }},
        {"local move",
         [](GameObject& o, Values&, float d) {
             return TweenLocalMove(o, {0.3f, 0.7f, 0.9f}, d);
         },
         [](const GameObject& o, const Values&) { EXPECT_EQ(o.localPosition, Vec3(0.3f, 0.7f, 0.9f)); }},
        {"local move one axis",
         [](GameObject& o, Values&, float d) { return TweenLocalMove(o, Axis::Z, 1.41f, d); },
         [](const GameObject& o, const Values&) { EXPECT_EQ(o.localPosition, Vec3(1, 2, 1.41f)); }},
        {"jump",
         [](GameObject& o, Values&, float d) {
             return TweenJump(o, {2.5f, 2, 4.5f}, 2, 3, d);
         },
         [](const GameObject& o, const Values&) { EXPECT_EQ(o.Position(), Vec3(2.5f, 2, 4.5f)); }},
        {"scale", [](GameObject& o, Values&, float d) { return TweenScale(o, Vec3(0.75f, 1.5f, 2), d); },
         [](const GameObject& o, const Values&) { EXPECT_EQ(o.localScale, Vec3(0.75f, 1.5f, 2)); }},
        {"uniform scale", [](GameObject& o, Values&, float d) { return TweenScale(o, 1.25f, d); },
         [](const GameObject& o, const Values&) { EXPECT_EQ(o.localScale, Vec3(1.25f)); }},
        {"scale one axis", [](GameObject& o, Values&, float d) { return TweenScale(o, Axis::Y, 0, d); },
         [](const GameObject& o, const Values&) { EXPECT_EQ(o.localScale, Vec3(1, 0, 1)); }},
        {"rotate",
         [](GameObject& o, Values&, float d) {
             return TweenRotate(o, {60, 0, 0}, d);
         },
         [](const GameObject& o, const Values&) {
             EXPECT_EQ(o.Rotation(), QuatFromEuler({60, 0, 0}));
         }},
        {"rotate by", [](GameObject& o, Values&, float d) { return TweenRotateBy(o, kUp, 90, d); },
         [](const GameObject& o, const Values&) {
             // An object without rotation faces +z, and a quarter turn about kUp brings that to
             // +x. The comparison is approximate because the direction is computed from a
             // quaternion.
             ExpectNear(o.Forward(), {1, 0, 0});
         }},
        {"look at",
         [](GameObject& o, Values&, float d) {
             // The point shares x and y with the start position (1, 2, 3), so the direction to it
             // is straight along -z.
             return TweenLookAt(o, {1, 2, -5}, d);
         },
         [](const GameObject& o, const Values&) {
             ExpectNear(o.Forward(), {0, 0, -1});
         }},
        {"punch position",
         [](GameObject& o, Values&, float d) {
             return TweenPunchPosition(o, {0, 1, 0}, d, 10, 1);
         },
         [](const GameObject& o, const Values&) { EXPECT_EQ(o.localPosition, Vec3(1, 2, 3)); }},
        {"punch rotation",
         [](GameObject& o, Values&, float d) {
             return TweenPunchRotation(o, {0, 0, 30}, d, 10, 1);
         },
         [](const GameObject& o, const Values&) { EXPECT_EQ(o.localRotation, Quat(1, 0, 0, 0)); }},
        {"punch scale",
         [](GameObject& o, Values&, float d) { return TweenPunchScale(o, Vec3(-0.1f), d, 2, 0.2f); },
         [](const GameObject& o, const Values&) { EXPECT_EQ(o.localScale, Vec3(1)); }},
        {"shake rotation",
         [](GameObject& o, Values&, float d) { return TweenShakeRotation(o, d, Vec3(22.5f), 20, 90); },
         [](const GameObject& o, const Values&) { EXPECT_EQ(o.localRotation, Quat(1, 0, 0, 0)); }},
        {"integer",
         [](GameObject& o, Values& v, float d) {
             return TweenInt(
                 o, [&v] { return v.i; }, [&v](int x) { v.i = x; }, 1234567, d);
         },
         [](const GameObject&, const Values& v) { EXPECT_EQ(v.i, 1234567); }},
        {"float",
         [](GameObject& o, Values& v, float d) {
             return TweenFloat(
                 o, [&v] { return v.f; }, [&v](float x) { v.f = x; }, 0.3411765f, d);
         },
         [](const GameObject&, const Values& v) { EXPECT_EQ(v.f, 0.3411765f); }},
        {"colour",
         [](GameObject& o, Values& v, float d) {
             return TweenColor(
                 o, [&v] { return v.c; }, [&v](Color x) { v.c = x; }, Color{0, 0, 0, 0.3411765f}, d);
         },
         [](const GameObject&, const Values& v) {
             EXPECT_EQ(v.c, (Color{0, 0, 0, 0.3411765f}));
         }},
    };
}

TEST(TweenKinds, EveryKindEndsOnItsEndValueAtItsDuration) {
    struct Timing {
        const char* name;
        std::vector<float> frames;  // frame times adding up to the duration, 0.5 s
    };
    // Both lists add up to half a second: 30 frames of 1/60 s, or 18 such frames plus one of 0.2
    // s, which makes 19. The second shows that completion depends on the time elapsed and not on
    // the number of frames.
    std::vector<float> even(30, kDt);
    std::vector<float> longMiddle(10, kDt);
    longMiddle.push_back(0.2f);
    longMiddle.insert(longMiddle.end(), 8, kDt);
    const Timing timings[] = {{"60 fps", even}, {"a long frame in the middle", longMiddle}};

    for (const Timing& timing : timings) {
        for (const KindCase& c : KindCases()) {
            SCOPED_TRACE(std::string(timing.name) + ": " + c.name);
            TweenWorld w;
            w.object.localPosition = {1, 2, 3};
            Values v;
            const Tween t = c.make(w.object, v, 0.5f).OnComplete(w.Note("complete"));
            for (size_t i = 0; i < timing.frames.size(); ++i) {
                // Checked before each step, the last one included, so a tween that ends a frame
                // early fails here. One that ends late fails after the loop.
                EXPECT_TRUE(t.IsActive());
                EXPECT_TRUE(w.journal.empty());
                w.scene.Step(timing.frames[i]);
            }
            EXPECT_FALSE(t.IsActive());
            // The completion must run once and in the final frame, giving complete@30 for the even
            // list and complete@19 for the uneven one.
            EXPECT_EQ(w.journal,
                      std::vector<std::string>{"complete@" + std::to_string(timing.frames.size())});
            c.expectEnd(w.object, v);
        }
    }
}

TEST(TweenKinds, LocalMoveOfAChildLeavesTheParentAlone) {
    TweenWorld w;
    GameObject& child = w.scene.CreateObject("child", &w.object);
    w.object.localPosition = {10, 0, 0};
    // TweenMove works in world space. With the parent at x = 10, reaching world x = 0 needs a
    // local x of -10, so the child's local position has to make up for the parent while the parent
    // stays put.
    TweenMove(child, {0, 0, 5}, 0.2f);
    w.Run(0.2);
    ExpectNear(child.Position(), {0, 0, 5});
    ExpectNear(child.localPosition, {-10, 0, 5});
    EXPECT_EQ(w.object.localPosition, Vec3(10, 0, 0));
}

TEST(TweenKinds, AFullSpinTurnsAllTheWayRound) {
    TweenWorld w;
    // A turn of 360 degrees starts and ends in the same orientation, so blending between the two
    // ends would show no motion. The quarter samples show that the angle itself is animated, and
    // the one at 1.5 s lies half way through the second loop.
    TweenRotateBy(w.object, kUp, 360, 1).SetEase(Ease::Linear).SetLoops(kForever);
    struct Sample {
        double at;
        Vec3 forward;
    };
    const Sample samples[] = {{0.25, {1, 0, 0}}, {0.5, {0, 0, -1}}, {0.75, {-1, 0, 0}}, {1.5, {0, 0, -1}}};
    double now = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        // Run takes a length of time and not a moment, so each sample advances by the difference
        // from the one before.
        w.Run(s.at - now);
        now = s.at;
        ExpectNear(w.object.Forward(), s.forward);
    }
}

TEST(TweenKinds, RotationTakesTheShortestWay) {
    TweenWorld w;
    w.object.SetEulerAngles({0, 170, 0});
    // From 170 to -170 is 20 degrees one way and 340 the other. Half way along the short arc the
    // object faces 180 degrees, which is -z.
    TweenRotate(w.object, {0, -170, 0}, 1).SetEase(Ease::Linear);
    w.Run(0.5);
    ExpectNear(w.object.Forward(), {0, 0, -1});  // through 180, not through 0
}

TEST(TweenKinds, JumpRisesAboveThePathBetweenHops) {
    TweenWorld w;
    // One hop of height 2 over one second: half way, the linear path gives x = 1.5 and the hop is
    // at its peak, y = 2.
    TweenJump(w.object, {3, 0, 0}, 2, 1, 1).SetEase(Ease::Linear);
    w.Run(0.5);
    ExpectNear(w.object.Position(), {1.5f, 2, 0}, 1e-3f);
}

TEST(TweenKinds, PunchSwingsOutFirstAndBackByAtMostTheElasticity) {
    struct Case {
        float elasticity;
        float expectedLow;  // the deepest swing back
    };
    const Case cases[] = {{0.2f, -0.2f}, {1, -1}, {2, -1}, {0, 0}};  // elasticity is held in 0..1
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elasticity);
        TweenWorld w;
        TweenPunchPosition(w.object, {0, 1, 0}, 1, 4, c.elasticity).SetEase(Ease::Linear);
        float high = 0, low = 0, firstMove = 0;
        for (int i = 0; i < 60; ++i) {
            w.Step();
            const float y = w.object.localPosition.y;
            // Keeps the first value that is not zero, so the check below tells which way the punch
            // sets off.
            if (firstMove == 0)
                firstMove = y;
            high = std::max(high, y);
            low = std::min(low, y);
        }
        EXPECT_GT(firstMove, 0);
        EXPECT_NEAR(high, 1, 0.01f);
        // The two bounds hold the deepest swing back between half and all of the expected depth.
        // For elasticity 0.2 that is -0.1 to -0.2; for elasticity 0 it leaves no room for any
        // swing below the start. An elasticity of 2 must give the same range as 1.
        EXPECT_GE(low, c.expectedLow - 1e-5f);
        EXPECT_LE(low, c.expectedLow * 0.5f);  // the first swing back is the largest
        EXPECT_EQ(w.object.localPosition.y, 0);
    }
}

TEST(TweenKinds, ShakeStaysWithinItsStrengthAndFades) {
    TweenWorld w;
    TweenShakeRotation(w.object, 1, Vec3(20), 10, 90, true).SetEase(Ease::Linear);
    // The largest angle on any axis, early for frames 1 to 20 and late for frames 21 to 60.
    // Comparing the two shows the fading without relying on particular shake values.
    float early = 0, late = 0;
    for (int i = 1; i <= 60; ++i) {
        w.Step();
        const Vec3 e = EulerFromQuat(w.object.localRotation);
        for (int a = 0; a < 3; ++a) {
            // Brings an angle into -180 to 180, so that 350 counts as a swing of -10 and not as
            // one far beyond the strength.
            const float angle = std::remainder(e[a], 360.0f);
            EXPECT_LE(std::abs(angle), 20 + 1e-3f) << "frame " << i;
            (i <= 20 ? early : late) = std::max(i <= 20 ? early : late, std::abs(angle));
        }
    }
    EXPECT_GT(early, 5);
    EXPECT_LT(late, early);
    EXPECT_EQ(w.object.localRotation, Quat(1, 0, 0, 0));
}

// [SECTION] loops

TEST(TweenLoops, ThreeCyclesOfEachLoopType) {
    struct Case {
        const char* name;
        LoopType type;
        std::vector<float> expected;  // x at 0.5, 1, ..., 3 seconds
    };
    // At a whole second the next cycle has already begun: restart reads 0 at 1 s and 2 s, and
    // reaches 1 only at 3 s, where no cycle follows. Yoyo runs every second cycle backwards, so
    // after three it ends at the far end. Incremental adds the distance again each time, ending at
    // 3.
    const Case cases[] = {
        {"restart", LoopType::Restart, {0.5f, 0, 0.5f, 0, 0.5f, 1}},
        {"yoyo", LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0.5f, 1}},
        {"incremental", LoopType::Incremental, {0.5f, 1, 1.5f, 2, 2.5f, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        const Tween t = TweenLocalMove(w.object, Axis::X, 1, 1).SetEase(Ease::Linear).SetLoops(3, c.type);
        t.OnComplete(w.Note("complete"));
        for (float x : c.expected) {
            w.Run(0.5);
            EXPECT_NEAR(w.object.localPosition.x, x, kTol) << "at frame " << w.scene.FrameCount();
        }
        // Three cycles of 60 frames give one completion at frame 180, not one for each cycle.
        EXPECT_EQ(w.journal, std::vector<std::string>{"complete@180"});
        EXPECT_FALSE(t.IsActive());
    }
}

// [SECTION] steps and their frames

TEST(TweenSteps, StartUpdateAndCompletionInOrderFromTheFrameAfterTheCall) {
    TweenWorld w;
    Doer& doer = w.object.AddBehaviour<Doer>();
    w.Step(2);
    // The call is made inside a frame step, so the tween first advances in frame 4. The delay of
    // two frames is used up in frame 5, which starts the tween and gives it an update at time
    // zero. Frames 6, 7 and 8 then cover the duration of three frames, making four updates in all.
    doer.work = [&] {
        TweenLocalMove(w.object, Axis::X, 1, 3 * kDt)
            .SetDelay(2 * kDt)
            .OnStart(w.Note("start"))
            .OnUpdate(w.Note("update"))
            .OnComplete(w.Note("complete"));
    };
    w.Step(8);  // the call is in frame 3
    const std::vector<std::string> expected = {"start@5",  "update@5", "update@6",
                                               "update@7", "update@8", "complete@8"};
    EXPECT_EQ(w.journal, expected);
}

TEST(TweenSteps, AnEmptyTweenStillWaitsForTheNextFrame) {
    TweenWorld w;
    Doer& doer = w.object.AddBehaviour<Doer>();
    // With neither duration nor delay the tween is due at once, yet a call made in frame 1
    // completes in frame 2. Its callbacks therefore do not run inside the step that started it.
    doer.work = [&] { TweenScale(w.object, 2, 0).OnComplete(w.Note("complete")); };
    w.Step(3);
    EXPECT_EQ(w.journal, std::vector<std::string>{"complete@2"});
    EXPECT_EQ(w.object.localScale, Vec3(2));
}

TEST(TweenSteps, ADelayedTweenReadsItsStartWhenTheDelayEnds) {
    TweenWorld w;
    TweenScale(w.object, 0, 0.5f).SetDelay(0.75f).SetEase(Ease::Linear);
    w.Run(0.5);
    w.object.localScale = Vec3(2);
    // The first quarter second uses up the rest of the delay and the second is half of the
    // duration. From a start of 2 that gives 1; had the start been read at the call, it would give
    // 0.5.
    w.Run(0.25 + 0.25);
    ExpectNear(w.object.localScale, Vec3(1));  // half way from 2, not from 1
}

TEST(TweenSteps, ChainsOfShortTweensKeepTheLeftoverTime) {
    // 10 tweens of 0.11 s, each started by the completion of the one before: 1.1 s in all, which
    // is 66 frames; losing the rest of each last frame would take 70.
    TweenWorld w;
    int started = 0;
    int64_t lastFrame = 0;
    // The function refers to itself and to the counters by reference, so all of them have to stay
    // alive until the last completion has run.
    std::function<void()> next = [&] {
        // The eleventh call comes from the tenth completion. It notes the frame and starts
        // nothing, which ends the chain.
        if (++started > 10) {
            lastFrame = w.scene.FrameCount();
            return;
        }
        TweenLocalMove(w.object, Axis::X, static_cast<float>(started), 0.11f)
            .SetEase(Ease::Linear)
            .OnComplete(next);
    };
    next();
    w.Step(80);
    EXPECT_EQ(lastFrame, 66);
    EXPECT_EQ(w.object.localPosition.x, 10);
}

// [SECTION] kill

TEST(TweenKill, WithAndWithoutCompletion) {
    struct Case {
        const char* name;
        int framesBefore;  // of a 0.5 s tween after a 0.1 s delay
        bool complete;
        float x;  // right after the kill
        std::vector<std::string> steps;
    };
    // The tween is created before the first step, so its delay of 0.1 s ends in frame 6. By frame
    // 21 it has run 15 frames, 0.25 s of 0.5 s, which puts x at 0.5. A completing kill during the
    // delay still gives the start step before the update and the completion, all in the frame of
    // the kill.
    const Case cases[] = {
        {"in its delay", 3, false, 0, {}},
        {"in its delay, completing", 3, true, 1, {"start@3", "update@3", "complete@3"}},
        {"running", 21, false, 0.5f, {"start@6"}},
        {"running, completing", 21, true, 1, {"start@6", "update@21", "complete@21"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        const Tween t = TweenLocalMove(w.object, Axis::X, 1, 0.5f).SetEase(Ease::Linear).SetDelay(0.1f);
        t.OnStart(w.Note("start")).OnComplete(w.Note("complete"));
        w.Step(c.framesBefore);
        // Attached after the steps, so the updates of earlier frames stay out of the journal. An
        // update entry can then come only from the kill or from something that runs on after it.
        t.OnUpdate([&] {
            if (w.scene.FrameCount() >= c.framesBefore)
                w.Note("update")();
        });
        t.Kill(c.complete);
        EXPECT_FALSE(t.IsActive());
        EXPECT_NEAR(w.object.localPosition.x, c.x, kTol);
        // Sixty frames are more than the whole delay and duration, so a tween that had survived
        // the kill would have moved x or added to the journal by now.
        w.Step(60);
        EXPECT_NEAR(w.object.localPosition.x, c.x, kTol);
        EXPECT_EQ(w.journal, c.steps);
    }
}

TEST(TweenKill, AForeverLoopStopsWhereItStands) {
    TweenWorld w;
    const Tween spin = TweenRotateBy(w.object, kUp, 360, 5).SetLoops(kForever);
    const Tween bob = TweenLocalMove(w.object, Axis::Y, 1.41f, 2).SetLoops(kForever, LoopType::Yoyo);
    // The spin is within its first turn of 5 s. The bob is 1.3 s into its 2 s way back down, so it
    // is still above zero, and the height check proves that there was motion to stop.
    w.Run(3.3);
    const Quat turned = w.object.localRotation;
    const float height = w.object.localPosition.y;
    EXPECT_GT(height, 0.1f);
    spin.Kill();
    bob.Kill();
    w.Run(1);
    // Compared exactly, since even one further step after the kill would change the rotation or
    // the height.
    EXPECT_EQ(w.object.localRotation, turned);
    EXPECT_EQ(w.object.localPosition.y, height);
}

TEST(TweenKill, EveryTweenOfATarget) {
    TweenWorld w;
    GameObject& other = w.scene.CreateObject("other");
    const Tween move = TweenLocalMove(w.object, Axis::X, 1, 1).OnComplete(w.Note("move"));
    const Tween scale = TweenScale(w.object, 2, 1).OnComplete(w.Note("scale"));
    const Tween elsewhere = TweenScale(other, 2, 1).OnComplete(w.Note("other"));
    w.Run(0.5);
    // The count covers the two tweens on this object. The one on the other object runs on to its
    // own end at frame 60.
    EXPECT_EQ(KillTweens(w.object), 2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_TRUE(elsewhere.IsActive());
    w.Run(1);
    EXPECT_EQ(w.journal, std::vector<std::string>{"other@60"});
    EXPECT_EQ(other.localScale, Vec3(2));
}

TEST(TweenKill, ACompletionThatStartsAnotherTweenOnTheSameTargetKeepsIt) {
    TweenWorld w;
    TweenScale(w.object, 0.75f, 0.3f).OnComplete([&] {
        TweenScale(w.object, 0, 0.3f).OnComplete(w.Note("gone"));
    });
    w.Run(0.1);
    // Completing the first tween runs a callback that adds another to the same target while the
    // kill is still going on. The result of 1 shows that the new one is not counted, and it must
    // not be killed either. Started in frame 6, it lasts 18 frames and ends in frame 24.
    EXPECT_EQ(KillTweens(w.object, true), 1);
    EXPECT_EQ(w.object.localScale, Vec3(0.75f));
    w.Run(0.3);
    EXPECT_EQ(w.journal, std::vector<std::string>{"gone@24"});
}

// [SECTION] destruction

TEST(TweenDestruction, ATweenDiesWithItsTargetOrOwner) {
    struct Case {
        const char* name;
        bool destroyOwner;  // else the target
        bool valueTween;
    };
    const Case cases[] = {
        {"target of a move", false, false},
        {"owner of a move", true, false},
        {"owner of an integer tween", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        GameObject& owner = w.scene.CreateObject("owner");
        int count = 0;
        // The third case destroys w.object, the object CountTo was given, even though another
        // owner is set below. The count lives in a local variable, so only the tween can go and
        // not the number it writes.
        Tween t = c.valueTween ? CountTo(w.object, count, 100, w.Note("update"), 1)
                               : TweenMove(w.object, {5, 0, 0}, 1).OnUpdate(w.Note("update"));
        t.SetOwner(owner).OnComplete(w.Note("complete"));
        w.Step(10);
        w.scene.Destroy(c.destroyOwner ? owner : w.object);
        w.Step();  // the object is destroyed at the end of this frame, after the tweens
        const size_t steps = w.journal.size();
        // Ten steps and the one in which the object is destroyed make frame 11, so the tween still
        // gets its update in that frame. The size is stored to show that neither updates nor a
        // completion follow.
        EXPECT_EQ(w.journal.back(), "update@11");
        w.Step(60);
        EXPECT_EQ(w.journal.size(), steps);
        EXPECT_FALSE(t.IsActive());
        // The target can be read only if the owner was the one destroyed; otherwise w.object is
        // already gone.
        if (c.destroyOwner) {
            EXPECT_LT(w.object.Position().x, 5);
        }
    }
}

TEST(TweenDestruction, KillingFromTheTargetsDestroyStepIsSafe) {
    // A behaviour that kills its tween when its object goes, as game classes do.
    struct Holder : BehaviourOf<Holder> {
        Tween tween;
        // The scene is taking the object and its tweens down while this runs, so the kill may meet
        // a tween that is already ending. The test asks that this be harmless and that no active
        // tween is left.
        void OnDestroy() override { tween.Kill(); }
    };
    TweenWorld w;
    Holder& h = w.object.AddBehaviour<Holder>();
    h.tween = TweenScale(w.object, 3, 1);
    w.Step(5);
    w.scene.Destroy(w.object);
    w.Step(3);
    EXPECT_EQ(w.scene.GetSystem<Tweens>()->ActiveCount(), 0u);
}

// [SECTION] ownership by the creator

// Starts a move of another object from one of its steps; the callback reaches into this behaviour,
// as game code does, so a call after its object is gone would read freed memory.
class Mover : public BehaviourOf<Mover> {
public:
    // Has to be set before Move runs, because Move dereferences it without a check. The finished
    // pointer is needed only when outlive is true.
    GameObject* other = nullptr;
    bool outlive = false;
    int* finished = nullptr;  // lives in the test, outside every object
    std::function<void(Mover&)> work;
    Tween moving;
    int completions = 0;

    static void Describe(TypeBuilder<Mover>& t) {
        // Registers Move under a name, which the delayed call and the button binding below use to
        // find it.
        t.Name("Mover").Operation("Move", &Mover::Move).CallsLater("Move");
    }
    void OnFrame() override {
        if (work)
            std::exchange(work, nullptr)(*this);
    }
    void Move() {
        moving = TweenMove(*other, {5, 0, 0}, 1);
        // The outliving callback copies the counter's pointer and leaves this out, because the
        // behaviour may be gone when it runs. The other one uses this, which is sound only as long
        // as the tween dies with its creator.
        if (outlive)
            moving.OutliveCreator().OnComplete([count = finished] { ++*count; });
        else
            moving.OnComplete([this] { ++completions; });
    }
    Routine MoveAfterAWhile() {
        // After the wait the routine goes on in a later frame, outside the OnFrame call that
        // started it. The tween must still be tied to this behaviour's object.
        co_await Wait{0.1};
        Move();
    }
};

TEST(TweenOwnership, ATweenStartedInAnyStepOfABehaviourDiesWithItsObject) {
    struct Case {
        const char* name;
        std::function<void(Mover&)> start;
    };
    const Case cases[] = {
        {"a frame step", [](Mover& m) { m.Move(); }},
        {"a routine after its wait", [](Mover& m) { m.StartRoutine(m.MoveAfterAWhile()); }},
        {"a delayed call", [](Mover& m) { m.CallLater("Move", 0.1f); }},
        {"the completion of its own tween",
         [](Mover& m) { TweenScale(m.Object(), 2, 0.1f).OnComplete([&m] { m.Move(); }); }},
        {"a button press", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        Mover& mover = w.scene.CreateObject("character").AddBehaviour<Mover>();
        mover.other = &w.object;
        mover.work = c.start;
        // The press comes from the test itself and not from a step of any behaviour. The binding's
        // Invoke is the only sign of whose work this is.
        if (!c.start)
            OperationBinding::Bind(mover.Object(), TypeOf<Mover>(), "Move").Invoke();
        // The cases that start late do so after about 0.1 s, so at half a second the move, which
        // lasts one second, is under way in all of them. The assertions make sure of it before the
        // creator is destroyed.
        w.Run(0.5);
        ASSERT_TRUE(mover.moving.IsActive());
        const float x = w.object.Position().x;
        EXPECT_GT(x, 0);
        w.scene.Destroy(mover.Object());
        w.Run(2);
        EXPECT_EQ(w.scene.GetSystem<Tweens>()->ActiveCount(), 0u);
        EXPECT_LT(w.object.Position().x, 5) << "stopped where it stood when its creator went";
    }
}

TEST(TweenOwnership, OneThatMayOutliveItsCreatorFinishesWithoutIt) {
    TweenWorld w;
    int finished = 0;
    Mover& mover = w.scene.CreateObject("seller").AddBehaviour<Mover>();
    mover.other = &w.object;
    mover.outlive = true;
    mover.finished = &finished;
    mover.work = [](Mover& m) { m.Move(); };
    // Half of the move is done when the creator goes. The second after that is enough for the
    // rest, and the counter must read 1: completed, and just once.
    w.Run(0.5);
    w.scene.Destroy(mover.Object());
    w.Run(1);
    EXPECT_EQ(finished, 1);
    ExpectNear(w.object.Position(), {5, 0, 0});
}

TEST(TweenOwnership, AValueTweenBelongsToTheObjectItCountsOnWhoeverAsks) {
    // A coin pays into the balance in its last step; the count goes on after the coin is gone.
    TweenWorld w;
    int balance = 0;
    Doer& coin = w.scene.CreateObject("coin").AddBehaviour<Doer>();
    // The call is made in a step of the coin, but the count is given w.object, and that object
    // decides how long the tween lives. If it belonged to the coin, the balance would stop short
    // of 30.
    coin.work = [&] { CountTo(w.object, balance, 30, [] {}); };
    w.Step();
    w.scene.Destroy(coin.Object());
    w.Run(0.5);
    EXPECT_EQ(balance, 30);
}

TEST(TweenOwnership, AMonsterDestroyedUnderAChainStartedByAnotherObjectEndsTheChainQuietly) {
    // The character shrinks the monster, then lifts it, then spins it, each step started by the
    // last one's completion; the chain reaches the monster and the character through raw pointers.
    struct Case {
        const char* name;
        double destroyAt;  // seconds after the chain starts
        int linksDone;
    };
    // Each link lasts 0.2 s, so destroying the monster at 0.1, 0.3 or 0.5 s interrupts the first,
    // second or third link with 0, 1 or 2 completions behind it. By 1.0 s all three are done.
    const Case cases[] = {
        {"during the first link", 0.1, 0},
        {"during the second link", 0.3, 1},
        {"during the last link", 0.5, 2},
        {"after the chain", 1.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        GameObject& monster = w.scene.CreateObject("monster");
        Doer& character = w.scene.CreateObject("character").AddBehaviour<Doer>();
        int links = 0;
        // The outer function is destroyed as soon as it has run, so the nested callbacks copy the
        // two pointers and do not refer to its captures. The counter is a local of the loop body
        // and outlives the chain, which makes a reference enough.
        character.work = [&, chara = &character, m = &monster] {
            TweenScale(*m, 0.5f, 0.2f).OnComplete([&, chara, m] {
                ++links;
                TweenLocalMove(*m, Axis::Y, 1, 0.2f).OnComplete([&, chara, m] {
                    ++links;
                    TweenRotateBy(*m, kUp, 90, 0.2f).OnComplete([&, chara] {
                        ++links;
                        chara->Object().name = "done";
                    });
                });
            });
        };
        w.Step();  // the chain starts in this frame
        w.Run(c.destroyAt);
        w.scene.Destroy(monster);
        w.Run(1);
        EXPECT_EQ(links, c.linksDone);
        EXPECT_EQ(w.scene.GetSystem<Tweens>()->ActiveCount(), 0u);
        // The name changes only in the last completion, so a broken chain must leave the character
        // with its first name.
        EXPECT_EQ(character.Object().name, c.linksDone == 3 ? "done" : "character");
    }
}

// [SECTION] count animation

TEST(CountAnimation, CountsTenToTwentyInAThirdOfASecond) {
    TweenWorld w;
    int value = 10;
    std::vector<int> shown;
    const Tween t = CountTo(w.object, value, 20, [&] { shown.push_back(value); });
    w.Run(0.3);
    ASSERT_EQ(shown.size(), 18u);
    // The stored integer is the nearest one: 11.08 shows as 11 and 15.56 as 16, where cutting off
    // the fraction would give 15.
    EXPECT_EQ(shown.front(), 11);  // out-quad: 10 + 10 × (1 − (17/18)²) = 11.08
    EXPECT_EQ(shown[5], 16);       // 10 + 10 × (1 − (12/18)²) = 15.56
    EXPECT_EQ(shown.back(), 20);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_FALSE(t.IsActive());
    w.Step(10);
    EXPECT_EQ(shown.size(), 18u);
}

TEST(CountAnimation, ARestartedCountGoesOnFromTheValueShown) {
    TweenWorld w;
    int coins = 10;
    Tween t = CountTo(w.object, coins, 15, [] {});
    // Six of 18 frames give 10 + 5 × (1 − (12/18)²) = 12.78, so 13 is on show when the count is
    // killed. The kill leaves it there and does not jump to 15.
    w.Run(0.1);
    const int shown = coins;
    EXPECT_GT(shown, 10);
    EXPECT_LT(shown, 15);
    t.Kill();
    EXPECT_EQ(coins, shown);
    // The new count starts from the current value of coins, so the display does not fall back to
    // 10. The next check allows an equal value, since a first step can round to the number already
    // shown.
    t = CountTo(w.object, coins, 20, [] {});
    w.Step();
    EXPECT_GE(coins, shown);
    w.Run(0.3);
    EXPECT_EQ(coins, 20);
}

// [SECTION] handles

TEST(TweenHandle, EmptyAndEndedHandlesDoNothing) {
    TweenWorld w;
    const Tween empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_FALSE(empty.IsActive());
    // Settings on an empty handle are accepted and can be chained, but they reach no tween. Even a
    // completing kill must not run the callback, which the exact journal at the end confirms.
    empty.SetEase(Ease::Linear).OnComplete(w.Note("never")).Kill(true);

    const Tween first = TweenScale(w.object, 2, 0.1f);
    w.Run(0.2);
    // A handle whose tween has ended is not empty, it is merely no longer active. Code that holds
    // one has to ask IsActive to learn whether the tween still runs.
    EXPECT_FALSE(first.Empty());
    EXPECT_FALSE(first.IsActive());
    // A new tween may reuse the ended one's place; the old handle must not reach it.
    const Tween second = TweenScale(w.object, 3, 1).OnComplete(w.Note("second"));
    first.Kill();
    first.OnComplete(w.Note("first"));
    EXPECT_TRUE(second.IsActive());
    w.Run(1);
    // The second tween starts after 12 frames and lasts 60, hence frame 72. The lone entry also
    // shows that the callback set through the ended handle was dropped and not given to the new
    // tween.
    EXPECT_EQ(w.journal, std::vector<std::string>{"second@72"});
}

TEST(TweenHandle, ASceneWithoutTweensSaysSo) {
    Services services;
    // A bare scene, not a TestWorld, so there is no tween system in it. Starting a tween then
    // gives an empty handle and a log line naming the object, and KillTweens reports zero.
    Scene scene;
    GameObject& o = scene.CreateObject("lonely");
    EXPECT_TRUE(TweenMove(o, {1, 0, 0}, 1).Empty());
    EXPECT_TRUE(services.log.Contains("tween on lonely not started: the scene has no tween system"));
    EXPECT_EQ(KillTweens(o), 0);
}

}  // namespace
}  // namespace mm::test
