// The tutorials as their state tables, and the tutorial arrow: when it stays on the character, when
// it hovers over its target, and how it bobs there.
//
// [SECTION] the arrow
// [SECTION] the tutorial in a catch: the gate of the starting plot, the arrow's hover, the level-2 hook
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "economy/CoinNumberController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "flow/EmptyPlotController.h"
#include "flow/GameManager.h"
#include "flow/TutorialArrowController.h"
#include "game/SceneNames.h"
#include "monsters/MonsterSpawner.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/Text.h"
#include "platform/UiSystem.h"
#include "player/MainCharacterController.h"
#include "support/CatchWorld.h"
#include "support/SaleWorld.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

using Saved = std::vector<std::pair<std::string, int>>;

// Everything the tutorials point at, laid out as the map does it, far apart: the starting plot's
// field, selling area and buying area, plot 1 with its bridge, price marker and field; the character
// with the arrow; the coin counter and both ball stocks with their shop buttons.
struct TutorialWorld : TestWorld {
    // With no saved values the world is a first launch, and the first row of the usual-path test
    // expects CatchAtStart from it. Passing "Tutorial" as 0 gives a launch after the tutorial. The
    // values are stored and committed before any object exists, so a controller that reads them
    // while loading sees them as a real launch would.
    explicit TutorialWorld(const Saved& saved = {}) {
        for (const auto& [key, value] : saved)
            services.store->SetInt(key, value);
        services.store->Commit();

        map = &scene.CreateObject("Map");
        GameObject& start = scene.CreateObject("Start", map);
        // Creation order is part of the layout. The paths in names are lists of child indices, as
        // MakePath below shows, so a filler such as Decor holds place 0 and keeps the meadow at 1,
        // the selling stall at 2 and the shop at 3. Inserting or reordering siblings here moves
        // what such a path reaches.
        scene.CreateObject("Decor", &start);
        GameObject& meadow = scene.CreateObject("Meadow", &start);
        startField = &Field("Field", meadow, {-20, 0, 0});
        selling = &Area("Selling", start, 4, names::kSellingAreaTag, {20, 0, 0});
        buying = &Area("Shop", start, 13, names::kBuyingAreasTag, {20, 0, 20});

        GameObject& plot = scene.CreateObject("Plot 1", map);
        plot.localPosition = {0, 0, 40};
        // Plot 1 starts closed: its own mesh is disabled and its fences, trees, meadow and bridge
        // are inactive. The tests open it with CreateThePlot(1).
        plot.AddBehaviour<MeshRenderer>().SetEnabled(false);
        scene.CreateObject("Fences", &plot).SetActive(false);
        scene.CreateObject("Trees", &plot).SetActive(false);
        GameObject& plotMeadow = scene.CreateObject("Meadow", &plot);
        plotMeadow.SetActive(false);
        scene.CreateObject("Flowers", &plotMeadow);
        scene.CreateObject("Rocks", &plotMeadow);
        plotField = &Field("Field", plotMeadow, {0, 0, 1});
        scene.CreateObject("Bridge", &plot).SetActive(false);
        GameObject& unlock = scene.CreateObject("For Sale", &plot);
        unlock.AddBehaviour<EmptyPlotController>().threshold = 10;
        GameObject& marker = scene.CreateObject("Marker", &scene.CreateObject("Prices", &unlock));
        marker.localPosition = {0, 1.4f, -4.4f};
        scene.CreateObject("Coin", &marker);
        scene.CreateObject("Price", &marker).AddBehaviour<Text>();
        priceMarker = &marker;

        GameObject& hero = scene.CreateObject("Player");
        character = &hero.AddBehaviour<MainCharacterController>();
        arrowObject = &scene.CreateObject("Arrow", &hero);
        // The arrow starts hidden, so an active arrow in a test is one that the code under test
        // has shown.
        arrowObject->SetActive(false);
        pointer = &scene.CreateObject("Pointer", arrowObject);
        // The pointer starts in the same rest pose that the arrow tests later compare it with,
        // position and angles both.
        pointer->localPosition = TutorialArrowController::kRestPosition;
        pointer->SetLocalEulerAngles(TutorialArrowController::kRestEuler);
        arrow = &arrowObject->AddBehaviour<TutorialArrowController>();
        character->arrow = *arrowObject;

        coins = &Counter<CoinNumberController>("Coins");
        level1 = &Counter<HyperballController>("Level 1");
        level1->price = scene.CreateObject("Price 1");
        level1->price->AddBehaviour<Text>();
        level1->button = scene.CreateObject("Buy 1");
        scene.CreateObject("Free", level1->button.Get());
        scene.CreateObject("Tutorial Marker", level1->button.Get());
        level2 = &Counter<Hyperball2Controller>("Level 2");
        level2->price = scene.CreateObject("Price 2");
        level2->price->AddBehaviour<Text>();
        level2->button = scene.CreateObject("Buy 2");
        level2->button->AddBehaviour<Image>();
        scene.CreateObject("Free", level2->button.Get());

        GameObject& hand = scene.CreateObject("Hand");
        hand.SetActive(false);
        manager = &scene.CreateObject("GameManager").AddBehaviour<GameManager>();
        manager->map = *map;
        manager->handTutorial = hand;
        // Loading waits until the map, hand, arrow, prices and buttons are wired, so whatever runs
        // during the load finds its references set.
        scene.Load();
        // The tests choose the shaking patches themselves.
        for (GameObject* field : {startField, plotField})
            field->GetBehaviour<MonsterSpawner>()->StopSpawning();
    }

