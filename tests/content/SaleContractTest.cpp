// The selling station, the coins and the pop-up panels of the shipped scene keep the layout the
// code walks; a piece moved or missing is named at load.
#include <gtest/gtest.h>

#include <functional>

#include "app/Game.h"
#include "content/SceneContract.h"
#include "flow/GameManager.h"
#include "platform/Scene.h"
#include "support/GameProcess.h"

namespace mm::test {
namespace {

// Each case builds the shipped scene afresh, makes one edit and runs the contract again. Because
// the edit changes the live scene, a shared Game would carry one case's damage into the next.
TEST(SaleContract, AMovedOrMissingPieceIsNamed) {
    struct Case {
        std::string rule;
        std::string fault;
        std::function<void(Scene&)> breakIt;
    };
    // The edits keep the pieces but move them out of place. Detaching Backdrop, for example,
    // leaves the shop's panel no longer at child 1. Two cases share the pop-up rule, so the fault
    // text is what tells them apart.
    const Case cases[] = {
        {"every selling area has its price display",
         "Map/Start/Selling/Selling Area has no ShowerByProximity",
         [](Scene& s) { s.Find("Map/Start/Selling/Stall/Price Board")->SetSiblingIndex(0); }},
        {"a board with rows", "needs its board at child 0 and the board's rows at its child 1",
         [](Scene& s) { s.Find("Map/Start/Selling/Stall/Price Board/Board/Rows")->SetParent(nullptr); }},
        {"pop-up panels", "PopUps/Ball Shop needs its panel at child 1",
         [](Scene& s) { s.Find("PopUps/Ball Shop/Backdrop")->SetParent(nullptr); }},
        {"pop-up panels", "needs one entry per kind (14) at its child 2",
         [](Scene& s) { s.Find("PopUps/New Kind/Panel/Entries/Kind 13")->SetParent(nullptr); }},
        {"the book's HUD button has its badge", "monsterpediaButton needs its new-entry badge",
         [](Scene& s) {
             GameObject* button = s.Find("InGameUI/Book Button");
             // Takes child 0 each time, because the remaining children move down as one leaves; a
             // rising index would skip some.
             while (button->ChildCount() > 0)
                 button->Child(0)->SetParent(nullptr);
         }},
        {"coins to sell with", "needs a CoinParticleController and a RigidBody",
         [](Scene& s) {
             // The field stays filled with a template that exists, so the rule must look at what
             // the template carries and not just at whether one is set.
             s.Find("GameManager")->GetBehaviour<GameManager>()->coinParticle = s.FindTemplate("Spawn Puff");
         }},
    };
    for (const Case& c : cases) {
        // Declared before the game so that it is destroyed after it, and the folder outlives
        // whatever the game does with its save.
        TempFolder dir;
        Options options;
        options.headless = true;
        options.savePath = (dir.path / "save.db").string();
        Game game(options);
        std::string error;
        // The unbroken scene has to build first, or the failure below could come from something
        // other than the edit.
        ASSERT_TRUE(game.Build(error)) << error;
        c.breakIt(game.GetScene());
        EXPECT_FALSE(CheckSceneContract(game.GetScene(), error)) << c.fault;
        EXPECT_NE(error.find("rule \"" + c.rule + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace mm::test
