/*
 * Drives the player character through simulated frames and checks its turning, speed, animation
 * state, ground correction, footstep puffs, tutorial hint and the escape of an offered monster.
 * Each test, and each row of a table, builds a fresh world, so no case inherits motion or flags
 * from another. Input is placed in the world's services before a step consumes it, and results are
 * read back from the character's body, object and animator.
 */
#include <gtest/gtest.h>

#include <optional>

#include "flow/GameManager.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/FloatingJoystick.h"
#include "platform/RigidBody.h"
#include "player/MainCharacterController.h"
#include "support/TestWorld.h"
#include "support/WorldKit.h"

namespace mm::test {
namespace {

constexpr float kSpeed = 6;

// A floor whose top is at y = 0, a character just clear of it (or at `height`) with a joystick, an
// animator that knows "Move" and "Idle", a footstep puff template and a hand hint.
struct WalkWorld : TestWorld {
    explicit WalkWorld(float height = 0.02f) {
        scene.SetLayerName(7, "Floor");
        scene.SetLayerName(8, "Player");
        AddFloor(scene, {.layer = 7});

        // Puffs() recognises puffs by this name among the scene's roots, so renaming the template
        // would make every count zero.
        GameObject& puff = scene.CreateTemplate("Puff");
        puff.name = "Puff";

        stick = &scene.CreateObject("Joystick").AddBehaviour<FloatingJoystick>();
        GameObject& hand = scene.CreateObject("Hand");
        // Starts hidden, yet the tutorial test finds the hint showing before its first frame, so
        // loading the scene has to be what turns it on.
        hand.SetActive(false);
        manager = &scene.CreateObject("GameManager").AddBehaviour<GameManager>();
        manager->handTutorial = hand;

        GameObject& hero = AddHero(scene, {.at = {0, height, 0},
                                           .layer = 8,
                                           .center = {0, 1, 0},
                                           .states = {{"Idle", "", "Idle", ""}, {"Move", "", "Move", ""}}});
        buttons = &scene.CreateObject("Buttons");
        character = &hero.AddBehaviour<MainCharacterController>();
        character->floatingJoystick = *stick;
        character->speed = kSpeed;
        // Walking and spawning share one template, so Puffs() cannot tell the two apart; the tests
        // separate them by timing.
        character->walkingVfx = scene.FindTemplate("Puff");
        character->spawningVfx = scene.FindTemplate("Puff");
        character->buttons = *buttons;
        scene.Load();
    }

    // One frame with the stick held at `axes`, or let go.
    void Frame(std::optional<Vec2> axes) {
        // The pointer is held up as well, so that the stick alone steers the character.
        services.input.SetStick(axes);
        services.input.SetPointer(false, {0, 0});
        Step();
    }
    Vec3 Velocity() const { return character->Body()->Velocity(); }
    Vec3 Facing() const { return character->Object().Forward(); }
    std::string State() const { return character->Object().GetBehaviour<Animator>()->CurrentState(); }
    int Puffs() const {
        int n = 0;
        // A root reference can be empty, so it is tested before its name is read.
        for (const ObjectRef& r : scene.Roots())
            if (r && r->name == "Puff")
                ++n;
        return n;
    }

