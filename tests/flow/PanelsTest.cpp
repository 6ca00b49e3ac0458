// The pop-up panels: the ball shop, the new-kind pop-up and the collection book open and close
// with their animations, the shop refreshes its buttons first, and the book hides the badge.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/Game.h"
#include "app/SceneDrawer.h"
#include "economy/CoinNumberController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "flow/GameManager.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/UiSystem.h"
#include "support/HeadlessGame.h"
#include "support/TestWorld.h"
#include "support/WorldKit.h"

namespace mm::test {
namespace {

// 87/255, the backdrop's alpha once a panel is fully open; the tests compare against it within
// 1e-6.
constexpr float kShown = 0.3411765f;

// The three panels (backdrop at child 0, panel at child 1), the book's HUD button with its badge,
// and both ball stocks with their buy buttons, over a given save.
struct PanelWorld : TestWorld {
    // Builds and wires the objects but leaves scene.Load() to the test. A save passed in replaces
    // the default one entirely, so "Tutorial" is set only if the caller lists it.
    explicit PanelWorld(std::initializer_list<std::pair<const char*, int>> saved = {{"Tutorial", 0}}) {
        // The save is written and committed before any behaviour is added, so whatever reads it
        // later finds the test's values.
        for (auto [key, value] : saved)
            services.store->SetInt(key, value);
        services.store->Commit();
        manager = &scene.CreateObject("GameManager").AddBehaviour<GameManager>();
        shop = &PopUp("Ball Shop");
        shop->SetActive(false);
        creatures = &PopUp("New Kind");
        creatures->SetActive(false);
        // PopUp gives the panel Header at 0 and Close at 1, so the entries belong at 2; the
        // new-kind test reaches them as Child(1)->Child(2).
        GameObject& entries = scene.CreateObject("Entries", creatures->Child(1));
        entries.SetSiblingIndex(2);
        // The child index is the kind's number, 0 to 13, and each entry starts hidden.
        for (int k = 0; k < 14; ++k)
            scene.CreateObject("Kind " + std::to_string(k), &entries).SetActive(false);
        book = &PopUp("Collection");
        // Closed means something else for the book: its own object stays active and only the
        // backdrop and the panel are off, while the other two pop-ups are switched off at the
        // root.
        book->Child(0)->SetActive(false);
        book->Child(1)->SetActive(false);
        GameObject& button = scene.CreateObject("Book Button");
        badge = &scene.CreateObject("Badge", &button);
        manager->hyperballPopUp = *shop;
        manager->creaturesPopUp = *creatures;
        manager->monsterpedia = *book;
        manager->monsterpediaButton = button;

        AddCoinCounter(scene);
        // Both stocks hang their buy buttons under the shop's panel, so the shop has to exist by
        // now. Level 1 gets two badges, the free one at child 0 and the tutorial marker at child
        // 1.
        level1 = &Stock<HyperballController>("Level 1", 2);
        level2 = &Stock<Hyperball2Controller>("Level 2", 1);
        level2->lockedButton = {"button locked round"};
        level2->unlockedButton = {"button round"};
    }
    // The order of creation matters: Alpha reads the Image of child 0 and Scale the transform of
    // child 1.
    GameObject& PopUp(const char* name) {
        GameObject& o = scene.CreateObject(name);
        scene.CreateObject("Backdrop", &o).AddBehaviour<Image>();
        GameObject& panel = scene.CreateObject("Panel", &o);
        scene.CreateObject("Header", &panel);
        scene.CreateObject("Close", &panel);
        return o;
    }
    // Makes a ball counter of type T with its buy button in the shop. T needs the fields price and
    // button. The badges are created before the price, so they take the button's child indices
    // from 0 up and tests can find them by number.
    template <class T>
    T& Stock(const char* name, int badges) {
        GameObject& counter = scene.CreateObject(name);
        counter.AddBehaviour<Text>();
        GameObject& button = scene.CreateObject("Buy", shop->Child(1));
        button.AddBehaviour<Image>();
        for (int b = 0; b < badges; ++b)
            scene.CreateObject("Badge", &button).SetActive(false);
        GameObject& price = scene.CreateObject("Price", &button);
        price.AddBehaviour<Text>();
        T& stock = counter.AddBehaviour<T>();
        stock.price = price;
        stock.button = button;
        return stock;
    }
    // Expects the Image that PopUp puts on the backdrop; a pop-up built another way would give a
    // null here.
    static float Alpha(const GameObject& popUp) { return popUp.Child(0)->GetBehaviour<Image>()->color.a; }
    static float Scale(const GameObject& popUp) { return popUp.Child(1)->localScale.x; }

