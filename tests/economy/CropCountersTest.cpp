/*
 * Checks the panel that counts carried crops by kind: the order of its rows, the price markers,
 * the saved counts and the test for an empty load. CropWorld writes the starting counts to the
 * store and builds the objects before it loads the scene, so the controller starts from those
 * counts. The tests then change the counts through IncrementCrop or ResetInitialList. They read
 * the outcome from the rows' sibling order and active state, from the markers, and from the store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/CropCountersController.h"
#include "game/SaveKeys.h"
#include "platform/Text.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

// ShownRows cuts off the first three characters to get the kind back, so the prefix and that
// offset must change together.
std::string Row(int kind) {
    std::string name = "Row";
    name += std::to_string(kind);
    return name;
}

// The counter panel with its 14 rows ("Row<k>": an icon, then the number) and the 14 selling price
// markers, over the given saved counts.
struct CropWorld : TestWorld {
    // Everything is in place before Load: saved counts, rows, markers and the controller's link to
    // the markers. The "?" texts let a test tell a number the controller wrote from one it left
    // alone.
    explicit CropWorld(std::initializer_list<std::pair<int, int>> saved = {}) {
        for (auto& [kind, count] : saved)
            services.store->SetInt(keys::IndexedKey("Monster", kind), count);
        services.store->Commit();
        markers = &scene.CreateObject("SellingPrices");
        for (int k = 0; k < 14; ++k)
            scene.CreateObject("Marker", markers);
        panel = &scene.CreateObject("Counters");
        for (int k = 0; k < 14; ++k) {
            GameObject& row = scene.CreateObject(Row(k), panel);
            scene.CreateObject("Icon", &row);
            scene.CreateObject("Number", &row).AddBehaviour<Text>().SetText("?");
        }
        counters = &panel->AddBehaviour<CropCountersController>();
        counters->sellingPrices = *markers;
        scene.Load();
    }
    // The kinds of the rows on show, in sibling order.
    std::vector<int> ShownRows() const {
        // Follows the panel's current child order, which the controller rearranges, so the result
        // shows the sorting. "Row13" gives 13.
        std::vector<int> kinds;
        for (const ObjectRef& row : panel->Children())
            if (row->ActiveSelf())
                kinds.push_back(std::stoi(row->name.substr(3)));
        return kinds;
    }
    // Markers are identified by child index, so this list is in ascending kind order however the
    // rows are sorted.
    std::vector<int> ShownMarkers() const {
        std::vector<int> kinds;
        for (int k = 0; k < 14; ++k)
            if (markers->Child(k)->ActiveSelf())
                kinds.push_back(k);
        return kinds;
    }
    std::string Number(int kind) const {
        return panel->Find(Row(kind) + "/Number")->GetBehaviour<Text>()->text;
    }
    // The fallback of -1 tells a count that was never saved from a saved 0.
    int Saved(int kind) const { return services.store->GetInt(keys::IndexedKey("Monster", kind), -1); }

    GameObject* markers;
    GameObject* panel;
    CropCountersController* counters;
};

using Kinds = std::vector<int>;

TEST(CropCounters, ShowTheCarriedKindsLargestFirstWithTheLowerKindFirstOnATie) {
    CropWorld w({{3, 2}, {5, 2}, {1, 1}});
    EXPECT_EQ(CropCountersController::instance, w.counters);
    // The parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(w.ShownRows(), (Kinds{3, 5, 1}));
    EXPECT_EQ(w.ShownMarkers(), (Kinds{1, 3, 5}));
    EXPECT_EQ(w.Number(3), "2");
    EXPECT_EQ(w.Number(1), "1");
    EXPECT_EQ(w.Number(0), "0");
    // Three kinds were saved beforehand, so the other eleven keys exist because loading wrote
    // them.
    for (int k = 0; k < 14; ++k)
        EXPECT_TRUE(w.services.store->HasKey(keys::IndexedKey("Monster", k))) << k << " is written back";

    // Kind 5 goes from 2 to 3 and passes kind 3, which holds 2.
    w.counters->IncrementCrop(5, 1);
    EXPECT_EQ(w.ShownRows(), (Kinds{5, 3, 1}));
    // Kind 1 goes from 1 to 2, ties with kind 3 and moves ahead of it because its kind is lower.
    w.counters->IncrementCrop(1, 1);
    EXPECT_EQ(w.ShownRows(), (Kinds{5, 1, 3}));
    EXPECT_EQ(w.Number(5), "3");
    EXPECT_EQ(w.Saved(5), 3);
    EXPECT_EQ(w.Saved(1), 2);
    for (int k = 0; k < 14; ++k) {
        EXPECT_EQ(w.counters->cropValueCells[k].realIndex, k) << "the cells keep kind order";
        EXPECT_EQ(w.counters->cropValueCells[k].amount, w.counters->cropsValue[k]) << k;
    }
}

TEST(CropCounters, SellingAKindDownToNothingHidesItsRowAndMarker) {
    CropWorld w({{3, 2}, {5, 2}, {1, 1}});
    w.counters->IncrementCrop(1, -1);
    EXPECT_EQ(w.ShownRows(), (Kinds{3, 5}));
    EXPECT_EQ(w.ShownMarkers(), (Kinds{3, 5}));
    EXPECT_EQ(w.Saved(1), 0);
    w.counters->IncrementCrop(3, -1);
    // Kind 3 is down to 1 while kind 5 still has 2, so they change places.
    EXPECT_EQ(w.ShownRows(), (Kinds{5, 3}));
    EXPECT_FALSE(w.counters->SeeIfIHaveZero());
    // One of kind 3 and two of kind 5 remain, so these three sales empty the panel.
    for (int kind : {3, 5, 5})
        w.counters->IncrementCrop(kind, -1);
    EXPECT_TRUE(w.ShownRows().empty());
    EXPECT_TRUE(w.ShownMarkers().empty());
    EXPECT_TRUE(w.counters->SeeIfIHaveZero());
}

TEST(CropCounters, AFreshGameCarriesNothingUntilTheFirstCatch) {
    CropWorld w;
    EXPECT_TRUE(w.ShownRows().empty());
    EXPECT_TRUE(w.ShownMarkers().empty());
    EXPECT_TRUE(w.counters->SeeIfIHaveZero());
    w.counters->IncrementCrop(13, 1);
    EXPECT_FALSE(w.counters->SeeIfIHaveZero());
    EXPECT_EQ(w.ShownRows(), (Kinds{13}));
    EXPECT_EQ(w.ShownMarkers(), (Kinds{13}));
}

TEST(CropCounters, FindRealCropFindsTheKindsRowWhereverItIsShown) {
    CropWorld w({{9, 4}, {2, 1}, {12, 7}});
    // A count of 5 puts kind 0 between 7 and 4, so no row shown sits at the index of its kind.
    w.counters->IncrementCrop(0, 5);
    ASSERT_EQ(w.ShownRows(), (Kinds{12, 0, 9, 2}));
    for (int k = 0; k < 14; ++k) {
        const CropValueCell* cell = w.counters->FindRealCrop(k);
        ASSERT_NE(cell, nullptr) << k;
        EXPECT_EQ(cell->realIndex, k);
        EXPECT_EQ(cell->child->name, Row(k));
    }
    // Kinds run from 0 to 13, so 14 is the first value without a row.
    EXPECT_EQ(w.counters->FindRealCrop(14), nullptr);
}

TEST(CropCounters, TheTutorialResetClearsTheSavedCountsAndTheMarkersToo) {
    CropWorld w({{2, 3}, {7, 1}});
    w.Step();
    w.counters->ResetInitialList();
    EXPECT_TRUE(w.ShownRows().empty());
    EXPECT_TRUE(w.ShownMarkers().empty()) << "the price board shows nothing the player does not hold";
    EXPECT_TRUE(w.counters->SeeIfIHaveZero());
    // The row is hidden, but its text must still follow the count.
    EXPECT_EQ(w.Number(2), "0");
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(w.Saved(k), 0) << k << " does not come back at the next launch";
}

}  // namespace
}  // namespace mm::test
