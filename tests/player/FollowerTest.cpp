// The companion: how it is brought in behind the character, and how it runs after it and idles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/BoxCollider.h"
#include "platform/LegacyAnimation.h"
#include "platform/MeshRenderer.h"
#include "platform/UiSystem.h"
#include "player/FollowerController.h"
#include "player/MainCharacterController.h"
#include "support/CatchWorld.h"
#include "support/RuleFault.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

// Two materials that differ in name and colour, so a comparison with ShownMaterial tells which
// look the model wears.
const Material kWhite{"White", Color{1, 1, 1, 1}};
const Material kFur{"Fur", Color{1, 0.5f, 0.1f, 1}};

// Every clip lasts half a second. A looping one keeps playing until another replaces it, while a
// jump runs out, so a test has to look for it within that half second.
Clip NamedClip(std::string name, bool loop) {
    Clip c;
    c.name = std::move(name);
    c.loop = loop;
    c.length = 0.5f;
    return c;
}

// The companion, hidden, with its clips, a model at child 0 and both looks, following `player`.
struct Companion {
    // Wires the companion and the character to each other: the follower gets its player, the
    // character gets its companion. The scene holds the objects and this struct just points at
    // them, so it may go out of scope while they live on.
    Companion(Scene& scene, GameObject& player, MainCharacterController& character) {
        object = &scene.CreateObject("Companion");
        object->SetActive(false);
        follower = &object->AddBehaviour<FollowerController>();
        follower->player = player;
        follower->white = kWhite;
        follower->mine = kFur;
        own = &object->AddBehaviour<LegacyAnimation>();
        own->clips = {NamedClip("RunLegacy", true), NamedClip("IdleLegacy", true),
                      NamedClip("JumpLegacy", false)};
        GameObject& model = scene.CreateObject("Model", object);
        renderer = &model.AddBehaviour<MeshRenderer>();
        renderer->material = kFur;
        modelJump = &model.AddBehaviour<LegacyAnimation>();
        modelJump->clips = {NamedClip("JumpLegacy", false)};
        // The model's jump must not start by itself, or finding it playing would not prove that
        // the follower started it.
        modelJump->playAutomatically = false;
        character.follower = *object;
    }

    GameObject* object;
    FollowerController* follower;
    LegacyAnimation* own;
    MeshRenderer* renderer;
    LegacyAnimation* modelJump;
};

// A character on the "Player" layer whose box reaches half a unit below and in front of its feet,
// so the companion's ray at foot height meets it half a unit before its centre; and the companion.
struct FollowWorld : TestWorld {
    static constexpr float kHalfDepth = 0.5f;

    FollowWorld() {
        // The layer number named here is the one the hero is put on below; a test takes the hero
        // out of the ray's sight by moving it to layer 0.
        scene.SetLayerName(8, "Player");
        hero = &scene.CreateObject("Hero");
        hero->tag = "Player";
        hero->layer = 8;
        BoxCollider& box = hero->AddBehaviour<BoxCollider>();
        box.size = {1, 2, 2 * kHalfDepth};
        box.center = {0, 0.5f, 0};
        character = &hero->AddBehaviour<MainCharacterController>();
        // A local helper: the pointers are copied out before it goes, and the objects stay in the
        // scene.
        Companion c(scene, *hero, *character);
        companion = c.object;
        follower = c.follower;
        own = c.own;
        renderer = c.renderer;
        modelJump = c.modelJump;
        scene.Load();
    }

    // The companion shown and following, `gap` units of ray from the character's box, on the -z side.
    void FollowingAt(float gap) {
        // The gap counts from the box's near face, not the hero's centre: a gap of 5 puts the
        // companion at z = -5.5 and the face is at -0.5. Calling CanStartFollowing directly skips
        // the grow-in. The closing step is already a following frame, so with a gap beyond the
        // allowed distance the companion has run once on return.
        hero->SetPosition({0, 0, 0});
        companion->SetActive(true);
        companion->SetPosition({0, 0, -gap - kHalfDepth});
        follower->CanStartFollowing();
        Step();  // the box enters the physics world
    }
    int StartRunningLines() const {
        int n = 0;
        for (const auto& line : services.log.Lines())
            n += line.text == "StartRunning";
        return n;
    }