    GameManager* manager;
    GameObject* shop;
    GameObject* creatures;
    GameObject* book;
    GameObject* badge;
    HyperballController* level1;
    Hyperball2Controller* level2;
};

TEST(Panels, EachOpensOverItsTimeAndClosesToItsFinalState) {
    struct Case {
        const char* name;
        // A pointer to member, because the table is written before any world exists; each pass
        // applies it to its own fresh PanelWorld.
        GameObject* PanelWorld::*popUp;
        std::function<void(GameManager&)> open, close;
        float duration;
        bool activeWhenClosed;  // the book's object stays active; its children go
        // The shop and the new-kind pop-up are back at scale 1 once their object is off, whereas
        // the book's panel is left at 0.
        float scaleWhenClosed;
    };
    const Case cases[] = {
        {"the ball shop", &PanelWorld::shop, [](GameManager& g) { g.ActivateHyperballPopUp(); },
         [](GameManager& g) { g.DeactivateHyperballPopUp(); }, 0.25f, false, 1},
        {"the new-kind pop-up", &PanelWorld::creatures, [](GameManager& g) { g.ActivateCreaturePopUp(3); },
         [](GameManager& g) { g.DeactivateCreaturePopUp(); }, 0.25f, false, 1},
        {"the collection book", &PanelWorld::book, [](GameManager& g) { g.ActivateMonsterpedia(); },
         [](GameManager& g) { g.DeactivateMonsterpedia(); }, 0.4f, true, 0},
    };
    for (const Case& c : cases) {
        PanelWorld w;
        w.scene.Load();
        GameObject& popUp = *(w.*c.popUp);
        // No frame runs between this call and the next checks, so the pop-up must be active at
        // scale 0 and alpha 0 as soon as the call returns, with no flash at full size.
        c.open(*w.manager);
        EXPECT_TRUE(popUp.ActiveInHierarchy() && popUp.Child(1)->ActiveInHierarchy()) << c.name;
        EXPECT_TRUE(popUp.Child(0)->ActiveInHierarchy()) << c.name;
        EXPECT_FLOAT_EQ(PanelWorld::Scale(popUp), 0) << c.name << ": grows from nothing";
        EXPECT_FLOAT_EQ(PanelWorld::Alpha(popUp), 0) << c.name;
        // Out-quad gives 1 - 0.5 * 0.5 = 0.75 here, where a linear growth would give only 0.5. The
        // bounds are loose enough for a half time that falls between two frames.
        w.Run(c.duration / 2);
        EXPECT_GT(PanelWorld::Scale(popUp), 0.5f) << c.name << ": out-quad is past half at half time";
        EXPECT_LT(PanelWorld::Scale(popUp), 1) << c.name;
        w.Run(c.duration / 2);
        EXPECT_FLOAT_EQ(PanelWorld::Scale(popUp), 1) << c.name;
        EXPECT_NEAR(PanelWorld::Alpha(popUp), kShown, 1e-6f) << c.name;
        EXPECT_EQ(popUp.Child(0)->GetBehaviour<Image>()->color.r, 0) << c.name << ": black";

        c.close(*w.manager);
        // Stops one frame short of the end, when the panel must still be there. The two steps that
        // follow go past it: for the shop 0.233 s, then about 0.267 s against a duration of 0.25
        // s.
        w.Run(c.duration - 1.0f / 60);
        EXPECT_TRUE(popUp.Child(1)->ActiveInHierarchy()) << c.name << ": still closing";
        w.Step(2);
        EXPECT_EQ(popUp.ActiveSelf(), c.activeWhenClosed) << c.name;
        // Either flag may be the one that is off: the root for the shop and the new kind, the
        // panel itself for the book.
        EXPECT_FALSE(popUp.Child(1)->ActiveSelf() && popUp.ActiveSelf()) << c.name;
        if (c.activeWhenClosed) {
            EXPECT_FALSE(popUp.Child(0)->ActiveSelf()) << c.name;
        }
        EXPECT_FLOAT_EQ(PanelWorld::Scale(popUp), c.scaleWhenClosed) << c.name;
        EXPECT_FLOAT_EQ(PanelWorld::Alpha(popUp), 0) << c.name;
    }
}

TEST(Panels, TheShopOpensWithItsButtonsAlreadyRefreshed) {
    // A player with nothing at all during the tutorial: the free offer, and level 2 locked.
    PanelWorld w({{"HyperballLvl1", 0}});
    w.scene.Load();
    w.level1->SetBalls(0);
    // No frame is stepped after this, so the badges, the price and the locked sprite must be right
    // when the call returns, not one frame later.
    w.manager->ActivateHyperballPopUp();
    const GameObject& buy1 = *w.level1->button.Get();
    EXPECT_TRUE(buy1.Child(0)->ActiveSelf()) << "the free badge";
    EXPECT_TRUE(buy1.Child(1)->ActiveSelf()) << "the tutorial marker";
    EXPECT_EQ(w.level1->price->GetBehaviour<Text>()->text, "0");
    EXPECT_EQ(w.level2->button->GetBehaviour<Image>()->sprite.name, "button locked round");
}

TEST(Panels, TheNewKindPopUpShowsOnlyItsKind) {
    PanelWorld w;
    w.scene.Load();
    const GameObject& entries = *w.creatures->Child(1)->Child(2);
    // The pop-up is not closed between kinds, so each opening must also hide the entry shown
    // before it. 0 and 13 are the two ends of the list.
    for (int kind : {6, 0, 13}) {
        w.manager->ActivateCreaturePopUp(kind);
        for (int k = 0; k < 14; ++k)
            EXPECT_EQ(entries.Child(k)->ActiveSelf(), k == kind) << kind << " entry " << k;
    }
}

TEST(Panels, OpeningTheBookHidesTheNewEntryBadge) {
    PanelWorld w;
    w.scene.Load();
    // A kind met for the first time gives true and lights the badge.
    EXPECT_TRUE(w.manager->SeeIfItFirstTime(4));
    EXPECT_TRUE(w.badge->ActiveSelf());
    w.manager->ActivateMonsterpedia();
    EXPECT_FALSE(w.badge->ActiveSelf());
    w.manager->DeactivateMonsterpedia();
    // Longer than the book's 0.4 s close, so the check sees the final state.
    w.Run(0.5);
    EXPECT_FALSE(w.badge->ActiveSelf()) << "closing does not bring it back";
}

// A panel opened again while its close still runs stays open: the close's end does not shut it.
TEST(Panels, OpeningAgainDuringTheCloseKeepsThePanelOpen) {
    PanelWorld w;
    w.scene.Load();
    w.manager->ActivateHyperballPopUp();
    w.Run(0.3);
    w.manager->DeactivateHyperballPopUp();
    // The close takes 0.25 s, so it is still running when the shop is opened again. The 0.5 s that
    // follow cover both the moment the old close would have ended and the whole new opening.
    w.Run(0.1);
    w.manager->ActivateHyperballPopUp();
    w.Run(0.5);
    EXPECT_TRUE(w.shop->ActiveSelf());
    EXPECT_FLOAT_EQ(PanelWorld::Scale(*w.shop), 1);
    EXPECT_NEAR(PanelWorld::Alpha(*w.shop), kShown, 1e-6f);
}

}  // namespace
}  // namespace mm::test

