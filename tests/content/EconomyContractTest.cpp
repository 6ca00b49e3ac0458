/*
 * Builds a small economy scene in code, leaves out one piece at a time and checks that the scene
 * contract names it. A Fault picks the piece, Build makes the scene with it missing, and the test
 * runs CheckSceneContract on a fresh world for each. The run with Fault::None must pass, which
 * shows that the other runs fail because of the missing piece and not because of the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/SceneContract.h"
#include "economy/CoinNumberController.h"
#include "economy/CoinParticleController.h"
#include "economy/CropCountersController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "platform/Image.h"
#include "platform/MeshCollider.h"
#include "platform/RigidBody.h"
#include "platform/Text.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

// Each value but None makes Build skip one piece. A new value needs its condition in Build and its
// row in the test's table, since without the condition the intact scene is built.
enum class Fault {
    None,
    CoinCounterWithoutText,
    ThirteenRows,
    RowWithoutNumber,
    ThirteenMarkers,
    Level1ButtonWithoutMarker,
    Level2ButtonWithoutImage,
    CoinWithoutCollider,
};

// The HUD counters, the counter panel, the shop buttons and the coin template, with one piece wrong.
void Build(Scene& scene, Fault fault) {
    GameObject& coins = scene.CreateObject("Coins");
    if (fault != Fault::CoinCounterWithoutText)
        coins.AddBehaviour<Text>();
    coins.AddBehaviour<CoinNumberController>();

    GameObject& markers = scene.CreateObject("SellingPrices");
    GameObject& panel = scene.CreateObject("Counters");
    // Both thirteen-piece faults drop the last one, k = 13, so the marker or row indices before it
    // stay as they were.
    for (int k = 0; k < 14; ++k) {
        if (k < 13 || fault != Fault::ThirteenMarkers)
            scene.CreateObject("Marker", &markers);
        if (k == 13 && fault == Fault::ThirteenRows)
            continue;
        GameObject& row = scene.CreateObject("Row", &panel);
        // The icon is made first so that the number becomes child 1, the place where the contract
        // looks for the row's Text.
        scene.CreateObject("Icon", &row);
        GameObject& number = scene.CreateObject("Number", &row);
        if (k != 6 || fault != Fault::RowWithoutNumber)
            number.AddBehaviour<Text>();
    }
    panel.AddBehaviour<CropCountersController>().sellingPrices = markers;

    // Gives either shop controller its own Text, a button and a price label. The two controllers
    // are different classes, so the parameter is generic, and the word template is needed to call
    // AddBehaviour on a type that depends on it.
    auto stock = [&](auto& controller, const char* name, int buttonChildren) {
        controller.Object().template AddBehaviour<Text>();
        GameObject& button = scene.CreateObject(std::string(name) + "Button");
        for (int i = 0; i < buttonChildren; ++i)
            scene.CreateObject("Child", &button);
        GameObject& price = scene.CreateObject(std::string(name) + "Price");
        price.AddBehaviour<Text>();
        controller.button = button;
        controller.price = price;
        return &button;
    };
    auto& level1 = scene.CreateObject("Level1").AddBehaviour<HyperballController>();
    // The tutorial marker is child 1, so an intact level 1 button needs two children; with one,
    // index 1 is empty. The level 2 button passes with a single child.
    stock(level1, "Level1", fault == Fault::Level1ButtonWithoutMarker ? 1 : 2);
    auto& level2 = scene.CreateObject("Level2").AddBehaviour<Hyperball2Controller>();
    GameObject* level2Button = stock(level2, "Level2", 1);
    if (fault != Fault::Level2ButtonWithoutImage)
        level2Button->AddBehaviour<Image>();

    // The coin exists only as a template, so its fault can be found only if the contract looks at
    // templates as well as at objects in play.
    GameObject& coin = scene.CreateTemplate("Coin");
    coin.AddBehaviour<RigidBody>();
    if (fault != Fault::CoinWithoutCollider)
        coin.AddBehaviour<MeshCollider>();
    coin.AddBehaviour<CoinParticleController>();
}

TEST(EconomyContract, AMissingPieceOfTheCountersOrShopIsNamedAtLoad) {
    struct Case {
        Fault fault;
        std::string message;  // a part of the error; empty when the contract holds
    };
    const Case cases[] = {
        {Fault::None, ""},
        {Fault::CoinCounterWithoutText,
         "CoinNumberController on \"Coins\": the coin counter's layout: Coins: the coin counter has no Text"},
        {Fault::ThirteenRows, "the panel has 13 rows, not 14"},
        {Fault::RowWithoutNumber, "row 6 has no Text at its child 1"},
        {Fault::ThirteenMarkers, "sellingPrices must have 14 markers"},
        {Fault::Level1ButtonWithoutMarker, "Level1Button: the tutorial marker (child 1) is missing"},
        {Fault::Level2ButtonWithoutImage, "Level2Button: the button that shows the lock has no Image"},
        {Fault::CoinWithoutCollider,
         "CoinParticleController on \"Coin\" (template): the coin's layout: Coin: the coin has no collider"},
    };
    for (const Case& c : cases) {
        TestWorld w;
        Build(w.scene, c.fault);
        std::string error;
        // An empty message stands for a scene that holds, so the expected result follows from the
        // message and needs no field of its own.
        EXPECT_EQ(CheckSceneContract(w.scene, error), c.message.empty()) << c.message << ": " << error;
        if (!c.message.empty()) {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace mm::test
