// The allies spawner's door cycles, and what a sent ally does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/RuleFault.h"
#include "support/TestWorld.h"
#include "monsters/AlliesSpawner.h"
#include "monsters/AllyController.h"
#include "platform/Animator.h"
#include "platform/Camera.h"

namespace mm::test {
namespace {

constexpr float kSpawnRate = 0.5f;

// A door with an animator that knows "Open" and "Close", four other parts, the point to face at
// child 4, and the spawner just inside it; the ally template is a bare object.
struct DoorWorld : TestWorld {
    // Children are numbered in the order they are created, so the four parts take 0 to 3, the
    // facing point takes 4 and the spawner comes after it. The template must exist before it is
    // looked up for the spawner, and the scene is loaded last, once the whole door is in place.
    DoorWorld() {
        GameObject& ally = scene.CreateTemplate("Ally");
        ally.name = "Ally";
        door = &scene.CreateObject("Door");
        door->localPosition = {2, 0, 3};
        animator = &door->AddBehaviour<Animator>();
        animator->states = {{"Shut", "", "", ""}, {"Open", "", "Open", ""}, {"Close", "", "Close", ""}};
        for (int i = 0; i < 4; ++i)
            scene.CreateObject("Part", door);
        scene.CreateObject("Facing Point", door).localPosition = {0, 0, -4};
        GameObject& inside = scene.CreateObject("Spawner", door);
        // With the door at (2, 0, 3), this puts the spawner at (2, 0, 3.5) in the world, which is
        // where the allies are expected to appear.
        inside.localPosition = {0, 0, 0.5f};
        spawner = &inside.AddBehaviour<AlliesSpawner>();
        spawner->spawnRate = kSpawnRate;
        spawner->allyTemplates = {scene.FindTemplate("Ally")};
        scene.Load();
    }
    // Looks at the roots of the scene only, so an ally parented to something else would not be
    // counted. References whose object is gone are skipped.
    std::vector<GameObject*> Allies() const {
        std::vector<GameObject*> out;
        for (const ObjectRef& r : scene.Roots())
            if (r && r->name == "Ally")
                out.push_back(r.Get());
        return out;
    }
    // Steps `frames` frames and returns the frame numbers (from 1) in which an ally came out.
    std::vector<int> SentDuring(int frames) {
        std::vector<int> at;
        // Allies already out are not reported. The inner loop then raises this count to the
        // current one, adding the frame once per new ally, so two allies in frame 7 give 7 twice.
        size_t before = Allies().size();
        for (int f = 1; f <= frames; ++f) {
            Step();
            for (size_t now = Allies().size(); before < now; ++before)
                at.push_back(f);
        }
        return at;
    }
    std::string Door() const { return animator->CurrentState(); }

