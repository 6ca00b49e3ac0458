// The character's reactions to the selling area and the buying areas, through real trigger volumes.
#include <gtest/gtest.h>

#include "flow/ShowerByProximity.h"
#include "platform/Image.h"
#include "support/SaleWorld.h"

namespace mm::test {
namespace {

// A selling station (the stall's price display at child 2 of its child 0, the selling area beside
// it), a buying area and a volume of another kind, each 2 units across, and the ball shop.
struct AreaWorld : SaleWorld {
    explicit AreaWorld(std::initializer_list<std::pair<int, int>> carried = {}) : SaleWorld(carried) {
        GameObject& station = scene.CreateObject("Selling");
        GameObject& stall = scene.CreateObject("Stall", &station);
        scene.CreateObject("Counter", &stall);
        scene.CreateObject("Awning", &stall);
        GameObject& display = scene.CreateObject("Price Board", &stall);
        display.AddBehaviour<ShowerByProximity>();
        board = &scene.CreateObject("Board", &display);
        scene.CreateObject("Title", board);
        scene.CreateObject("Rows", board);
        Volume("Selling Area", "SellingArea", {0, 0, -2}, &station);
        Volume("Buying Area", "BuyingAreas", {10, 0, -2});
        Volume("Grass", "Untagged", {-10, 0, -2});

        shop = &scene.CreateObject("Ball Shop");
        shop->SetActive(false);
        scene.CreateObject("Backdrop", shop).AddBehaviour<Image>();
        scene.CreateObject("Panel", shop);
        manager->hyperballPopUp = *shop;
    }
    void Volume(const char* name, const char* tag, Vec3 at, GameObject* parent = nullptr) {
        GameObject& o = scene.CreateObject(name, parent);
        o.tag = tag;
        o.localPosition = at;
        auto& box = o.AddBehaviour<BoxCollider>();
        box.size = {2, 2, 2};
        box.center = {0, 1, 0};
        box.isTrigger = true;
    }
    // Puts the character at a place and lets the physics see it there.
    void Stand(Vec3 at) {
        hero->SetPosition(at);
        Step(2);
    }
    static constexpr Vec3 kSelling{0, 0, -2}, kBuying{10, 0, -2}, kGrass{-10, 0, -2}, kAway{0, 0, -10};
    GameObject* board;
    GameObject* shop;
};

TEST(Areas, EnteringTheSellingAreaWithNothingHeldSellsNothingButHidesTheBoard) {
    AreaWorld w;
    w.scene.Load();
    w.board->SetActive(true);
    w.Stand(AreaWorld::kSelling);
    EXPECT_FALSE(w.board->ActiveSelf());
    w.Stand(AreaWorld::kAway);  // a leave with no sale begun
    w.Run(1);
    EXPECT_TRUE(w.Coins().empty());
    EXPECT_EQ(w.manager->timesSold, 0) << "no sale was started";
}

// The reactions come from physics, so a capture that suspends walking does not stop them.
TEST(Areas, TheSellingAreaSellsWhileWalkingIsSuspendedAndLeavingStopsTheSale) {
    AreaWorld w({{0, 3}});
    w.scene.Load();
    w.character->catchingHyperMonster = true;
    w.Stand(AreaWorld::kSelling);
    EXPECT_EQ(w.Count(0), 2) << "the sale began";
    w.Stand(AreaWorld::kAway);
    w.Run(3);
    EXPECT_EQ(w.Count(0), 2) << "stopped at the leave";
    EXPECT_EQ(w.Balance(), SaleWorld::Price(0));
    w.Stand(AreaWorld::kSelling);
    w.Run(3);
    EXPECT_EQ(w.Count(0), 0) << "a new entry sells what is left";
    EXPECT_EQ(w.manager->timesSold, 1);
}

TEST(Areas, ABuyingAreaOpensTheShopAtEveryEntryAndLeavingLeavesItOpen) {
    AreaWorld w;
    w.scene.Load();
    w.Stand(AreaWorld::kGrass);
    EXPECT_FALSE(w.shop->ActiveSelf()) << "a volume of another kind does nothing";
    for (int entry = 0; entry < 2; ++entry) {
        w.Stand(AreaWorld::kBuying);
        EXPECT_TRUE(w.shop->ActiveSelf()) << entry;
        w.Stand(AreaWorld::kAway);
        w.Run(0.5);
        EXPECT_TRUE(w.shop->ActiveSelf()) << entry;
        w.manager->DeactivateHyperballPopUp();
        w.Run(0.5);
        EXPECT_FALSE(w.shop->ActiveSelf()) << entry;
    }
}

}  // namespace
}  // namespace mm::test
