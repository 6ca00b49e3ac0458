/*
 * Follows a monster in a whole catching scene, from wandering to being caught. Each test builds
 * its own CatchWorld, places a monster of a chosen kind and drives its controller directly, then
 * reads the results from the scene, the save and the analytics. The capture tests first tell the
 * character to start the capture and then call CaptureMe, and from there time alone carries the
 * sequence on. The spawner is stopped wherever the test runs for long, so that it sends nothing
 * into the scene meanwhile.
 */
#include <gtest/gtest.h>

#include "support/CatchWorld.h"

namespace mm::test {
namespace {

// Finds the ring's hit arc from the capture image: both hang on the same dial, and the arc is its
// child 1. Returns a share of the circle.
float Arc(const GameObject& monster) {
    const Image& capture = *monster.GetBehaviour<CreatureController>()->captureSprite.Get();
    return capture.Object().Parent()->Child(1)->GetBehaviour<Image>()->FillAmount();
}

// The ball's level against the monster's tier sizes the ring's hit arc, compounding.
TEST(Creature, TheBallThrownSizesTheRingsArc) {
    struct Case {
        int kind, ball;
        float once, twice;
    };
    // The kinds stand for two tiers. Kind 5 shrinks the arc for ball 0 and keeps it for ball 1,
    // while kind 1 keeps it for ball 0 and widens it by half for ball 1.
    const Case cases[] = {{5, 0, 0.25f * 0.667f, 0.25f * 0.667f * 0.667f},
                          {1, 1, 0.375f, 0.5625f},
                          {1, 0, 0.25f, 0.25f},
                          {5, 1, 0.25f, 0.25f}};
    for (const Case& c : cases) {
        CatchWorld w;
        GameObject& m = w.PlaceMonster(c.kind, {0, 1.26f, 2});
        CreatureController& creature = *m.GetBehaviour<CreatureController>();
        creature.SetBallIndex(c.ball);
        EXPECT_NEAR(Arc(m), c.once, 1e-5f) << c.kind << " " << c.ball;
        // The same ball again scales the arc once more, except where ball and tier match and the
        // factor is 1.
        creature.SetBallIndex(c.ball);
        EXPECT_NEAR(Arc(m), c.twice, 1e-5f) << c.kind << " " << c.ball;
        EXPECT_EQ(creature.GetBallIndex(), c.ball);
    }
}

TEST(Creature, AWanderingMonsterKeepsToItsAreaAndStopsWhenCaptured) {
    CatchWorld w;
    w.spawner->StopSpawning();
    GameObject& m = w.PlaceMonster(0, {0, 1.26f, 4});
    CreatureController& creature = *m.GetBehaviour<CreatureController>();
    creature.BeginMonsterBehaviour();
    Vec3 previous = m.Position();
    bool moved = false;
    for (int n = 0; n < 60 * 30; ++n) {
        w.Step();
        const Vec3 p = m.Position();
        // The monster starts at (0, 4), so its area reaches 3 units to either side and 2 units
        // forward and back.
        EXPECT_GE(p.x, -3 - 1e-3f);
        EXPECT_LE(p.x, 3 + 1e-3f);
        EXPECT_GE(p.z, 2 - 1e-3f);
        EXPECT_LE(p.z, 6 + 1e-3f);
        EXPECT_NEAR(p.y, 1.26f, 1e-4f);
        // Without this, a monster that never moved would pass every bound above.
        moved = moved || glm::distance(p, previous) > 1e-4f;
        previous = p;
    }
    EXPECT_TRUE(moved);
    creature.StartBeingCaptured();
    const Vec3 stopped = m.Position();
    w.Run(10);
    EXPECT_LT(glm::distance(m.Position(), stopped), 1e-4f) << "a monster being captured no longer wanders";
    EXPECT_EQ(m.GetBehaviour<Animator>()->CurrentState(), "Idle");
}

TEST(Creature, TheCaptureSequenceRunsInOrderAndEndsWithTheMonsterGone) {
    CatchWorld w;
    w.spawner->StopSpawning();
    GameObject& m = w.PlaceMonster(3, {0, 1.26f, 2});
    // The object is destroyed at the end of the sequence, so only this reference may be asked
    // about it then. It reads as null once the object is gone.
    const ObjectRef ref(m);
    w.character->StartTheCapture(m);
    CreatureController& creature = *m.GetBehaviour<CreatureController>();
    creature.CaptureMe();
    EXPECT_EQ(m.layer, names::kDefaultLayer);
    EXPECT_EQ(w.Balls(), 1);
    w.Run(0.45);
    EXPECT_TRUE(m.GetBehaviour<Animator>() != nullptr);
    EXPECT_EQ(m.Child(0)->GetBehaviour<MeshRenderer>()->ShownMaterial().name, "White") << "drawn in white";
    w.Run(0.3);
    EXPECT_NEAR(m.localScale.x, 0, 1e-4f) << "shrunk into the ball";
    EXPECT_EQ(w.services.store->GetInt("Monster3", 0), 0) << "not yet counted";
    ASSERT_TRUE(w.StepUntil([&] { return w.services.store->GetInt("Monster3", 0) == 1; }, 60));
    // The clock counts from the start of the world, hence the two frames added to the 1.3 s.
    EXPECT_NEAR(w.scene.Time(), 2.0 / 60 + 1.3, 0.1) << "about 1.3 s after the call";
    EXPECT_EQ(w.spawner->currentCreatures, 0);
    EXPECT_EQ(w.character->Object().GetBehaviour<Animator>()->CurrentState(), "Idle");
    // The character is still idle in the frame that counts the catch and cheers one frame later.
    w.Step();
    EXPECT_EQ(w.character->Object().GetBehaviour<Animator>()->CurrentState(), "Happy");
    w.Run(0.6);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(w.services.analytics->Count("Caught Monster Number 3"), 1);
}

// The first catch of a kind presents it; a second catch of that kind only counts.
TEST(Creature, OnlyTheFirstCatchOfAKindOpensItsPopUp) {
    CatchWorld w;
    w.spawner->StopSpawning();
    for (int round = 0; round < 2; ++round) {
        GameObject& m = w.PlaceMonster(2, {0, 1.26f, 2});
        w.character->StartTheCapture(m);
        m.GetBehaviour<CreatureController>()->CaptureMe();
        // The count in the save goes up by one per round, which marks the moment when the pop-up
        // is decided.
        ASSERT_TRUE(w.StepUntil([&] { return w.services.store->GetInt("Monster2", 0) == round + 1; }, 120));
        EXPECT_EQ(w.kindPopUp->ActiveSelf(), round == 0) << "round " << round;
        EXPECT_EQ(w.kindPopUp->Child(1)->Child(2)->Child(2)->ActiveSelf(), true);
        EXPECT_EQ(w.services.analytics->Count("Caught Monster Number 2"), round + 1);
        // Hidden by hand, so that if it is active in the second round, that catch must have opened
        // it.
        w.kindPopUp->SetActive(false);
        w.Run(1.5);
    }
}

}  // namespace
}  // namespace mm::test