    GameObject* hero;
    MainCharacterController* character;
    GameObject* companion;
    FollowerController* follower;
    LegacyAnimation* own;
    MeshRenderer* renderer;
    LegacyAnimation* modelJump;
};

TEST(Follower, RunsFromTheAllowedDistanceOnInclusive) {
    struct Case {
        const char* what;
        float beyond;  // allowedDistance minus the measured distance, in float steps
        bool runs;
    };
    for (const Case c : {Case{"exactly at the allowed distance", 0, true}, Case{"a hair closer", 1, false}}) {
        SCOPED_TRACE(c.what);
        FollowWorld w;
        // Far above the gap, so the companion stands still while the distance is first measured.
        w.follower->allowedDistance = 1000;
        w.FollowingAt(5);
        const float d = w.follower->targetDistance;
        ASSERT_NEAR(d, 5, 1e-3f) << "measured to the surface of the character's collider";
        // The limit is set from the measured value, as the ray need not return exactly 5. Nothing
        // moves in between, so the next frame measures the same d: equal to the limit it runs, and
        // with the limit one float step higher (about 0.0000005 near 5) it stands.
        w.follower->allowedDistance = c.beyond > 0 ? std::nextafter(d, 1000.0f) : d;
        const Vec3 before = w.companion->Position();
        w.Step();
        EXPECT_EQ(w.follower->followSpeed, c.runs ? FollowerController::kRunStep : 0);
        EXPECT_NEAR(glm::distance(w.companion->Position(), before), c.runs ? 0.08f : 0, 1e-5f);
        EXPECT_EQ(w.own->IsPlaying("RunLegacy"), c.runs);
        EXPECT_EQ(w.StartRunningLines(), c.runs ? 1 : 0);
    }
}

TEST(Follower, StopsAtOnceButIdlesOnlyAfterAMoment) {
    FollowWorld w;
    w.FollowingAt(5.04f);  // this frame runs: 0.08 closer, 4.96 away
    ASSERT_TRUE(w.own->IsPlaying("RunLegacy"));
    const Vec3 stopped = w.companion->Position();
    // Eight frames and then two more bracket the delay before idling: the run clip is still on at
    // 8/60 s and the idle clip has taken over by 10/60 s.
    w.Step(8);  // 0.13 s after the last running frame
    EXPECT_EQ(w.follower->followSpeed, 0) << "stops at once";
    EXPECT_LT(w.follower->targetDistance, 5);
    EXPECT_EQ(w.companion->Position(), stopped);
    EXPECT_TRUE(w.own->IsPlaying("RunLegacy")) << "still running on the spot";
    w.Step(2);  // 0.17 s
    EXPECT_TRUE(w.own->IsPlaying("IdleLegacy"));
    EXPECT_EQ(w.StartRunningLines(), 1);

    // The gap grows from 4.96 to 5.96, past the allowed distance again. The log gains one line for
    // the new start, not one for each running frame.
    w.hero->SetPosition({0, 0, 1});  // one unit further: runs again
    w.Step(2);
    EXPECT_TRUE(w.own->IsPlaying("RunLegacy"));
    EXPECT_EQ(w.StartRunningLines(), 2) << "one line at each start of a run";
}

TEST(Follower, RunsStraightAtTheCharacterAtItsHeight) {
    FollowWorld w;
    w.FollowingAt(8);
    w.hero->SetPosition({3, 0.25f, 4});
    // The ray starts at about 12.3 units, so some 7.3 have to be closed at 0.08 a frame. That
    // takes about 91 frames, and 121 leave it settled.
    w.Step(121);
    const Vec3 at = w.companion->Position();
    EXPECT_NEAR(at.y, 0.25f, 1e-5f) << "keeps to the character's height";
    const float gap = w.follower->targetDistance;
    // The last running step begins at 5 or more and covers 0.08, so it cannot end nearer than
    // about 4.92.
    EXPECT_GE(gap, 4.9f);
    EXPECT_LT(gap, 5.05f) << "caught up, one step short of the allowed distance at most";
    const Vec3 toHero = glm::normalize(w.hero->Position() - at);
    EXPECT_GT(glm::dot(w.companion->Forward(), toHero), 0.999f) << "faces the character";
}

