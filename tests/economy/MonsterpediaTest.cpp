/*
 * Checks which picture and name plate each slot of the collection book shows. BookWorld stores the
 * saved catches, builds the grid and fills the controller's sprite lists; a test then loads the
 * scene and reads sprite names back from the slots. One test covers the state built from the save,
 * the other a first catch reported through GameManager while the book is live.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "economy/MonsterpediaController.h"
#include "flow/GameManager.h"
#include "game/SceneNames.h"
#include "platform/Image.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

// The grid and all four sprite lists are built to this one length, so a slot number is valid in
// each of them.
constexpr int kKinds = names::kKinds;

// A book of 14 slots whose sprites name their slot, with kinds shown in the slots `indexes` gives.
struct BookWorld : TestWorld {
    explicit BookWorld(std::vector<int> indexes,
                       std::initializer_list<std::pair<const char*, int>> saved = {}) {
        for (auto& [key, value] : saved)
            services.store->SetInt(key, value);
        services.store->Commit();
        GameObject& grid = scene.CreateObject("Grid");
        for (int s = 0; s < kKinds; ++s) {
            GameObject& slot = scene.CreateObject("Slot", &grid);
            // The slot's own image is the picture. The plate is read from child 1, so Frame has to
            // be created before Name.
            slot.AddBehaviour<Image>();
            scene.CreateObject("Frame", &slot);
            scene.CreateObject("Name", &slot).AddBehaviour<Image>();
        }
        book = &scene.CreateObject("Book").AddBehaviour<MonsterpediaController>();
        // The number in a sprite name is its position in the list, so a test can see which entry
        // was used as well as whether it was the locked one.
        for (int s = 0; s < kKinds; ++s) {
            const std::string n = std::to_string(s);
            book->lockedSprites.push_back({"locked" + n});
            book->lockedNames.push_back({"lockedName" + n});
            book->unlockedSprites.push_back({"monster" + n});
            book->unlockedNames.push_back({"name" + n});
        }
        book->indexes = std::move(indexes);
        book->grid = grid;
    }
    std::string Picture(int slot) const {
        return book->grid->Child(slot)->GetBehaviour<Image>()->sprite.name;
    }
    std::string Plate(int slot) const {
        return book->grid->Child(slot)->Child(1)->GetBehaviour<Image>()->sprite.name;
    }
    MonsterpediaController* book;
};

// The plain layout, with kind k in slot k.
std::vector<int> InOrder() {
    std::vector<int> v(kKinds);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

TEST(Monsterpedia, TheBookStartsFromTheSavedCatches) {
    BookWorld w(InOrder(), {{"MonsterCaught3", 1}, {"MonsterCaught7", 5}});
    w.scene.Load();
    for (int s = 0; s < kKinds; ++s) {
        const bool caught = s == 3 || s == 7;  // any value but 0 counts
        EXPECT_EQ(w.Picture(s), (caught ? "monster" : "locked") + std::to_string(s)) << s;
        EXPECT_EQ(w.Plate(s), (caught ? "name" : "lockedName") + std::to_string(s)) << s;
    }
}

TEST(Monsterpedia, AFirstCatchUnlocksTheSlotThatShowsItsKind) {
    std::vector<int> indexes = InOrder();
    std::swap(indexes[0], indexes[2]);  // kind 0 in slot 2, kind 2 in slot 0
    // A Tutorial value of 0 makes this a start after the tutorial, so the manager does not take
    // the tutorial's reset path.
    BookWorld w(indexes, {{"Tutorial", 0}});
    auto& manager = w.scene.CreateObject("GameManager").AddBehaviour<GameManager>();
    w.scene.Load();
    // The manager is given no link to the book here, yet this call alone must change the slot.
    EXPECT_TRUE(manager.SeeIfItFirstTime(0));
    // Sprites go by slot, not by kind: catching kind 0 shows "monster2", because kind 0 sits in
    // slot 2.
    EXPECT_EQ(w.Picture(2), "monster2");
    EXPECT_EQ(w.Plate(2), "name2");
    // Slot 0 holds kind 2, which has not been caught. Using the kind directly as the slot number
    // would unlock this one by mistake.
    EXPECT_EQ(w.Picture(0), "locked0");
    // The book is not read again: a reset of the saved catches leaves unlocked slots as they are.
    w.services.store->SetInt("MonsterCaught0", 0);
    w.Step(3);
    EXPECT_EQ(w.Picture(2), "monster2");
}

}  // namespace
}  // namespace mm::test
