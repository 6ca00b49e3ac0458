// The ring as a way to play: in each capture mode a thrown ball ends in a counted catch, one ball
// spent and walking resumed; in timing mode a monster may also break free, and the game goes on.
#include <gtest/gtest.h>

#include "monsters/CaptureController.h"
#include "platform/UiSystem.h"
#include "support/CatchWorld.h"

namespace mm::test {
namespace {

const Vec2 kNorth{0, 1};
constexpr double kFrame = 1.0 / 60;

// A kind-0 monster offered to the character and a ball thrown at it: the frames until the throw's
// ball has arrived and the ring (in a ring mode) is up.
struct ThrownAt {
    explicit ThrownAt(CaptureMode mode, CatchSetup setup = {}) : w(setup) {
        w.character->captureMode = mode;
        monster = w.PlaceMonster(0, {0, 0, 2});
        GameObject& m = *monster.Get();
        m.GetBehaviour<CreatureController>()->StartBeingCaptured();
        w.character->StartTheCapture(m);
        w.Step();
        UiSystem::Click(*w.captureButton);
        EXPECT_TRUE(w.StepUntil([&] { return w.character->catchingHyperMonster; }, 60));
        w.Run(0.3);  // the ball's flight; the ring has been up for 0.05 s
    }
    CaptureController& Ring() {
        return *Creature().captureSprite->Object().GetBehaviour<CaptureController>();
    }
    CreatureController& Creature() { return *monster.Get()->GetBehaviour<CreatureController>(); }
    GameObject& RingRoot() { return *Ring().Object().Parent()->Parent(); }
    // One frame with the pointer pressed, and one with it let go.
    void Tap() {
        w.services.input.SetPointer(true, {270, 480});
        w.Step();
        w.services.input.SetPointer(false, {270, 480});
        w.Step();
    }
    int Caught() const { return w.services.store->GetInt("Monster0", 0); }
    int Stock() const { return w.services.store->GetInt(keys::kHyperballLvl1, -1); }
    void ExpectWalkingResumed() {
        EXPECT_TRUE(w.StepUntil([&] { return !w.character->catchingHyperMonster; }, 240));
        const Vec3 before = w.character->Object().Position();
        w.Frame(kNorth);
        w.Frame(kNorth);
        EXPECT_GT(w.character->Object().Position().z, before.z) << "walking resumed";
        w.Frame();  // and the stick let go
    }

