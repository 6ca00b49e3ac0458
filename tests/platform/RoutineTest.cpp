/*
 * Drives coroutine routines and calls by name through a small scripted behaviour, and checks on
 * which frame each step happens. The behaviour appends a (step, frame) pair as it runs; a test
 * starts something, steps the world and compares what was recorded. The world's constructor loads
 * the scene, so a routine started before the first step records frame 0. Expected frames follow
 * from 60 frames a second. The other tests cover stopping, deactivation, destruction and unknown
 * names.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/TestWorld.h"

namespace mm::test {
namespace {

// Runs scripted routines and notes the frame of each step.
class Runner : public BehaviourOf<Runner> {
public:
    std::vector<std::pair<int, int64_t>> steps;  // (step, frame)
    int calls = 0;

    static void Describe(TypeBuilder<Runner>& t) {
        t.Name("Runner").Operation("Ping", &Runner::Ping).CallsLater("Ping").Operation("Quiet", &Runner::Ping);
    }
    // Numbering from 100 keeps these entries apart from routine steps, which count from 0.
    void Ping() { steps.push_back({100 + calls++, GetScene().FrameCount()}); }

    // The vector is taken by value so that the coroutine's own frame holds it across waits; a
    // reference could dangle once the caller's argument is gone.
    Routine Waits(std::vector<double> waits) {
        int i = 0;
        steps.push_back({i++, GetScene().FrameCount()});
        for (double w : waits) {
            if (w < 0)
                co_await NextFrame();
            else
                co_await Wait(w);
            steps.push_back({i++, GetScene().FrameCount()});
        }
    }
    Routine Forever() {
        for (;;) {
            steps.push_back({0, GetScene().FrameCount()});
            co_await NextFrame();
        }
    }
    // Set by the test from what StartRoutine returns. That is early enough, because the routine's
    // first part runs inside StartRoutine and reads this only after its first wait.
    RoutineHandle self;
    Routine StopsItself() {
        steps.push_back({0, GetScene().FrameCount()});
        co_await NextFrame();
        StopRoutine(self);
        steps.push_back({1, GetScene().FrameCount()});  // runs on to the next wait
        co_await NextFrame();
        steps.push_back({2, GetScene().FrameCount()});
    }
};

struct RoutineWorld : TestWorld {
    // The runner is created before Load, so it is already loaded when a test starts routines on
    // it.
    RoutineWorld() : runner(scene.CreateObject("r").AddBehaviour<Runner>()) { scene.Load(); }
    Runner& runner;
};

std::vector<int64_t> Frames(const Runner& r) {
    std::vector<int64_t> f;
    for (auto& s : r.steps)
        f.push_back(s.second);
    return f;
}

TEST(Routines, WaitsOfSecondsAndFrames) {
    struct Case {
        const char* name;
        std::vector<double> waits;  // negative: one frame
        std::vector<int64_t> frames;
    };
    // Each frame is the running sum of the waits times 60: 0.1 s is 6 frames, so three of them
    // reach 18 and the last 1/60 s makes 19. Zero seconds still costs a frame.
    const Case cases[] = {
        {"first step at once", {}, {0}},
        {"one frame", {-1}, {0, 1}},
        {"a 1/60 s wait is one frame", {1.0 / 60}, {0, 1}},
        {"zero seconds still waits a frame", {0}, {0, 1}},
        {"half a second", {0.5}, {0, 30}},
        {"waits add up without drift", {0.1, 0.1, 0.1, 1.0 / 60}, {0, 6, 12, 18, 19}},
        {"two seconds", {2.0}, {0, 120}},
    };
    for (const auto& c : cases) {
        // A new world for each case puts the frame count back to 0.
        RoutineWorld w;
        w.runner.StartRoutine(w.runner.Waits(c.waits));
        w.Step(200);
        EXPECT_EQ(Frames(w.runner), c.frames) << c.name;
    }
}

TEST(Routines, StopByHandleAndStopAfterTheEnd) {
    RoutineWorld w;
    RoutineHandle h = w.runner.StartRoutine(w.runner.Forever());
    EXPECT_TRUE(w.scene.IsRunning(h));
    w.Step(3);
    w.runner.StopRoutine(h);
    EXPECT_FALSE(w.scene.IsRunning(h));
    w.Step(3);
    // Frame 0 comes from the start itself and 1 to 3 from the first three steps; the three steps
    // after the stop add nothing.
    EXPECT_EQ(Frames(w.runner), (std::vector<int64_t>{0, 1, 2, 3}));

    RoutineHandle ended = w.runner.StartRoutine(w.runner.Waits({}));
    // With no waits the routine runs to its end inside StartRoutine, so the handle is already
    // spent when it is returned.
    EXPECT_FALSE(w.scene.IsRunning(ended));
    w.runner.StopRoutine(ended);  // nothing happens
    w.runner.StopRoutine(RoutineHandle{});
    w.Step();
}

TEST(Routines, ARoutineThatStopsItselfEndsAtItsNextWait) {
    RoutineWorld w;
    w.runner.self = w.runner.StartRoutine(w.runner.StopsItself());
    w.Step(5);
    ASSERT_EQ(w.runner.steps.size(), 2u);
    EXPECT_EQ(w.runner.steps[1].first, 1);
    EXPECT_EQ(w.scene.RoutineCount(), 0u);
}

TEST(Routines, EndWithTheirBehaviourAndWhenTheObjectIsDeactivated) {
    RoutineWorld w;
    w.runner.StartRoutine(w.runner.Forever());
    w.Step(2);
    w.runner.Object().SetActive(false);
    w.Step(2);
    // Deactivation ends the routine rather than suspending it, so a new one has to be started
    // after reactivation.
    EXPECT_EQ(w.scene.RoutineCount(), 0u);
    w.runner.Object().SetActive(true);
    EXPECT_FALSE(w.runner.StartRoutine(w.runner.Forever()) == RoutineHandle{});
    w.scene.Destroy(w.runner.Object());
    w.Step(2);
    EXPECT_EQ(w.scene.RoutineCount(), 0u);
}

TEST(Routines, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    RoutineWorld w;
    w.runner.Object().SetActive(false);
    EXPECT_FALSE(w.runner.StartRoutine(w.runner.Forever()));
    // The refused routine must not run even its first part, which would have recorded a step at
    // once.
    EXPECT_TRUE(w.runner.steps.empty());
    EXPECT_FALSE(w.services.log.Lines().empty());
}

TEST(DelayedCalls, RunByNameAtTheirDueFrame) {
    struct Case {
        float delay;
        int64_t frame;
    };
    for (const Case c : {Case{0.5f, 30}, Case{0.0f, 1}, Case{1.0f / 60, 1}, Case{1.3f, 78}}) {
        RoutineWorld w;
        w.runner.CallLater("Ping", c.delay);
        w.Step(100);
        ASSERT_EQ(w.runner.steps.size(), 1u) << c.delay;
        EXPECT_EQ(w.runner.steps[0].second, c.frame) << c.delay;
    }
}

TEST(DelayedCalls, DieWithTheirBehaviourAndWarnOnUnknownNames) {
    RoutineWorld w;
    w.runner.CallLater("Ping", 0.5f);
    w.runner.CallLater("NoSuchThing", 0.1f);
    // The warning is logged by CallLater itself, before any frame has run.
    EXPECT_TRUE(w.services.log.Lines().back().text.find("NoSuchThing") != std::string::npos);
    w.Step(10);
    w.scene.Destroy(w.runner.Object());
    // The call was due at frame 30, and these steps go well past it after the object has gone.
    w.Step(60);
    SUCCEED() << "no call reached a destroyed behaviour (the sanitizer would say)";
}

TEST(DelayedCalls, OnlyNamesTheTypeDeclaresAreCalledLater) {
    RoutineWorld w;
    // This name is bound to the same method as "Ping", so a call let through by mistake would show
    // up as a recorded step within the 30 frames.
    w.runner.CallLater("Quiet", 0.1f);  // an operation, but not declared with CallsLater
    EXPECT_NE(w.services.log.Lines().back().text.find("Quiet"), std::string::npos);
    w.Step(30);
    EXPECT_TRUE(w.runner.steps.empty());
}

TEST(DelayedCalls, CallByNameNow) {
    RoutineWorld w;
    // Runs the operation before returning, with no step needed, and reports whether the name was
    // found.
    EXPECT_TRUE(w.runner.Call("Ping"));
    EXPECT_FALSE(w.runner.Call("Pong"));
    EXPECT_EQ(w.runner.calls, 1);
}

}  // namespace
}  // namespace mm::test
