#include <gtest/gtest.h>

#include "platform/UiSystem.h"
#include "support/CatchWorld.h"

namespace mm::test {
namespace {

const Vec2 kNorth{0, 1};

// Walks north into the field once a patch shakes and stops there; the monster is then offered.
GameObject& WalkIntoTheShakingPatch(CatchWorld& w) {
    EXPECT_TRUE(w.StepUntil([&] { return w.Shaking() != nullptr; }));
    EXPECT_TRUE(w.StepUntil([&] { return !w.Monsters().empty(); }, 120, kNorth)) << "walked into no patch";
    w.Frame();
    EXPECT_TRUE(w.StepUntil([&] { return w.character->currentMonster.Get() != nullptr; }, 60));
    return *w.Monsters().front();
}

TEST(Capture, ACatchFromTheGrassToTheCounter) {
    CatchWorld w;
    GameObject& monster = WalkIntoTheShakingPatch(w);
    const ObjectRef caught(monster);
    EXPECT_EQ(w.spawner->currentCreatures, 1);
    EXPECT_TRUE(w.buttons->ActiveSelf()) << "the panel offers the monster";
    EXPECT_EQ(w.captureButton->GetBehaviour<Image>()->sprite.name, "button0");
    EXPECT_EQ(monster.layer, names::kMonsterLayer);

    UiSystem::Click(*w.captureButton);
    EXPECT_TRUE(w.character->throwingBall);
    EXPECT_FALSE(w.buttons->ActiveSelf());
    // The clip's release event throws: one ball leaves its stock, the ball flies to the monster,
    // and the catch, certain from here, is saved with the ball's spending in that frame.
    ASSERT_TRUE(w.StepUntil([&] { return w.character->catchingHyperMonster; }, 60));
    EXPECT_FALSE(w.character->throwingBall);
    EXPECT_EQ(w.Balls(), 1);
    EXPECT_EQ(w.services.store->GetInt(keys::kHyperballLvl1, -1), 2);
    EXPECT_EQ(w.services.store->GetInt("Monster0", 0), 1);
    EXPECT_EQ(w.services.store->GetInt("MonsterCaught0", 0), 1);
    EXPECT_EQ(w.services.analytics->Count("Caught Monster Number 0"), 1);
    EXPECT_EQ(w.spawner->currentCreatures, 0);
    EXPECT_EQ(w.Shown(0), 0) << "shown when the ball comes back";
    EXPECT_FALSE(w.kindPopUp->ActiveSelf());
    w.Run(0.4);
    EXPECT_EQ(w.level1->GetBalls(), 2);

    // The sequence shows the catch; walking stays suspended while the picture flies.
    ASSERT_TRUE(w.StepUntil([&] { return w.Shown(0) == 1; }, 180));
    EXPECT_TRUE(w.kindPopUp->ActiveSelf()) << "the new kind's pop-up";
    EXPECT_EQ(w.services.store->GetInt("Monster0", 0), 1);
    EXPECT_EQ(w.services.analytics->Count("Caught Monster Number 0"), 1);
    EXPECT_EQ(w.character->currentMonster.Get(), nullptr);
    EXPECT_TRUE(w.character->catchingHyperMonster);
    ASSERT_EQ(w.RootsNamed("Gained"), 1);
    GameObject* picture = nullptr;
    for (const ObjectRef& r : w.scene.Roots())
        if (r && r->name == "Gained")
            picture = r->Child(0);
    int frames = 0;
    while (w.character->catchingHyperMonster && frames < 120) {
        w.Frame(kNorth);
        ++frames;
    }
    EXPECT_GE(frames, 36) << "walking resumed before the picture reached its row";
    EXPECT_LE(frames, 50);
    const Vec3 before = w.character->Object().Position();
    w.Frame(kNorth);
    w.Frame(kNorth);
    EXPECT_GT(w.character->Object().Position().z, before.z) << "walking resumes after the picture";
    w.Run(1);
    EXPECT_EQ(w.RootsNamed("Gained"), 0);
    EXPECT_EQ(w.Balls(), 0);
    EXPECT_EQ(caught.Get(), nullptr) << "the caught monster is gone";
    EXPECT_NE(picture, nullptr);
}

// Which ball the panel shows for a kind and the stocks, and whether the press throws it.
TEST(Capture, TheBallChosenForEachKindAndStock) {
    struct Case {
        int kind, l1, l2;
        bool onlyOneBall;
        int shown;  // ball level index on the capture button
        bool throws;
    };
    const Case cases[] = {
        {2, 3, 0, false, 0, true},   {2, 0, 3, false, 1, true}, {1, 0, 0, false, 0, false},
        {5, 10, 0, false, 1, false}, {5, 0, 2, false, 1, true}, {7, 1, 0, true, 0, true},
        {7, 0, 0, true, 0, false},   {0, 2, 2, false, 0, true},
    };
    for (const Case& c : cases) {
        CatchWorld w({.level1 = c.l1, .level2 = c.l2});
        w.character->onlyeBall = c.onlyOneBall;
        GameObject& m = w.PlaceMonster(c.kind, {0, 1.26f, 2});
        w.character->StartTheCapture(m);
        EXPECT_EQ(w.captureButton->GetBehaviour<Image>()->sprite.name, "button" + std::to_string(c.shown))
            << "kind " << c.kind;
        w.character->TryCaptureMonster();
        EXPECT_EQ(w.character->throwingBall, c.throws) << "kind " << c.kind;
        EXPECT_EQ(w.notice->ActiveSelf(), !c.throws) << "kind " << c.kind;
        if (!c.throws) {
            EXPECT_EQ(w.notice->Child(0)->Child(0)->GetBehaviour<Image>()->sprite.name,
                      "missing" + std::to_string(c.shown));
            EXPECT_TRUE(w.buttons->ActiveSelf()) << "the panel stays and the monster stays offered";
            continue;
        }
        ASSERT_TRUE(w.StepUntil([&] { return w.character->catchingHyperMonster; }, 60));
        w.Run(0.4);
        const int thrown = c.shown == 0 ? c.l1 - w.level1->GetBalls() : c.l2 - w.level2->GetBalls();
        EXPECT_EQ(thrown, 1) << "kind " << c.kind;
    }
}

TEST(Capture, ASecondRefusalRestartsTheNotice) {
    CatchWorld w({.level1 = 0});
    GameObject& m = w.PlaceMonster(1, {0, 1.26f, 2});
    w.character->StartTheCapture(m);
    w.character->TryCaptureMonster();
    w.Run(0.3);
    EXPECT_GT(w.notice->localScale.x, 0.5f);
    w.character->TryCaptureMonster();
    EXPECT_EQ(w.notice->localScale.x, 0) << "it restarts from nothing";
    w.Run(1.2);
    EXPECT_TRUE(w.notice->ActiveSelf());
    w.Run(0.1);
    EXPECT_FALSE(w.notice->ActiveSelf()) << "hidden 1.25 s after the second refusal";
}

TEST(Capture, ASecondMonsterOfferedReplacesTheFirst) {
    CatchWorld w({.level1 = 0, .level2 = 2});
    GameObject& first = w.PlaceMonster(1, {0, 1.26f, 2});
    GameObject& second = w.PlaceMonster(6, {1, 1.26f, 2});
    const ObjectRef firstRef(first);
    w.character->StartTheCapture(first);
    w.character->StartTheCapture(second);
    w.Step();
    EXPECT_EQ(firstRef.Get(), nullptr) << "the first vanishes at once";
    EXPECT_EQ(w.spawner->currentCreatures, 1);
    EXPECT_EQ(w.character->currentMonster.Get(), &second);
    EXPECT_EQ(w.captureButton->GetBehaviour<Image>()->sprite.name, "button1");
    EXPECT_EQ(w.RootsNamed("Puff"), 1);
}

// Walking toward a monster offered at `distance`: the first walking frame measures before moving.
TEST(Capture, AnOfferedMonsterEscapesOnlyBeyondThreeUnits) {
    for (const auto& [distance, escapes] : {std::pair{3.0f, false}, std::pair{3.05f, true}}) {
        CatchWorld w;
        const float y = w.character->Object().Position().y;
        GameObject& m = w.PlaceMonster(0, {0, y, distance});
        const ObjectRef ref(m);
        w.character->StartTheCapture(m);
        w.Frame(kNorth);
        w.Frame();
        w.Run(0.6);
        EXPECT_EQ(ref.Get() == nullptr, escapes) << distance;
        EXPECT_EQ(w.spawner->currentCreatures, escapes ? 0 : 1) << distance;
        EXPECT_EQ(w.buttons->ActiveSelf(), !escapes) << distance;
    }
}

TEST(Capture, APressWithNoMonsterOfferedHidesThePanelAndDoesNothing) {
    CatchWorld w;
    GameObject& m = w.PlaceMonster(0, {0, 1.26f, 2});
    w.character->StartTheCapture(m);
    w.character->TryToThrowTheBall(1);  // refused: no level-2 ball, and the monster is let go
    ASSERT_EQ(w.character->currentMonster.Get(), nullptr);
    ASSERT_TRUE(w.buttons->ActiveSelf());
    UiSystem::Click(*w.captureButton);
    EXPECT_FALSE(w.buttons->ActiveSelf());
    EXPECT_FALSE(w.character->throwingBall);
    w.Run(1);
    EXPECT_EQ(w.level1->GetBalls(), 3);
    EXPECT_FALSE(w.character->catchingHyperMonster);
}

// Another monster offered while a capture runs (from the wind-up to the picture's arrival) waits
// for its end: the capture goes on to its one counted catch, the newcomer is offered afterwards if
// still within reach, and otherwise leaves with its place freed.
TEST(Capture, AMonsterOfferedDuringACaptureWaitsForItsEnd) {
    struct Case {
        const char* when;
        double after;  // seconds after the press
        float at;      // the newcomer's distance from the character
        bool offered;
    };
    const Case cases[] = {
        {"during the wind-up", 0.1, 1, true},           {"while the ball flies", 0.5, 1, true},
        {"while it is drawn in", 1.2, 1, true},         {"while the picture flies", 2.2, 1, true},
        {"out of reach, in the flight", 0.5, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        CatchWorld w({.creaturesLimit = 2});
        w.spawner->StopSpawning();  // the count is the monsters placed here
        GameObject& first = w.PlaceMonster(0, {0, 1.26f, 2});
        GameObject& second = w.PlaceMonster(1, {c.at, 1.26f, 2});
        const ObjectRef firstRef(first), secondRef(second);
        w.character->StartTheCapture(first);
        UiSystem::Click(*w.captureButton);
        w.Run(c.after);
        w.character->StartCatchPhase();  // as a patch releasing a monster does
        w.character->StartTheCapture(second);
        w.Step();
        EXPECT_NE(w.character->currentMonster.Get(), &second) << "not offered during the capture";
        EXPECT_FALSE(w.buttons->ActiveSelf());
        EXPECT_NE(secondRef.Get(), nullptr);
        EXPECT_TRUE(w.StepUntil(
            [&] { return !w.character->catchingHyperMonster && !w.character->throwingBall; }, 240));
        EXPECT_EQ(w.services.store->GetInt("Monster0", 0), 1) << "the first is caught";
        EXPECT_EQ(w.Shown(0), 1);
        EXPECT_EQ(w.level1->GetBalls(), 2) << "with one ball";
        EXPECT_EQ(w.services.analytics->Count("Caught Monster Number 0"), 1);
        EXPECT_EQ(w.character->currentMonster.Get(), c.offered ? &second : nullptr) << "then the newcomer";
        EXPECT_EQ(w.buttons->ActiveSelf(), c.offered);
        EXPECT_EQ(secondRef.Get() != nullptr, c.offered) << "out of reach, it leaves";
        EXPECT_EQ(w.spawner->currentCreatures, c.offered ? 1 : 0);
        if (!c.offered)
            continue;
        UiSystem::Click(*w.captureButton);
        EXPECT_TRUE(w.StepUntil([&] { return w.Shown(1) == 1; })) << "the second is caught";
        EXPECT_EQ(w.level1->GetBalls(), 1);
        EXPECT_EQ(w.spawner->currentCreatures, 0);
        w.Run(1);
        EXPECT_EQ(w.Balls(), 0) << "no ball left behind";
    }
}

// A key held while the capture button is pressed (desktop, browser): the press stops the character,
// so it does not slide on into the next patch; and the picture of an earlier capture arriving ends
// nothing of the one running.
TEST(Capture, ThePressStopsTheCharacterAndOnlyItsOwnPictureEndsTheCapture) {
    CatchWorld w;
    w.spawner->StopSpawning();
    const float y = w.character->Object().Position().y;
    GameObject& m = w.PlaceMonster(0, {0, y, 2.5f});
    w.character->StartTheCapture(m);
    w.Frame(kNorth);
    ASSERT_GT(glm::length(w.character->Body()->Velocity()), 1) << "walking";
    w.services.input.SetStick(kNorth);
    UiSystem::Click(*w.captureButton);
    EXPECT_EQ(glm::length(w.character->Body()->Velocity()), 0) << "stopped by the press";
    const Vec3 at = w.character->Object().Position();
    for (int frame = 0; frame < 30; ++frame)
        w.Frame(kNorth);
    EXPECT_LT(glm::distance(w.character->Object().Position(), at), 0.01f) << "no slide while the ball flies";

    GameObject& stale = w.scene.CreateObject("Old Picture");
    w.character->StopCatching(stale);
    EXPECT_TRUE(w.character->catchingHyperMonster) << "another capture's picture ends nothing";
    EXPECT_TRUE(w.StepUntil([&] { return !w.character->catchingHyperMonster; }, 240, kNorth));
    EXPECT_EQ(w.Shown(0), 1);
}

}  // namespace
}  // namespace mm::test