    CatchWorld w;
    ObjectRef monster;
};

TEST(CaptureMode, EachModeEndsInACountedCatch) {
    struct Case {
        CaptureMode mode;
        const char* what;
    };
    for (const Case c :
         {Case{CaptureMode::Throw, "the ball catches"}, Case{CaptureMode::Timing, "a tap in the arc catches"},
          Case{CaptureMode::TapToFill, "four taps catch"}}) {
        SCOPED_TRACE(c.what);
        ThrownAt t(c.mode);
        ASSERT_NE(t.monster.Get(), nullptr);
        if (c.mode == CaptureMode::Throw) {
            EXPECT_FALSE(t.RingRoot().ActiveSelf()) << "no ring in throw mode";
            EXPECT_TRUE(t.Creature().BeingCaught());
        } else {
            EXPECT_TRUE(t.RingRoot().ActiveSelf()) << "the ring shows over the monster";
            EXPECT_FALSE(t.Creature().BeingCaught()) << "the ball alone does not catch";
            t.w.Run(3);
            EXPECT_EQ(t.Caught(), 0) << "it waits for the player";
            EXPECT_TRUE(t.w.character->catchingHyperMonster);
        }
        if (c.mode == CaptureMode::Timing) {
            ASSERT_TRUE(t.w.StepUntil([&] { return t.Ring().CalculateIfRight(); }, 120));
            t.Tap();
        }
        if (c.mode == CaptureMode::TapToFill)
            for (int tap = 0; tap < 4; ++tap)
                t.Tap();
        EXPECT_TRUE(t.Creature().BeingCaught() || t.Caught() == 1);
        EXPECT_TRUE(t.w.StepUntil([&] { return t.Caught() == 1; }, 180)) << "counted";
        EXPECT_EQ(t.Stock(), 2) << "one ball spent";
        EXPECT_EQ(t.w.spawner->currentCreatures, 0);
        t.ExpectWalkingResumed();
    }
}

TEST(CaptureMode, AMonsterMissedInTimingModeBreaksFreeAndTheGameGoesOn) {
    ThrownAt t(CaptureMode::Timing);
    ASSERT_TRUE(t.w.StepUntil([&] { return !t.Ring().CalculateIfRight(); }, 120));
    t.Tap();
    EXPECT_FALSE(t.Ring().isFilled) << "a miss";
    t.w.Run(MainCharacterController::kBreakFreeAfter - 0.5);
    ASSERT_NE(t.monster.Get(), nullptr) << "not free yet";
    t.w.Run(0.6);
    EXPECT_EQ(t.monster.Get(), nullptr) << "broke free";
    EXPECT_EQ(t.Caught(), 0);
    EXPECT_EQ(t.Stock(), 2) << "the ball is spent all the same";
    EXPECT_EQ(t.w.spawner->currentCreatures, 0) << "its place in the grass is free";
    EXPECT_EQ(t.w.character->currentMonster.Get(), nullptr);
    t.ExpectWalkingResumed();

    // The next monster is caught as ever.
    GameObject& next = t.w.PlaceMonster(0, t.w.character->Object().Position() + Vec3(0, 0, 2));
    t.monster = next;
    next.GetBehaviour<CreatureController>()->StartBeingCaptured();
    t.w.character->StartTheCapture(next);
    t.w.Step();
    UiSystem::Click(*t.w.captureButton);
    t.w.Run(0.6);
    ASSERT_NE(t.monster.Get(), nullptr);
    ASSERT_TRUE(t.w.StepUntil([&] { return t.Ring().CalculateIfRight(); }, 120));
    t.Tap();
    EXPECT_TRUE(t.w.StepUntil([&] { return t.Caught() == 1; }, 180));
    EXPECT_EQ(t.Stock(), 1);
}

// The needle's turn judges its first tap only: taps that follow a miss in the same turn do not
// count, even in the arc; the next turn's first tap is judged afresh.
TEST(CaptureMode, InTimingModeOneTapIsJudgedPerTurnOfTheNeedle) {
    ThrownAt t(CaptureMode::Timing);
    const double turn = t.Ring().duration;
    const double ringUp = t.w.scene.Time() - 0.05;
    ASSERT_TRUE(t.w.StepUntil([&] { return !t.Ring().CalculateIfRight(); }, 30));
    t.Tap();
    ASSERT_FALSE(t.Ring().isFilled) << "a miss";
    bool tappedInArc = false;
    while (t.w.scene.Time() + 3 * kFrame < ringUp + turn) {
        tappedInArc = tappedInArc || t.Ring().CalculateIfRight();
        t.Tap();  // mashing
    }
    ASSERT_TRUE(tappedInArc) << "the mashing crossed the arc";
    EXPECT_FALSE(t.Ring().isFilled) << "ignored in the turn of the miss";
    EXPECT_EQ(t.Caught(), 0);
    t.w.Run(3 * kFrame);
    ASSERT_TRUE(t.w.StepUntil([&] { return t.Ring().CalculateIfRight(); }, 120));
    t.Tap();
    EXPECT_TRUE(t.Ring().isFilled) << "the next turn's first tap, in the arc, catches";
    EXPECT_TRUE(t.w.StepUntil([&] { return t.w.Shown(0) == 1; }, 180));
    EXPECT_EQ(t.Stock(), 2);
}

// During the tutorial a monster that breaks free keeps the ball: three misses in a row leave the new
// player with the three balls and the tutorial where it was.
TEST(CaptureMode, ThreeBreakFreesDuringTheTutorialKeepTheBallsAndTheTutorial) {
    CatchWorld w({.tutorial = true});
    w.character->captureMode = CaptureMode::Timing;
    w.spawner->StopSpawning();
    ASSERT_TRUE(w.manager->AmITutorial());
    ASSERT_EQ(w.services.store->GetInt(keys::kHyperballLvl1, -1), 3);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        GameObject& m = w.PlaceMonster(0, w.character->Object().Position() + Vec3(0, 0, 2));
        const ObjectRef monster(m);
        m.GetBehaviour<CreatureController>()->StartBeingCaptured();
        w.character->StartTheCapture(m);
        w.Step();
        UiSystem::Click(*w.captureButton);
        ASSERT_TRUE(w.StepUntil([&] { return w.character->catchingHyperMonster; }, 60));
        w.Run(0.3);
        const CaptureController& ring =
            *m.GetBehaviour<CreatureController>()->captureSprite->Object().GetBehaviour<CaptureController>();
        ASSERT_TRUE(w.StepUntil([&] { return !ring.CalculateIfRight(); }, 120));
        w.services.input.SetPointer(true, {270, 480});
        w.Step();
        w.services.input.SetPointer(false, {270, 480});
        EXPECT_TRUE(w.StepUntil([&] { return monster.Get() == nullptr; }, 300)) << "broke free";
        EXPECT_TRUE(w.StepUntil([&] { return !w.character->catchingHyperMonster; }, 60));
        w.Run(0.5);
        EXPECT_EQ(w.services.store->GetInt(keys::kHyperballLvl1, -1), 3) << "the ball kept";
        EXPECT_EQ(w.level1->GetBalls(), 3);
    }
    EXPECT_TRUE(w.manager->AmITutorial());
    EXPECT_EQ(w.services.store->GetInt(keys::kTutorial, 1), 1) << "not finished";
    EXPECT_EQ(w.services.store->GetInt("Monster0", 0), 0);
}

}  // namespace
}  // namespace mm::test