TEST(Follower, TheRaySeesOnlyThePlayerLayer) {
    struct Case {
        const char* what;
        bool wall;      // a solid wall on another layer between them
        bool offLayer;  // the character moved off the "Player" layer
        bool moves;
    };
    for (const Case c : {Case{"a wall on another layer does not block it", true, false, true},
                         Case{"nothing on the Player layer ahead: it stands still", false, true, false}}) {
        SCOPED_TRACE(c.what);
        FollowWorld w;
        if (c.wall) {
            // The wall's near face is at z = -3.25 and the companion at -7.5. A ray stopped by the
            // wall would measure 4.25, under the allowed distance, and the companion would stand
            // still.
            GameObject& wall = w.scene.CreateObject("Wall");
            wall.localPosition = {0, 0, -3};
            wall.AddBehaviour<BoxCollider>().size = {10, 4, 0.5f};
        }
        if (c.offLayer)
            w.hero->layer = 0;
        // Seven units is well beyond the allowed distance, so standing still can only come from
        // the ray finding nothing.
        w.FollowingAt(7);
        const Vec3 before = w.companion->Position();
        w.Step();
        EXPECT_EQ(glm::distance(w.companion->Position(), before) > 0.07f, c.moves);
        EXPECT_EQ(w.own->IsPlaying("RunLegacy"), c.moves);
    }
}

TEST(Follower, IsBroughtInOnceBehindTheCharacterAndGrowsIntoItsOwnLook) {
    FollowWorld w;
    w.hero->SetPosition({1, 0, 2});
    // Turned away from the default heading, so that "behind" is along -x: two units back from x =
    // 1 gives -1, with z unchanged.
    w.hero->SetRotation(QuatFromEuler({0, 90, 0}));  // facing +x
    w.Step();
    ASSERT_TRUE(w.character->Call("StartFollower")) << "the catch calls it by name";
    EXPECT_TRUE(w.character->oneTime);
    EXPECT_TRUE(w.companion->ActiveSelf());
    EXPECT_LT(glm::distance(w.companion->Position(), Vec3(-1, 0, 2)), 1e-4f) << "2 units behind";
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_GT(std::abs(glm::dot(w.companion->Rotation(), w.hero->Rotation())), 1 - 1e-6f);
    EXPECT_EQ(w.companion->localScale, Vec3(0));
    EXPECT_EQ(w.renderer->ShownMaterial(), kWhite);

    w.Step(15);  // a quarter of a second
    EXPECT_GT(w.companion->localScale.x, 0.5f);
    EXPECT_LT(w.companion->localScale.x, 1.5f);
    EXPECT_EQ(w.renderer->ShownMaterial(), kWhite) << "white while it grows";
    EXPECT_FALSE(w.follower->canStartFollow);
    const Vec3 waiting = w.companion->Position();
    // Far enough away that the companion would run at once if following were already on.
    w.hero->SetPosition({20, 0, 2});
    w.Step(14);
    EXPECT_EQ(w.companion->Position(), waiting) << "no following during the grow-in";

    // The steps since the call now total 31, or 0.517 s; the check before was at 29, or 0.483 s.
    // The end of the grow-in lies between them.
    w.Step(2);  // past half a second
    EXPECT_EQ(w.companion->localScale, Vec3(1.5f));
    EXPECT_EQ(w.renderer->ShownMaterial(), kFur);
    EXPECT_FALSE(w.renderer->Swapped()) << "back on its own look, every part its own colour";
    EXPECT_TRUE(w.modelJump->IsPlaying("JumpLegacy"));
    EXPECT_TRUE(w.follower->canStartFollow);
    // About 15.5 units to close at 0.08 a frame takes some 194 frames, so 240 are enough.
    w.Step(4 * 60);
    EXPECT_LT(w.follower->targetDistance, 5.05f) << "it ran after the character";
}

TEST(Follower, CelebratesOnlyWhereItCanBeSeen) {
    FollowWorld w;
    w.follower->Celebrate();
    w.Step();
    EXPECT_EQ(w.own->Playing(), "") << "hidden: the jump is not kept for later";
    // Two units is too near to run, so no run clip competes with the jump.
    w.FollowingAt(2);
    ASSERT_TRUE(w.follower->Call("Celebrate"));
    EXPECT_TRUE(w.own->IsPlaying("JumpLegacy"));
}