    FloatingJoystick* stick;
    GameManager* manager;
    GameObject* buttons;
    MainCharacterController* character;
};

void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_LT(glm::distance(actual, expected), 1e-3f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST(Walking, TheStickTurnsAtOnceAndWalksAtFullSpeed) {
    struct Case {
        const char* what;
        Vec2 axes;
        Vec3 facing;
    };
    // One over the square root of two: the stick (0.1, 0.1) has to give the facing (0.707, 0,
    // 0.707) and a velocity of about 4.24 on x and z, the same full speed of 6 as a stick pushed
    // all the way. Stick y maps to world z.
    const float d = 0.70710678f;
    const Case cases[] = {
        {"just out of the dead zone to the right", {0.06f, 0}, {1, 0, 0}},
        {"up", {0, 1}, {0, 0, 1}},
        {"down", {0, -0.5f}, {0, 0, -1}},
        {"a small diagonal", {0.1f, 0.1f}, {d, 0, d}},
    };
    for (const Case& c : cases) {
        WalkWorld w;
        w.Frame(c.axes);
        ExpectNear(w.Facing(), c.facing, c.what);
        ExpectNear(w.Velocity(), c.facing * kSpeed, c.what);
        EXPECT_TRUE(w.character->AlreadyMoving()) << c.what;
        // Facing and velocity are right after one frame; the animator gets a second one before its
        // state is read.
        w.Frame(c.axes);
        EXPECT_EQ(w.State(), "Move") << c.what;
    }
}

TEST(Walking, InsideTheDeadZoneNothingChanges) {
    WalkWorld w;
    w.Frame(Vec2{0, 1});
    const Vec3 velocity = w.Velocity();
    // This stick is 0.071 long, more than the 0.06 that already walks in the test above, so the
    // dead zone cannot be a circle measured by the stick's length.
    w.Frame(Vec2{0.05f, -0.05f});
    ExpectNear(w.Facing(), {0, 0, 1}, "facing kept");
    ExpectNear(w.Velocity(), velocity, "still sliding at the last velocity");
    EXPECT_EQ(w.State(), "Move");
}

TEST(Walking, LettingGoStopsUnlessAThrowOrCaptureRuns) {
    struct Case {
        const char* what;
        bool throwing, catching;
        bool stops;
    };
    const Case cases[] = {
        {"plain release", false, false, true},
        {"release during a throw", true, false, false},
        {"release during a capture", false, true, false},
    };
    for (const Case& c : cases) {
        WalkWorld w;
        w.Frame(Vec2{1, 0});
        w.Frame(Vec2{1, 0});
        // The flags are raised only after two walking frames, so the release meets a character
        // that is already moving.
        w.character->throwingBall = c.throwing;
        w.character->catchingHyperMonster = c.catching;
        w.Frame(std::nullopt);
        w.Step();
        EXPECT_EQ(w.State(), c.stops ? "Idle" : "Move") << c.what;
        EXPECT_EQ(w.character->AlreadyMoving(), !c.stops) << c.what;
        EXPECT_EQ(glm::length(w.Velocity()) == 0, c.stops) << c.what;
    }
}

TEST(Walking, TheGroundCorrectionLiftsOnlyBeyondItsSlack) {
    struct Case {
        float height;
        float after;
    };
    // The slack ends somewhere between the two heights: from 0.3 the character is brought to 0.05
    // above the floor, while at 0.2 it is left where it is.
    for (const Case& c : {Case{0.3f, 0.05f}, Case{0.2f, 0.2f}}) {
        WalkWorld w(c.height);
        w.services.input.SetStick(Vec2{1, 0});
        w.services.input.SetPointer(false, {0, 0});
        // Called directly instead of through a step, so no simulated time passes and the height
        // read next is the work of the correction alone, not of gravity.
        w.character->OverallMovement();
        EXPECT_NEAR(w.character->Object().Position().y, c.after, 1e-4f) << c.height;
    }
}

TEST(Walking, FootstepPuffsComeOnlyWhileMoving) {
    WalkWorld w;
    w.Run(1);
    EXPECT_EQ(w.Puffs(), 0) << "standing still";
    // 25 frames at 60 a second are 0.417 s, just past the first check.
    for (int i = 0; i < 25; ++i)
        w.Frame(Vec2{0, 1});  // first check at 0.375 s of walking time
    EXPECT_GE(w.Puffs(), 1);
    w.Frame(std::nullopt);
    w.Run(2);
    EXPECT_EQ(w.Puffs(), 0) << "each puff is gone a second later, and none come while standing";
}

TEST(Walking, TheHandHintHidesOnTheFirstWalkingFrameOfTheTutorial) {
    WalkWorld w;
    ASSERT_TRUE(w.manager->handTutorial->ActiveSelf());
    w.Frame(Vec2{0, 0.02f});
    EXPECT_TRUE(w.manager->handTutorial->ActiveSelf()) << "inside the dead zone";
    w.Frame(Vec2{0, 1});
    EXPECT_FALSE(w.manager->handTutorial->ActiveSelf());
}

TEST(Walking, WalkingAwayFromAnOfferedMonsterLetsItEscape) {
    WalkWorld w;
    GameObject& monster = w.scene.CreateObject("Monster");
    // Walking along x at 6 units a second, the character is 3 units away once x passes sqrt(9 -
    // 8.41), about 0.77. That takes about 0.13 s, or 8 frames, well within the loop below.
    monster.localPosition = {0, 0, -2.9f};
    w.character->currentMonster = monster;
    // A second reference, kept apart from the character's own, tells the character letting go of
    // the monster from the monster being destroyed.
    ObjectRef gone(monster);
    w.Frame(Vec2{1, 0});
    EXPECT_TRUE(w.buttons->ActiveSelf()) << "within 3 units";
    for (int i = 0; i < 10 && w.buttons->ActiveSelf(); ++i)
        w.Frame(Vec2{1, 0});
    EXPECT_FALSE(w.buttons->ActiveSelf());
    // At most 11 frames, or 0.18 s, have been walked, too short for a footstep puff, so this one
    // comes from the escape.
    EXPECT_GE(w.Puffs(), 1);
    w.Run(0.3);
    EXPECT_FALSE(w.character->currentMonster) << "the shrink ended";
    EXPECT_TRUE(gone) << "destroyed 0.2 s after the shrink";
    w.Run(0.25);
    EXPECT_FALSE(gone);
}

}  // namespace
}  // namespace mm::test