    GameObject& Field(const char* name, GameObject& parent, Vec3 at) {
        GameObject& field = scene.CreateObject(name, &parent);
        field.localPosition = at;
        field.AddBehaviour<MonsterSpawner>();
        for (int row = 0; row < 3; ++row) {
            GameObject& r = scene.CreateObject("Row", &field);
            // The patches are centred on the field: x runs from -2.4 to 2.4 in steps of 1.2, z
            // from -1 to 1. Row 1, patch 3 is at (1.2 * 3 - 2.4, 0, 1 - 1) = (1.2, 0, 0) from the
            // field's centre.
            for (int patch = 0; patch < 5; ++patch)
                scene.CreateObject("Grass", &r).localPosition = {1.2f * patch - 2.4f, 0, row - 1.0f};
        }
        return field;
    }
    // A stall whose child `index` is the tagged area.
    GameObject& Area(const char* name, GameObject& plot, int index, std::string_view tag, Vec3 at) {
        GameObject& stall = scene.CreateObject(name, &plot);
        stall.localPosition = at;
        // For index 4 the parts take places 0 to 3 and the area becomes child 4. The returned
        // object is the area, not the stall, and lies 1.2 south of it: the selling area ends up at
        // (20, 0, -1.2) and the buying area at (20, 0, 18.8), 20 units apart.
        for (int n = 0; n < index; ++n)
            scene.CreateObject("Part", &stall);
        GameObject& area = scene.CreateObject("Area", &stall);
        area.tag = std::string(tag);
        area.localPosition = {0, 0, -1.2f};
        return area;
    }
    template <class T>
    T& Counter(const char* name) {
        GameObject& o = scene.CreateObject(name);
        o.AddBehaviour<Text>();
        return o.AddBehaviour<T>();
    }

    TutorialState State() const { return manager->CurrentTutorialState(); }
    int Sent(const char* event) const { return services.analytics->Count(event); }
    // A capture counted as the capture's end counts it: the count, then the first-catch record.
    void Catch(int kind) {
        // The number of catches and the kinds already caught are separate records, and either can
        // move the tutorial on: a first catch of kind 0, or a count above 2. After the tutorial
        // this helper leaves the count alone and reports just the kind.
        if (manager->AmITutorial())
            manager->IncMonsters();
        manager->SeeIfItFirstTime(kind);
    }
    // What the selling routine does when it runs to its end.
    void SaleEnds() {
        // The event goes out before the count is raised, so while it is handled timesSold holds
        // the sales finished earlier: 0 at the first sale, 1 at the second, 2 at the third.
        // Swapping the two lines would shift the sale that each transition sees by one.
        manager->AdvanceTutorial(TutorialEvent::SaleEnded);
        ++manager->timesSold;
    }
    // Presses the level-1 buy button with enough coins for one ball, and lets the counters run.
    void BuyLevel1() {
        // Exactly one ball's price is added, so a world that started without coins can pay for
        // this ball and no more.
        coins->IncCoins(HyperballController::kPrice);
        Run(0.5);
        level1->IncBalls();
        Run(0.5);
    }
    void MoveCharacterTo(Vec3 at) {
        // A frame follows the move, so the arrow has reacted to the new distance before the caller
        // checks it.
        character->Object().SetPosition(at);
        Step();
    }
    // Both parts are needed: a handle left over from a bob that has ended does not count as
    // bobbing.
    bool Bobbing() const { return !arrow->tweener.Empty() && arrow->tweener.IsActive(); }