TEST(Follower, ASceneWithoutItsPartsIsRefusedByName) {
    struct Case {
        const char* what;
        // Damages one part of a world that is already built and loaded.
        std::function<void(FollowWorld&)> breakIt;
        std::string fault;
    };
    const Case cases[] = {
        {"a clip missing", [](FollowWorld& w) { w.own->clips[1].name = "Rest"; },
         "its LegacyAnimation has no clip \"IdleLegacy\""},
        {"the model's own jump missing", [](FollowWorld& w) { w.modelJump->clips.clear(); },
         "its child 0 has no LegacyAnimation with a clip \"JumpLegacy\""},
        {"no model at child 0", [](FollowWorld& w) { w.companion->Child(0)->SetParent(nullptr); },
         "its child 0 has no MeshRenderer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FollowWorld w;
        // The intact scene must pass first, so that the fault found afterwards comes from the
        // damage. RuleFault picks the rule by this exact text and gives an empty string when it
        // holds.
        EXPECT_EQ(RuleFault(*w.follower, "the companion has its clips and a model at child 0"), "");
        c.breakIt(w);
        EXPECT_NE(RuleFault(*w.follower, "the companion has its clips and a model at child 0").find(c.fault),
                  std::string::npos);
    }
    FollowWorld w;
    const std::string_view enabled = "a companion that the scene enables carries its FollowerController";
    // The flag is set with the companion in place, which passes; clearing the reference then
    // leaves the flag as the sole cause of the fault.
    w.character->isFollowerSpawn = true;
    EXPECT_EQ(RuleFault(*w.character, enabled), "");
    w.character->follower = {};
    EXPECT_EQ(RuleFault(*w.character, enabled), "isFollowerSpawn is set but follower is not");
}

// The catch brings the companion: 3 s after the first kind-4 catch of a launch, once.
TEST(Follower, ComesThreeSecondsAfterTheFirstKind4CatchAndOnlyOnce) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        // Level-2 balls are the only stock, and three of them cover the two catches made below.
        CatchWorld w({.level1 = 0, .level2 = 3, .kinds = {4}});
        Companion c(w.scene, w.character->Object(), *w.character);
        w.character->isFollowerSpawn = enabled;
        // Plays a whole catch through the panel button and returns in the frame the counter shows
        // it, which is the moment the delays below are counted from. The argument is the total
        // expected so far, not the number to add.
        auto catchOne = [&w](int counted) {
            GameObject& m = w.PlaceMonster(4, w.character->Object().Position() + Vec3(0, 0, 2));
            m.GetBehaviour<CreatureController>()->StartBeingCaptured();
            w.character->StartTheCapture(m);
            w.Step();
            UiSystem::Click(*w.captureButton);
            EXPECT_TRUE(w.StepUntil([&] { return w.Shown(4) == counted; }, 240));
        };
        catchOne(1);
        // The checks at 2.9 s and 3.1 s bracket the arrival; the half second after them takes the
        // time to 3.6 s, past the end of the grow-in.
        w.Run(2.9);
        EXPECT_FALSE(c.object->ActiveSelf()) << "not yet";
        w.Run(0.2);
        EXPECT_EQ(c.object->ActiveSelf(), enabled);
        if (!enabled)
            continue;
        const GameObject& hero = w.character->Object();
        EXPECT_NEAR(glm::distance(c.object->Position(), hero.Position() - hero.Forward() * 2.0f), 0, 0.1f);
        EXPECT_FALSE(c.follower->canStartFollow);
        w.Run(0.5);
        EXPECT_EQ(c.object->localScale, Vec3(1.5f));
        EXPECT_TRUE(c.follower->canStartFollow) << "following 3.5 s after the catch";

        const Vec3 placed = c.object->Position();
        // A monster offered while a capture runs has to wait for its end, so the first capture is
        // finished before the second begins.
        w.StepUntil([&] { return !w.character->catchingHyperMonster; }, 240);
        catchOne(2);
        // Checked straight after the catch, because the jump does not loop and is over in half a
        // second.
        EXPECT_TRUE(c.own->IsPlaying("JumpLegacy")) << "it cheers the catch";
        // Longer than the 3 s delay, so a second arrival would have come due by now.
        w.Run(4);
        EXPECT_EQ(c.object->localScale, Vec3(1.5f)) << "no second arrival";
        EXPECT_EQ(c.renderer->ShownMaterial(), kFur);
        EXPECT_LT(glm::distance(c.object->Position(), placed), 0.5f) << "not brought in again";
    }
}

}  // namespace
}  // namespace mm::test
