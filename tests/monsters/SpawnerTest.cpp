/*
 * Tests how grass patches come to shake and release monsters, in a full catching scene. The
 * spawner picks patches over time and raises its count of pending creatures. A shaking patch then
 * turns into a monster when a suitable body enters its trigger, which the tests bring about by
 * calling OnTriggerEnter themselves. The count belongs to the spawner and not to the patch: a
 * release leaves it alone, and only DecCreaturesSpawned lowers it here.
 */
#include <gtest/gtest.h>

#include "support/CatchWorld.h"

namespace mm::test {
namespace {

TEST(Spawner, TheFirstPatchShakesTwoSecondsAfterTheStartWithItsSignAndLeaves) {
    CatchWorld w;
    // Stops just short of the two seconds, and the wait below allows only ten more frames, so the
    // start is pinned from both sides.
    w.Run(1.95);
    EXPECT_EQ(w.Shaking(), nullptr);
    ASSERT_TRUE(w.StepUntil([&] { return w.Shaking() != nullptr; }, 10));
    EXPECT_EQ(w.spawner->currentCreatures, 1);
    EXPECT_EQ(w.spawner->GetShakerGrass(), &w.Shaking()->Object());
    EXPECT_EQ(w.RootsNamed("Puff"), 2) << "the warning sign and the leaves";
    const Vec3 sign = w.spawner->warningSign->Position();
    EXPECT_NEAR(sign.y, w.Shaking()->Object().Position().y + 2, 1e-4f);
    w.Run(0.4);
    EXPECT_NEAR(w.spawner->warningSign->localScale.x, 1, 1e-4f) << "grown in 0.3 s";
}

TEST(Spawner, ThePendingCountHoldsTheFieldAtItsLimit) {
    CatchWorld w({.creaturesLimit = 1, .spawnRate = 0.5f});
    w.Run(10);
    EXPECT_EQ(w.ShakingCount(), 1);
    EXPECT_EQ(w.spawner->currentCreatures, 1);
    // Lowers the count without touching the patch, which goes on shaking. That is why two patches
    // shake after the next cycle although the limit is 1.
    w.spawner->DecCreaturesSpawned();  // as a catch or a flight would
    w.Run(0.6);
    EXPECT_EQ(w.spawner->currentCreatures, 1) << "the next cycle shakes a patch again";
    EXPECT_EQ(w.ShakingCount(), 2);
}

// A patch drawn again while it shakes counts no second monster: every pending one can be released.
TEST(Spawner, EveryPendingMonsterHasAShakingPatch) {
    CatchWorld w({.creaturesLimit = 8, .spawnRate = 0.05f});
    // The limit equals the eight patches of the field, and a cycle takes only 0.05 s, so patches
    // that already shake are bound to be drawn again. Checking in every frame catches a count that
    // is wrong only for a moment.
    for (int n = 0; n < 60 * 8; ++n) {
        w.Step();
        ASSERT_EQ(w.spawner->currentCreatures, w.ShakingCount()) << "frame " << n;
    }
    EXPECT_EQ(w.ShakingCount(), 8) << "the field fills up to its limit";
}

TEST(Spawner, AShakingPatchReleasesExactlyOneMonsterToThePlayerOrAMonster) {
    for (const char* tag : {"Player", "Monster"}) {
        CatchWorld w;
        ASSERT_TRUE(w.StepUntil([&] { return w.Shaking() != nullptr; }));
        GrassController& patch = *w.Shaking();
        // A body with neither tag must not even make the grass wobble, which is the check after
        // next.
        patch.OnTriggerEnter(w.Touch("Untagged"));
        EXPECT_TRUE(patch.shaking) << "another body changes nothing";
        EXPECT_FALSE(patch.grassTween.IsActive());
        patch.OnTriggerEnter(w.Touch(tag));
        // The second entry comes in the same frame, before anything had time to settle, and must
        // not release another monster.
        patch.OnTriggerEnter(w.Touch(tag));
        EXPECT_FALSE(patch.shaking);
        EXPECT_EQ(w.Monsters().size(), 1u) << tag;
        EXPECT_TRUE(patch.grassTween.IsActive()) << "a second entry only wobbles";
        EXPECT_EQ(w.spawner->currentCreatures, 1) << "a release leaves the count as it is";
        GameObject& monster = *w.Monsters().front();
        EXPECT_NEAR(monster.Position().y, MonsterSpawner::kReleaseHeight, 1e-4f);
        EXPECT_EQ(monster.layer, names::kDefaultLayer);
        // Long enough for the monster to land. Until then it stays on the default layer, and only
        // afterwards does it get the monster layer and become the character's current target.
        w.Run(0.6);
        EXPECT_EQ(monster.layer, names::kMonsterLayer) << "landed";
        EXPECT_NEAR(monster.localScale.x, MonsterSpawner::kGrownScale, 1e-4f);
        // 1.5 units along the character's facing, +z here, from where it burst out.
        EXPECT_NEAR(monster.Position().z, patch.Object().Position().z + 1.5f, 1e-3f);
        EXPECT_EQ(w.character->currentMonster.Get(), &monster);
    }
}

// With two patches shaking, each release removes exactly its own sign and leaves.
TEST(Spawner, EachShakingPatchKeepsItsOwnSignAndLeaves) {
    CatchWorld w({.creaturesLimit = 2, .spawnRate = 0.5f});
    ASSERT_TRUE(w.StepUntil([&] { return w.ShakingCount() == 2; }));
    // Keeps a third patch from starting, which would add its own sign and leaves to those counted
    // at the end.
    w.spawner->StopSpawning();
    GrassController* first = nullptr;
    GrassController* second = nullptr;
    // The patches are children 1 to 4 in rows 1 and 2. The first one found shaking goes to first,
    // the other to second.
    for (int row = 1; row <= 2; ++row)
        for (int p = 1; p < 5; ++p)
            if (auto* g = w.field->Child(row)->Child(p)->GetBehaviour<GrassController>(); g->shaking)
                (first ? second : first) = g;
    // The references are copied before the release, so they still name the same objects whatever
    // the patch does with its own fields.
    const ObjectRef firstSign = first->warningSign, secondSign = second->warningSign;
    const ObjectRef secondLeaves = second->leaves;
    ASSERT_TRUE(firstSign && secondSign && !(firstSign == secondSign));
    first->OnTriggerEnter(w.Touch("Player"));
    // A step is needed before looking, as the removed objects are gone only after the frame.
    w.Step();
    EXPECT_EQ(firstSign.Get(), nullptr);
    EXPECT_NE(secondSign.Get(), nullptr) << "the other patch keeps its sign";
    EXPECT_NE(secondLeaves.Get(), nullptr);
    second->OnTriggerEnter(w.Touch("Player"));
    w.Step();
    EXPECT_EQ(secondSign.Get(), nullptr);
    EXPECT_EQ(secondLeaves.Get(), nullptr);
    EXPECT_EQ(w.RootsNamed("Puff"), 2) << "only the two release puffs are left";
}

TEST(Spawner, DuringTheTutorialTheStartingPlotWaitsAfterTheFirstCatch) {
    struct Case {
        bool tutorial;
        int plots;  // the field stands on the last plot of the map
        int timesCaught;
        bool shakes;
    };
    // The patches stay still only when all three hold: the tutorial runs, the field is on plot 0
    // and something has been caught. Each of the other cases changes one of these.
    const Case cases[] = {{true, 1, 0, true}, {true, 1, 1, false}, {true, 2, 1, true}, {false, 1, 1, true}};
    for (const Case& c : cases) {
        CatchWorld w({.tutorial = c.tutorial, .plots = c.plots});
        w.manager->timesCaught = c.timesCaught;
        // Five seconds are well past the two after which the first patch shakes, so no shaking
        // means it is being held back.
        w.Run(5);
        EXPECT_EQ(w.ShakingCount() > 0, c.shakes)
            << "tutorial " << c.tutorial << ", plot " << c.plots - 1 << ", caught " << c.timesCaught;
    }
}

TEST(Spawner, ASingleTemplateAlwaysReleasesItsKind) {
    CatchWorld w({.creaturesLimit = 8, .spawnRate = 0.1f, .kinds = {9}});
    w.Run(4);
    // Enters every patch without asking which ones shake, since the others release nothing.
    for (int row = 1; row <= 2; ++row)
        for (int p = 1; p < 5; ++p)
            w.field->Child(row)->Child(p)->GetBehaviour<GrassController>()->OnTriggerEnter(w.Touch("Player"));
    // With no monster out, the loop below would check nothing and pass.
    ASSERT_FALSE(w.Monsters().empty());
    for (const GameObject* m : w.Monsters())
        EXPECT_EQ(m->GetBehaviour<CreatureController>()->myIndex, 9);
}

}  // namespace
}  // namespace mm::test