    // These point into the scene's objects and are not owned here. The constructor fills them all,
    // and the tests compare arrow targets with them by address.
    GameObject* map;
    GameObject* startField;
    GameObject* plotField;
    GameObject* selling;
    GameObject* buying;
    GameObject* priceMarker;
    MainCharacterController* character;
    // The arrow object carries the controller and is what changes parent: the character while it
    // rests, none while it hovers. Its child, the pointer, is the visible part that turns, bobs
    // and can be hidden on its own.
    GameObject* arrowObject;
    GameObject* pointer;
    TutorialArrowController* arrow;
    CoinNumberController* coins;
    HyperballController* level1;
    Hyperball2Controller* level2;
    GameManager* manager;
};

TEST(Tutorial, TheUsualPathVisitsEveryStateAndPointsTheArrowAtItsTarget) {
    TutorialWorld w;
    struct Step {
        const char* event;
        std::function<void(TutorialWorld&)> happen;
        TutorialState state;
        std::function<GameObject*(TutorialWorld&)> target;
    };
    // The rows share one world, so each builds on those before it. The first catch counts 1 but is
    // the first of kind 0, which is enough to go on to selling. On plot 1 the catch of kind 2
    // brings the count to 2 and changes nothing. The next one brings it to 3, above the limit of
    // 2, and leads to selling although kind 0 is no longer new.
    const Step path[] = {
        {"launch", [](TutorialWorld&) {}, TutorialState::CatchAtStart,
         [](TutorialWorld& w) { return w.startField; }},
        {"the first catch, of kind 0", [](TutorialWorld& w) { w.Catch(0); }, TutorialState::Sell,
         [](TutorialWorld& w) { return w.selling; }},
        {"the first sale ends", [](TutorialWorld& w) { w.SaleEnds(); }, TutorialState::BuyPlot1,
         [](TutorialWorld& w) { return w.priceMarker; }},
        {"plot 1 opens", [](TutorialWorld& w) { w.manager->CreateThePlot(1); }, TutorialState::CatchOnPlot1,
         [](TutorialWorld& w) { return w.plotField; }},
        {"a first catch on plot 1", [](TutorialWorld& w) { w.Catch(2); }, TutorialState::CatchOnPlot1,
         [](TutorialWorld& w) { return w.plotField; }},
        {"the third catch", [](TutorialWorld& w) { w.Catch(0); }, TutorialState::Sell,
         [](TutorialWorld& w) { return w.selling; }},
        {"the second sale ends", [](TutorialWorld& w) { w.SaleEnds(); }, TutorialState::BuyABall,
         [](TutorialWorld& w) { return w.buying; }},
    };
    for (const Step& s : path) {
        s.happen(w);
        // The frame lets the arrow follow the new state before its target and visibility are
        // checked.
        w.Step();
        EXPECT_EQ(w.State(), s.state) << s.event;
        EXPECT_EQ(w.arrow->target.Get(), s.target(w)) << s.event;
        EXPECT_TRUE(w.arrowObject->ActiveSelf()) << s.event;
    }
    EXPECT_EQ(w.Sent("Started Tutorial"), 1);
    w.BuyLevel1();
    EXPECT_EQ(w.State(), TutorialState::Finished);
    EXPECT_FALSE(w.arrowObject->ActiveSelf());
    // A finished tutorial also brings the arrow back under the character, so it is not left behind
    // at its last target.
    EXPECT_EQ(w.arrowObject->Parent(), &w.character->Object());
    // The default of 1 makes the check fail if the key was not written at all.
    EXPECT_EQ(w.services.store->GetInt("Tutorial", 1), 0);
    EXPECT_EQ(w.Sent("Finished Tutorial"), 1);
}