namespace mm::test {
namespace {

// The shipped scene's controls: each opens or closes its panel through the operation it is bound to.
TEST(ShippedPanels, EachControlOpensOrClosesItsPanel) {
    HeadlessGame shipped;
    ASSERT_TRUE(shipped.ready) << shipped.error;
    Game& game = shipped.game;
    Scene& scene = game.GetScene();
    // Reports a wrong path by name. ASSERT_NE would not compile here, since it can only be used in
    // a function that returns nothing.
    auto at = [&](const char* path) {
        GameObject* o = scene.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    };
    // Clicks, then runs 30 frames, half a second, which outlasts even the book's 0.4 s animation,
    // so the checks after a press see the end state.
    auto press = [&](const char* path) {
        UiSystem::Click(*at(path));
        for (int f = 0; f < 30; ++f)
            game.Step(1.0f / 60);
    };
    GameManager& manager = *GameManager::instance;

    // The close is pressed before any frame has run, so it also has to win over an opening that
    // has only just begun.
    manager.ActivateHyperballPopUp();
    press("PopUps/Ball Shop/Panel/Close");
    EXPECT_FALSE(at("PopUps/Ball Shop")->ActiveSelf());

    for (const char* control : {"PopUps/New Kind/Panel/Close", "PopUps/New Kind/Panel/Great"}) {
        manager.ActivateCreaturePopUp(2);
        EXPECT_TRUE(at("PopUps/New Kind/Panel/Entries/Kind 2")->ActiveInHierarchy());
        press(control);
        EXPECT_FALSE(at("PopUps/New Kind")->ActiveSelf()) << control;
    }

    EXPECT_TRUE(manager.SeeIfItFirstTime(7));
    EXPECT_TRUE(at("InGameUI/Book Button/Badge")->ActiveSelf());
    press("InGameUI/Book Button");
    EXPECT_TRUE(at("PopUps/Collection/Panel")->ActiveInHierarchy());
    EXPECT_FALSE(at("InGameUI/Book Button/Badge")->ActiveSelf());
    press("PopUps/Collection/Panel/Close");
    EXPECT_FALSE(at("PopUps/Collection/Panel")->ActiveSelf());
    EXPECT_TRUE(at("PopUps/Collection")->ActiveSelf()) << "the book's controller stays live";
    // A single line logged during any of the steps above fails the test.
    EXPECT_TRUE(game.GetServices().log.Lines().empty());
}

// On a first launch the hand says "Drag to walk". Over each pop-up (opened by its control, or by the
// game as the shop and the new kind are) it is not drawn in any frame from the opening to the end of
// the closing, and then it is back; had the first step hidden it meanwhile, it stays hidden.
TEST(ShippedPanels, TheHandHintIsNotDrawnWhileAPopUpCoversTheMeadow) {
    HeadlessGame shipped;
    ASSERT_TRUE(shipped.ready) << shipped.error;
    Game& game = shipped.game;
    Scene& scene = game.GetScene();
    constexpr Vec2 kScreen{540, 960};
    game.GetServices().input.SetScreenSize(kScreen);
    DrawList list;
    // Looks at the texts that would be drawn, not at the hint's active flag, because a pop-up may
    // keep the hint off the screen without the game having hidden it.
    auto hintDrawn = [&] {
        DrawScene(scene, kScreen, list);
        return std::any_of(list.texts.begin(), list.texts.end(),
                           [](const UiText& t) { return t.text == "Drag to walk"; });
    };
    auto step = [&] { game.Step(1.0f / 60); };
    GameManager& manager = *GameManager::instance;
    step();
    // Without this, the checks that the hint is absent would pass even if it were never drawn at
    // all.
    ASSERT_TRUE(hintDrawn());

    struct Case {
        const char* name;
        std::function<void()> open;
        const char* close;  // the control that closes it
    };
    const Case cases[] = {
        {"the book", [&] { UiSystem::Click(*scene.Find("InGameUI/Book Button")); },
         "PopUps/Collection/Panel/Close"},
        {"the shop", [&] { manager.ActivateHyperballPopUp(); }, "PopUps/Ball Shop/Panel/Close"},
        {"a new kind", [&] { manager.ActivateCreaturePopUp(2); }, "PopUps/New Kind/Panel/Close"},
        {"the settings", [&] { UiSystem::Click(*scene.Find("InGameUI/Settings Button")); },
         "PopUps/Settings/Panel/Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // Checked before each step, so frame 0 is the state right after opening, and on through a
        // full second.
        for (int f = 0; f < 60; ++f) {
            EXPECT_FALSE(hintDrawn()) << "open, frame " << f;
            step();
        }
        UiSystem::Click(*scene.Find(c.close));
        int closing = 0;
        // Counts the frames for which the hint stays away after the click. The limit of 120, two
        // seconds, ends the loop if it never returns, and the last check then fails.
        for (; !hintDrawn() && closing < 120; ++closing)
            step();
        EXPECT_GT(closing, 5) << "hidden while the pop-up shrinks away";
        EXPECT_TRUE(hintDrawn()) << "back once it has closed";
    }

    UiSystem::Click(*scene.Find("InGameUI/Book Button"));
    step();
    // Hidden by the game while the book is open, so closing the book must not bring the hint back.
    manager.handTutorial.Get()->SetActive(false);  // as the first step hides it
    UiSystem::Click(*scene.Find("PopUps/Collection/Panel/Close"));
    for (int f = 0; f < 60; ++f)
        step();
    EXPECT_FALSE(scene.Find("PopUps/Collection/Panel")->ActiveSelf());
    EXPECT_FALSE(hintDrawn());
    manager.handTutorial.Get()->SetActive(true);
    EXPECT_TRUE(hintDrawn()) << "drawn as soon as the game shows it again";
}

}  // namespace
}  // namespace mm::test