    GameObject* door;
    Animator* animator;
    AlliesSpawner* spawner;
};

// Frames at 60 per second: the first door opens one frame after the call and its ally comes out a
// second later; each further one follows a door cycle (2 s) and a pause later.
constexpr int kFirst = 1 + 60;
// With a rate of 0.5 this is 2.5 s, or 150 frames, between one ally and the next.
constexpr int kCycle = static_cast<int>((2 + kSpawnRate) * 60);

// The size check returns before the loop could index past the shorter list, but it leaves only
// this helper, not the test that called it. Each frame may be off by one either way, which absorbs
// rounding in the summed frame times.
void ExpectFrames(const std::vector<int>& actual, const std::vector<int>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1) << "ally " << i;
}

TEST(AlliesSpawner, SendsAsManyAsAskedOneDoorCycleApartFacingThePoint) {
    DoorWorld w;
    ASSERT_TRUE(w.spawner->Call("StartWorkers", 3)) << "scene data calls it by name";
    // These two frames are already used up when SentDuring starts counting from 1, hence the two
    // taken off each expected frame: 59, 209 and 359.
    w.Step(2);
    EXPECT_EQ(w.Door(), "Open") << "one frame after the call";
    // The 1200 frames go far beyond the third ally at frame 359, so a fourth one would show up as
    // a wrong size.
    ExpectFrames(w.SentDuring(20 * 60), {kFirst - 2, kFirst - 2 + kCycle, kFirst - 2 + 2 * kCycle});
    EXPECT_EQ(w.spawner->currentAllies, 3);
    EXPECT_EQ(w.Door(), "Close");
    EXPECT_TRUE(w.scene.IsRunning(w.spawner->spawner)) << "it goes on checking";
    for (const GameObject* ally : w.Allies()) {
        EXPECT_LT(glm::distance(ally->Position(), Vec3(2, 0, 3.5f)), 1e-4f) << "from just inside the door";
        // The point stands at z = 3 - 4 = -1 and the allies at z = 3.5 with the same x, so facing
        // it means looking straight down -z.
        EXPECT_GT(glm::dot(ally->Forward(), Vec3(0, 0, -1)), 0.9999f) << "facing the door's point";
    }
}

TEST(AlliesSpawner, LaterAmountsChangeOnlyTheLimit) {
    struct Case {
        const char* what;
        int first;
        int afterSent;  // sent when the second amount comes
        int second;
        int total;
    };
    for (const Case c : {Case{"a larger amount sends the missing ones", 3, 3, 5, 5},
                         Case{"a smaller amount stops the sending, removing none", 3, 2, 1, 2},
                         Case{"the same again changes nothing", 2, 1, 2, 2}}) {
        SCOPED_TRACE(c.what);
        DoorWorld w;
        w.spawner->StartWorkers(c.first);
        // Brings the door to the state the case describes before the amount is changed, by
        // counting allies that really came out rather than frames.
        while (static_cast<int>(w.Allies().size()) < c.afterSent)
            w.Step();
        // Both are taken before the second call, so the comparison catches a routine that was
        // replaced as well as one that was added beside the first.
        const RoutineHandle routine = w.spawner->spawner;
        const size_t routines = w.scene.RoutineCount();
        w.spawner->StartWorkers(c.second);
        EXPECT_EQ(w.spawner->spawner, routine) << "no second routine";
        EXPECT_EQ(w.scene.RoutineCount(), routines);
        // 1800 frames hold twelve door cycles of 150, more than the five allies of the largest
        // case need, so the total is final and not just on its way.
        w.Step(30 * 60);
        EXPECT_EQ(static_cast<int>(w.Allies().size()), c.total);
        EXPECT_EQ(w.spawner->currentAllies, c.total);
    }
}

TEST(AlliesSpawner, ZeroStartsTheRoutineButSendsNoneAndALaterAmountDoesNotStartASecond) {
    DoorWorld w;
    w.spawner->StartWorkers(0);
    EXPECT_TRUE(w.spawner->spawning);
    // An empty list means that not one ally may come out in ten seconds.
    ExpectFrames(w.SentDuring(10 * 60), {});
    EXPECT_TRUE(w.scene.IsRunning(w.spawner->spawner));
    EXPECT_EQ(w.Door(), "Shut") << "the door never opened";

    // Still none sent, so the count is 0 again: one routine must go on alone, or two would both
    // pass the check while the door is open and send one too many.
    w.spawner->StartWorkers(1);
    w.Step(20 * 60);
    EXPECT_EQ(w.Allies().size(), 1u);
}

TEST(AlliesSpawner, StopSpawningEndsTheSendingAtOnceAndLeavesTheDoorAsItWas) {
    DoorWorld w;
    w.spawner->StartWorkers(3);
    // The run ends ten frames after the first ally, while the door is still open and long before
    // the second ally is due at frame 211.
    ExpectFrames(w.SentDuring(kFirst + 10), {kFirst});
    ASSERT_EQ(w.Door(), "Open");
    w.spawner->StopSpawning();
    EXPECT_FALSE(w.scene.IsRunning(w.spawner->spawner));
    w.Step(20 * 60);
    EXPECT_EQ(w.Allies().size(), 1u) << "the ally sent stays; no more come";
    EXPECT_EQ(w.Door(), "Open");
    // Stopping leaves the door open, so it is closed by a call here. The animator shows the new
    // state only after a further frame.
    w.spawner->CloseDoor();
    w.Step();
    EXPECT_EQ(w.Door(), "Close");
}

TEST(AllyController, WalksAFewStepsAboutItsFacingThenTurnsToTheCamera) {
    // Distance and direction are drawn at random, so the bounds below are checked for several
    // seeds.
    for (const uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        TestWorld w(seed);
        GameObject& camera = w.scene.CreateObject("Camera");
        camera.tag = "MainCamera";
        // The camera stands well above the ground, which lets the last check show that the ally
        // turns toward it on the level and does not tilt upward.
        camera.localPosition = {0, 10, -20};
        camera.AddBehaviour<Camera>();
        GameObject& ally = w.scene.CreateObject("Ally");
        ally.localPosition = {0, 0, 0};
        ally.localRotation = QuatFromEuler({0, 90, 0});  // facing +x
        Animator& animator = ally.AddBehaviour<Animator>();
        animator.states = {{"Idle", "", "Idle", ""}, {"Walk", "", "Walk", ""}};
        AllyController& walker = ally.AddBehaviour<AllyController>();
        walker.walkDistance = 3;
        walker.walkSpeed = 1.5f;
        walker.spread = 30;
        w.scene.Load();
        w.Step(2);
        EXPECT_EQ(animator.CurrentState(), "Walk");
        // The longest walk, 3 units at 1.5 per second, takes 2 s, so the ally has stopped by now
        // whatever distance it drew.
        w.Run(2.5);
        const Vec3 end = ally.Position();
        // The ally started at the origin, so the length of its position is the distance walked.
        const float walked = glm::length(end);
        EXPECT_GE(walked, 1.5f - 1e-3f);
        EXPECT_LE(walked, 3 + 1e-3f);
        // The ally first faced +x, so x over the distance is the cosine of the angle it strayed.
        // At 30 degrees that is about 0.866, and a smaller angle gives more.
        EXPECT_GE(end.x / walked, std::cos(glm::radians(30.0f)) - 1e-3f) << "within its spread";
        EXPECT_EQ(end.y, 0);
        w.Run(1);
        EXPECT_EQ(ally.Position(), end) << "it stays where it stopped";
        EXPECT_EQ(animator.CurrentState(), "Idle");
        const Vec3 toCamera = glm::normalize(Vec3(-end.x, 0, -20 - end.z));
        EXPECT_GT(glm::dot(ally.Forward(), toCamera), 0.999f);
    }
}

TEST(AlliesSpawner, ADoorWithoutWhatTheSpawnerNeedsIsRefusedByName) {
    struct Case {
        const char* what;
        std::function<void(DoorWorld&)> breakIt;
        std::string fault;
    };
    const Case cases[] = {
        {"a door that neither opens nor closes", [](DoorWorld& w) { w.animator->states.clear(); },
         "Animator has no state for the trigger \"Open\""},
        {"no closing state", [](DoorWorld& w) { w.animator->states.pop_back(); },
         "has no state for the trigger \"Close\""},
        {"no point to face",
         [](DoorWorld& w) {
             // The order matters. Taking out child 4 removes the facing point but moves the
             // spawner from place 5 to place 4, where it would pass for the point. Taking out
             // child 0 as well leaves four children, numbered 0 to 3, and so no child 4.
             w.door->Child(4)->SetParent(nullptr);
             w.door->Child(0)->SetParent(nullptr);
         },
         "has no child 4"},
    };
    const std::string_view rule = "it stands inside a door that opens, closes and has a point to face";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoorWorld w;
        // The unbroken door has to pass first, so that the fault found afterwards can only come
        // from what the case broke.
        EXPECT_EQ(RuleFault(*w.spawner, rule), "");
        c.breakIt(w);
        const std::string fault = RuleFault(*w.spawner, rule);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

}  // namespace
}  // namespace mm::test