// Each case starts on the usual path, after `prefix` of its events, then sends one more.
TEST(Tutorial, EachTransitionFiresOnItsGuardFromAnyState) {
    // The entries are cumulative: each one assumes that those before it have run, and the note
    // beside it names the state reached by then.
    const std::function<void(TutorialWorld&)> prefix[] = {
        [](TutorialWorld&) {},                                  // Catch at start
        [](TutorialWorld& w) { w.Catch(0); },                   // Sell
        [](TutorialWorld& w) { w.SaleEnds(); },                 // Buy plot 1
        [](TutorialWorld& w) { w.manager->CreateThePlot(1); },  // Catch on plot 1
        [](TutorialWorld& w) {
            // After the catch of kind 0 in the second entry these two make 2 and 3. Neither is of
            // kind 0, so it is the count that leads to selling here.
            w.Catch(1);
            w.Catch(2);
        },                                       // Sell
        [](TutorialWorld& w) { w.SaleEnds(); },  // Buy a ball
    };
    struct Case {
        const char* name;
        std::function<void(TutorialWorld&)> happen;
        // The state after it, from the state reached by each prefix; nullopt: unchanged.
        std::optional<TutorialState> next;
    };
    // Kind 3 is in none of the prefixes, so its catch really is a first one wherever it is sent.
    // From the fourth prefix on, plot 1 is already open, and opening it again is still expected to
    // lead to CatchOnPlot1.
    const Case cases[] = {
        {"a level-1 ball is bought", [](TutorialWorld& w) { w.BuyLevel1(); }, TutorialState::Finished},
        {"plot 1 opens", [](TutorialWorld& w) { w.manager->CreateThePlot(1); }, TutorialState::CatchOnPlot1},
        {"another plot opens", [](TutorialWorld& w) { w.manager->CreateThePlot(2); }, std::nullopt},
        {"a first catch of a kind other than 0", [](TutorialWorld& w) { w.manager->SeeIfItFirstTime(3); },
         std::nullopt},
    };
    for (const Case& c : cases)
        for (size_t reached = 0; reached < std::size(prefix); ++reached) {
            // A fresh world for each pair, 24 in all, keeps the counts, open plots and saved keys
            // of one pair out of the next.
            TutorialWorld w;
            // The bound is inclusive: reached 0 runs just the empty launch entry, and reached 5
            // runs all six.
            for (size_t p = 0; p <= reached; ++p)
                prefix[p](w);
            w.Step();
            // Taken after a settling frame and before the event, since the rows with nullopt are
            // compared with this value.
            const TutorialState before = w.State();
            c.happen(w);
            w.Step();
            EXPECT_EQ(w.State(), c.next.value_or(before)) << c.name << " after " << reached << " steps";
        }
}

TEST(Tutorial, GuardsThatDoNotHoldLeaveTheStateAsItIs) {
    struct Case {
        const char* name;
        Saved saved;
        std::function<void(TutorialWorld&)> happen;
        TutorialState expected;
        bool arrowShown;
    };
    // The third-sale row passes through selling, buying plot 1 and buying a ball before plot 1
    // opens and sets CatchOnPlot1. Its last sale then finds timesSold at 2, which no transition
    // accepts. The two catches of the first row are of kind 3, so the first-catch rule for kind 0
    // cannot interfere with the count of 2.
    const Case cases[] = {
        {"a second catch on the starting plot counts 2, not more than 2",
         {},
         [](TutorialWorld& w) {
             w.Catch(3);
             w.Catch(3);
         },
         TutorialState::CatchAtStart,
         true},
        {"a first catch of kind 0 in single-ball mode",
         {},
         [](TutorialWorld& w) {
             // Set before the catch, because the mode has to be in force when the catch is
             // recorded. The same catch without it leads to selling.
             w.character->onlyeBall = true;
             w.Catch(0);
         },
         TutorialState::CatchAtStart,
         true},
        {"a third sale in the tutorial",
         {},
         [](TutorialWorld& w) {
             w.Catch(0);
             w.SaleEnds();
             w.SaleEnds();
             w.manager->CreateThePlot(1);
             w.SaleEnds();
         },
         TutorialState::CatchOnPlot1,
         true},
        {"a sale after the tutorial",
         {{"Tutorial", 0}},
         [](TutorialWorld& w) { w.SaleEnds(); },
         TutorialState::Finished,
         false},
    };
    for (const Case& c : cases) {
        TutorialWorld w(c.saved);
        c.happen(w);
        w.Step();
        EXPECT_EQ(w.State(), c.expected) << c.name;
        EXPECT_EQ(w.arrowObject->ActiveSelf(), c.arrowShown) << c.name;
    }
}

TEST(Tutorial, AfterTheTutorialPlotOneAndAFirstKindZeroCatchStillShowTheArrow) {
    struct Case {
        const char* name;
        std::function<void(TutorialWorld&)> happen;
        std::function<GameObject*(TutorialWorld&)> target;
    };
    const Case cases[] = {
        {"plot 1 opens", [](TutorialWorld& w) { w.manager->CreateThePlot(1); },
         [](TutorialWorld& w) { return w.plotField; }},
        {"kind 0 is caught for the first time", [](TutorialWorld& w) { w.manager->SeeIfItFirstTime(0); },
         [](TutorialWorld& w) { return w.selling; }},
    };
    for (const Case& c : cases) {
        TutorialWorld w({{"Tutorial", 0}});
        // Checked before the event, so that the arrow seen afterwards is known to come from the
        // event.
        EXPECT_FALSE(w.arrowObject->ActiveSelf()) << c.name;
        c.happen(w);
        w.Step();
        EXPECT_TRUE(w.arrowObject->ActiveSelf()) << c.name;
        EXPECT_EQ(w.arrow->target.Get(), c.target(w)) << c.name;
        // The arrow comes back as a hint alone: the saved key stays at 0, so the tutorial is not
        // reopened.
        EXPECT_EQ(w.services.store->GetInt("Tutorial", 1), 0) << c.name;
    }
}

TEST(Tutorial, TheFinishedTutorialIsKeptAcrossLaunches) {
    TutorialWorld first;
    // The ball is bought straight from the first state, which finishes the tutorial without the
    // steps between.
    first.BuyLevel1();
    first.Step();
    ASSERT_EQ(first.services.store->GetInt("Tutorial", 1), 0);
    // A relaunch is modelled by handing the saved key to a new world. The 7 coins show that the
    // other saved values are read as well.
    TutorialWorld second({{"Tutorial", 0}, {"Coins", 7}});
    second.Run(0.5);
    EXPECT_EQ(second.Sent("Started Tutorial"), 0);
    EXPECT_EQ(second.coins->GetCoins(), 7);
    EXPECT_FALSE(second.arrowObject->ActiveSelf());
}

// An object at a child path below `root`, with filler siblings before each step of the path.
GameObject& MakePath(Scene& scene, GameObject& root, std::span<const int> path) {
    // Children already present are reused and fillers are added just up to the wanted index, so
    // several paths can be built under one root. For {0, 2} it makes Child 0 under the root, then
    // Child 0, Child 1 and Child 2 under that, and returns the last. An empty path returns the
    // root itself.
    GameObject* at = &root;
    for (int index : path) {
        while (at->ChildCount() <= index)
            scene.CreateObject("Child " + std::to_string(at->ChildCount()), at);
        at = at->Child(index);
    }
    return *at;
}

// A sale ends once its last monster is counted off: leaving before that keeps the arrow on the
// selling area, leaving during the last burst does not.
TEST(Tutorial, OnlyASaleThatCountsOffItsLastMonsterSendsTheArrowToPlotOnesPrice) {
    enum Leave { Never, InTheFirstBurst, InTheLastBurst };
    for (Leave leave : {Never, InTheFirstBurst, InTheLastBurst}) {
        SaleWorld w({{0, 2}});
        GameObject& map = w.scene.CreateObject("Map");
        GameObject& area = MakePath(w.scene, map, names::kSellingArea);
        area.tag = std::string(names::kSellingAreaTag);
        GameObject& price = MakePath(w.scene, map, names::kPlot1Price);
        w.manager->map = map;
        GameObject& arrow = w.scene.CreateObject("Arrow", w.hero);
        w.scene.CreateObject("Pointer", &arrow);
        arrow.AddBehaviour<TutorialArrowController>();
        w.character->arrow = arrow;
        w.scene.Load();
        // In the tutorial's selling state, the tutorial's reset behind it.
        w.services.store->SetInt("Tutorial", 1);
        // Puts the arrow on the selling area directly, with no catch needed. This is the target
        // that an interrupted sale must leave in place.
        w.manager->TutorialSellingPhase();
        w.manager->SellAllTheMonsters();
        if (leave == InTheFirstBurst) {
            // Two frames are enough for the sale to begin but not to count off its last monster.
            w.Step(2);
            w.manager->StopSellingAllTheMonsters();
        }
        if (leave == InTheLastBurst) {
            // Waits for the count to reach zero, then one frame more, so the stop arrives when
            // nothing is left to sell but the selling routine has not run out.
            while (w.Count(0) > 0)
                w.Step();
            w.Step(1);
            w.manager->StopSellingAllTheMonsters();
        }
        // Long enough for the undisturbed sale to finish, and for a stopped one to show that it
        // does not resume.
        w.Run(3);
        const TutorialArrowController& pointer = *arrow.GetBehaviour<TutorialArrowController>();
        // The target and the number of sales change together: a sale stopped early gives neither
        // the price marker nor a count.
        EXPECT_EQ(pointer.target.Get(), leave == InTheFirstBurst ? &area : &price) << leave;
        EXPECT_EQ(w.manager->timesSold, leave == InTheFirstBurst ? 0 : 1) << leave;
    }
}

// The level-2 ball tutorial after the main one: Not done, Running, Done.
TEST(Level2Tutorial, RefusedPressesStartItAndTheFreeBallEndsIt) {
    TutorialWorld w({{"Tutorial", 0}});
    EXPECT_TRUE(w.manager->CheckIfFirstTimeCatchingTier2Monster());
    // The second press arrives while this tutorial is already running. It is expected to send the
    // start event again, so the count equals the number of presses, and to leave the arrow on the
    // buying area.
    for (int press = 1; press <= 2; ++press) {
        w.manager->AdvanceTutorial(TutorialEvent::Tier2Refused);
        w.Step();
        EXPECT_TRUE(w.manager->AmISecondLevelBallsTutorial());
        EXPECT_EQ(w.Sent("Started Blue Monster Ball Tutorial"), press);
        EXPECT_TRUE(w.arrowObject->ActiveSelf());
        EXPECT_TRUE(w.pointer->ActiveSelf());
        EXPECT_EQ(w.arrow->target.Get(), w.buying);
    }
    // The shop opens on the free ball.
    w.level1->UpdateHyperBallPopUp();
    w.level2->UpdateHyperball2();
    EXPECT_EQ(w.level2->price->GetBehaviour<Text>()->text, "0");
    // No coins were saved or earned in this world, so the purchase can go through just because the
    // ball is free.
    w.level2->IncBalls();
    w.Step();
    EXPECT_EQ(w.level2->GetBalls(), 1);
    EXPECT_FALSE(w.manager->AmISecondLevelBallsTutorial());
    EXPECT_EQ(w.services.store->GetInt("TutorialLvl2Finished", 0), 1);
    EXPECT_EQ(w.Sent("Finished Blue Monster Ball Tutorial"), 1);
    EXPECT_FALSE(w.arrowObject->ActiveSelf());

    // Done for good.
    w.manager->AdvanceTutorial(TutorialEvent::Tier2Refused);
    w.Step();
    EXPECT_FALSE(w.manager->AmISecondLevelBallsTutorial());
    // Still the 2 from the earlier presses: a refusal after the end sends nothing.
    EXPECT_EQ(w.Sent("Started Blue Monster Ball Tutorial"), 2);
    EXPECT_FALSE(w.arrowObject->ActiveSelf());
}

TEST(Level2Tutorial, ABallBoughtWhileItDoesNotRunAndARestartWhileItRunsLeaveItNotDone) {
    // The coins are there to pay for the ball, as it is bought before the level-2 tutorial has
    // started.
    TutorialWorld w({{"Tutorial", 0}, {"Coins", 30}});
    w.level2->IncBalls();
    w.Step();
    EXPECT_EQ(w.level2->GetBalls(), 1);
    EXPECT_EQ(w.Sent("Finished Blue Monster Ball Tutorial"), 0);
    // Owning a level-2 ball is not what finishes this tutorial. It has to be running when the ball
    // is bought.
    EXPECT_TRUE(w.manager->CheckIfFirstTimeCatchingTier2Monster());

    w.manager->AdvanceTutorial(TutorialEvent::Tier2Refused);
    w.Step();
    ASSERT_TRUE(w.manager->AmISecondLevelBallsTutorial());
    // The new world receives the main tutorial's key and no level-2 key, as after a restart
    // halfway, so the level-2 tutorial can be started again.
    TutorialWorld restarted({{"Tutorial", 0}});
    EXPECT_FALSE(restarted.manager->AmISecondLevelBallsTutorial());
    EXPECT_TRUE(restarted.manager->CheckIfFirstTimeCatchingTier2Monster());
}

// [SECTION] the arrow

Vec3 PointsAlong(const GameObject& pointer) {
    return pointer.Rotation() * kRight;  // the model lies along its local +x
}

TEST(TutorialArrow, FarFromItsTargetItRestsOnTheCharacterPointingAtIt) {
    TutorialWorld w;
    w.manager->TutorialSellingPhase();
    // The selling area is at (20, 0, -1.2), about 20 units away and far outside the hover range of
    // 3.
    w.MoveCharacterTo({0, 0, 0});
    w.Run(1);
    EXPECT_EQ(w.arrowObject->Parent(), &w.character->Object());
    EXPECT_NEAR(glm::distance(w.arrowObject->Position(), w.character->Object().Position()), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(w.pointer->localPosition, TutorialArrowController::kRestPosition), 0, 1e-4f);
    EXPECT_FALSE(w.Bobbing());
    // Level, and turned to the selling area (east of the character).
    const Vec3 along = PointsAlong(*w.pointer);
    EXPECT_NEAR(along.y, 0, 1e-3f);
    const Vec3 toArea = glm::normalize(w.selling->Position() - w.arrowObject->Position());
    // Height is dropped and both vectors are normalised again, so the dot product compares
    // headings alone. A value within 0.001 of 1 allows about 2.6 degrees.
    EXPECT_NEAR(
        glm::dot(glm::normalize(Vec3(along.x, 0, along.z)), glm::normalize(Vec3(toArea.x, 0, toArea.z))), 1,
        1e-3f);
}

TEST(TutorialArrow, WithinThreeUnitsOfTheSellingAreaItHoversAboveItAndBobs) {
    TutorialWorld w;
    w.manager->TutorialSellingPhase();
    const Vec3 area = w.selling->Position();
    // The two positions lie on either side of the limit of 3. The farther one has to come first,
    // because an arrow that has begun to hover does not return when the character moves off.
    w.MoveCharacterTo(area + Vec3(-3.5f, 0, 0));
    EXPECT_EQ(w.arrowObject->Parent(), &w.character->Object()) << "3.5 units away";
    w.MoveCharacterTo(area + Vec3(-2.9f, 0, 0));
    EXPECT_EQ(w.arrowObject->Parent(), nullptr);
    EXPECT_NEAR(glm::distance(PointsAlong(*w.pointer), -kUp), 0, 1e-3f) << "points down";
    // A smooth bob between 3 and 3.5 units above the area, up in a second and down in the next.
    float low = 1e9f, high = -1e9f, steepest = 0, last = w.pointer->Position().y;
    // Four seconds at 60 frames a second cover two full bobs, so both ends of the range are
    // reached.
    for (int frame = 0; frame < 4 * 60; ++frame) {
        w.Step();
        const Vec3 at = w.pointer->Position();
        EXPECT_NEAR(at.x, area.x, 1e-3f);
        EXPECT_NEAR(at.z, area.z, 1e-3f);
        low = std::min(low, at.y);
        high = std::max(high, at.y);
        // Half a unit in 60 frames is about 0.0083 a frame, and the limit checked below is about
        // 0.0093. A jump at either turn, or an easing with a clearly faster middle, would exceed
        // it.
        steepest = std::max(steepest, std::abs(at.y - last));
        last = at.y;
    }
    EXPECT_NEAR(low, area.y + 3, 0.01f);
    EXPECT_NEAR(high, area.y + 3.5f, 0.01f);
    EXPECT_LE(steepest, 0.5f / 60 + 1e-3f);
    // Walking off leaves it hovering: it waits where it is for its target to change.
    w.MoveCharacterTo(area + Vec3(-10, 0, 0));
    w.Run(0.5);
    EXPECT_EQ(w.arrowObject->Parent(), nullptr);
    EXPECT_TRUE(w.Bobbing());
}

TEST(TutorialArrow, OverAFieldItHoversOnlyOnceAPatchIsChosenAndCanIIsSet) {
    TutorialWorld w;
    MonsterSpawner& field = *w.startField->GetBehaviour<MonsterSpawner>();
    // Cleared first, so that the patch and the flag can be supplied one at a time and each shown
    // to be insufficient alone.
    w.arrow->StopCanI();
    // This is 2.5 units from the field's centre and about 2.8 from the first patch chosen below,
    // so distance is not what holds the arrow back.
    w.MoveCharacterTo(w.startField->Position() + Vec3(0, 0, -2.5f));
    w.Run(0.5);
    // No patch chosen: it only bobs, on the character.
    EXPECT_EQ(w.arrowObject->Parent(), &w.character->Object());
    EXPECT_TRUE(w.Bobbing());
    GameObject& patch = *w.startField->Child(1)->Child(3);
    field.grassShaking = patch;
    w.Run(0.5);
    EXPECT_EQ(w.arrowObject->Parent(), &w.character->Object()) << "canI is cleared";

    w.arrow->StartCanI();
    w.Run(0.5);
    EXPECT_EQ(w.arrowObject->Parent(), nullptr);
    // Height is left out because the arrow is bobbing. The two checks after this one accept any
    // point of the bob, from 3 to 3.5 above the patch.
    EXPECT_NEAR(glm::distance(Vec3(w.pointer->Position().x, 0, w.pointer->Position().z),
                              Vec3(patch.Position().x, 0, patch.Position().z)),
                0, 1e-3f);
    EXPECT_GE(w.pointer->Position().y, patch.Position().y + 3 - 1e-3f);
    EXPECT_LE(w.pointer->Position().y, patch.Position().y + 3.5f + 1e-3f);

    // The end of a capture hides it; the next spawn shows it over the next patch.
    w.arrow->StopCanI();
    w.pointer->SetActive(false);
    // This patch is at (-1.2, 0, 1) from the field's centre, about 3.7 units from the character,
    // and the arrow is still expected to move over it.
    GameObject& next = *w.startField->Child(2)->Child(1);
    field.grassShaking = next;
    w.Run(0.5);
    // A new patch alone does not bring the pointer back. That waits for StartCanI.
    EXPECT_FALSE(w.pointer->ActiveSelf());
    w.arrow->StartCanI();
    w.Run(0.5);
    EXPECT_TRUE(w.pointer->ActiveSelf());
    EXPECT_NEAR(w.pointer->Position().x, next.Position().x, 1e-3f);
    EXPECT_NEAR(w.pointer->Position().z, next.Position().z, 1e-3f);
}

TEST(TutorialArrow, ATargetMoreThanThreeUnitsAwayBringsItBackToRest) {
    TutorialWorld w;
    w.manager->TutorialSellingPhase();
    w.MoveCharacterTo(w.selling->Position() + Vec3(-2, 0, 0));
    // The upward half of a bob takes a second, so at 0.7 the pointer is caught partway and the
    // return to rest has to undo an unfinished movement.
    w.Run(0.7);
    ASSERT_EQ(w.arrowObject->Parent(), nullptr);
    ASSERT_TRUE(w.Bobbing());
    w.arrow->ChangeTarget(w.buying);
    w.Step(2);
    EXPECT_EQ(w.arrowObject->Parent(), &w.character->Object());
    EXPECT_FALSE(w.Bobbing());
    EXPECT_NEAR(glm::distance(w.pointer->localPosition, TutorialArrowController::kRestPosition), 0, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(
        std::abs(glm::dot(w.pointer->localRotation, QuatFromEuler(TutorialArrowController::kRestEuler))), 1,
        1e-4f);
    EXPECT_TRUE(w.pointer->ActiveSelf());
}

// [SECTION] the tutorial in a catch: the gate of the starting plot, the arrow's hover, the level-2 hook

// Walks north into the field once a patch shakes, and throws at the monster offered.
void CatchTheNextMonster(CatchWorld& w) {
    // The helper returns void because gtest's ASSERT macros return from the function they are in.
    // A failure here ends the helper, and the calling test carries on.
    ASSERT_TRUE(w.StepUntil([&] { return w.Shaking() != nullptr; }));
    ASSERT_TRUE(w.StepUntil([&] { return w.character->currentMonster.Get() != nullptr; }, 180, Vec2(0, 1)));
    w.Frame();
    UiSystem::Click(*w.captureButton);
}

TEST(TutorialCatch, AfterOneTutorialCatchOnlyTheStartingFieldStopsShakingPatches) {
    struct Case {
        const char* where;
        int plots;
        bool shakesAgain;
    };
    for (const Case& c : {Case{"the starting plot", 1, false}, Case{"plot 1", 2, true}}) {
        // Kind 2: a first catch of kind 0 would send the arrow on to the selling area.
        CatchWorld w({.tutorial = true, .spawnRate = 0.5f, .kinds = {2}, .plots = c.plots});
        GameObject& arrow = w.scene.CreateObject("Arrow", &w.character->Object());
        GameObject& pointer = w.scene.CreateObject("Pointer", &arrow);
        TutorialArrowController& hover = arrow.AddBehaviour<TutorialArrowController>();
        w.character->arrow = arrow;
        // Cleared beforehand, so that finding it set after the catch begins shows that the spawn
        // did it.
        hover.StopCanI();
        CatchTheNextMonster(w);
        EXPECT_TRUE(hover.canI) << c.where << ": a spawn lets the arrow hover";
        ASSERT_TRUE(w.StepUntil([&] { return w.manager->GetTimesCaught() == 1; }, 240)) << c.where;
        EXPECT_FALSE(hover.canI) << c.where << ": the capture's end stops it";
        EXPECT_FALSE(pointer.ActiveSelf()) << c.where;
        w.Run(3);
        // The plot 1 row also shows that three seconds are long enough for another patch to shake,
        // so their absence on the starting plot is due to the gate and not to a short wait.
        EXPECT_EQ(w.ShakingCount() > 0, c.shakesAgain) << c.where;
    }
}

TEST(TutorialCatch, EachRefusedPressAtATier2KindStartsTheLevel2TutorialUntilItIsDone) {
    for (bool done : {false, true}) {
        CatchWorld w({.level2 = 0, .kinds = {5}});
        // The flag is stored after the world is built, so this row relies on it being read at the
        // time of the press.
        if (done)
            w.services.store->SetInt("TutorialLvl2Finished", 1);
        CatchTheNextMonster(w);
        w.Run(0.6);
        // The second press; the helper has already made the first. Both are refused for want of a
        // level-2 ball, which gives the expected 2 start events, or 0 once the tutorial is done.
        UiSystem::Click(*w.captureButton);
        w.Step();
        EXPECT_EQ(w.services.analytics->Count("Started Blue Monster Ball Tutorial"), done ? 0 : 2) << done;
        EXPECT_EQ(w.manager->AmISecondLevelBallsTutorial(), !done) << done;
    }
}

}  // namespace
}  // namespace mm::test
