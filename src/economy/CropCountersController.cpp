/*
 * Keeps two numbers per kind, the shown count and the catches still banked, which UpdateCropValue
 * pushes out to the row's text, its cell, the price marker and the store. It also refreshes the
 * cell's copy of the count, and UpdateOrder sorts and hides rows by that copy, so UpdateOrder has
 * to run second. A catch can arrive in two steps, BankCrop and then ShowBankedCrop, with the same
 * total saved after both. OnCreate sizes and loads the counts, so it has to come before any call
 * that indexes them.
 */
#include "economy/CropCountersController.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "game/SaveKeys.h"
#include "game/SavedAmount.h"
#include "game/SceneNames.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Tween.h"

namespace mm {

using names::kKinds;

namespace {
// Called from asserts alone, so a build with NDEBUG leaves it without a caller; the attribute
// keeps that from raising a warning.
[[maybe_unused]] constexpr bool IsKind(int index) {
    return index >= 0 && index < kKinds;
}

void ShowCount(const CropValueCell& cell, int value) {
    if (GameObject* row = cell.child.Get())
        if (GameObject* number = row->Child(1))
            if (Text* label = number->GetBehaviour<Text>())
                label->SetText(std::to_string(value));
}
}  // namespace

void CropCountersController::Describe(TypeBuilder<CropCountersController>& t) {
    t.Name("CropCountersController")
        .Single(&instance, InstanceMoment::EndOfCreation)
        .Field("sellingPrices", &CropCountersController::sellingPrices)
        .Required()
        .Rule("counter rows",
              [](const CropCountersController& c) {
                  const GameObject& panel = c.Object();
                  if (panel.ChildCount() != kKinds)
                      return "the panel has " + std::to_string(panel.ChildCount()) + " rows, not " +
                             std::to_string(kKinds);
                  for (int k = 0; k < kKinds; ++k) {
                      const GameObject* number = panel.Child(k)->Child(1);
                      if (!number || !number->GetBehaviour<Text>())
                          return "row " + std::to_string(k) + " has no Text at its child 1";
                  }
                  return std::string();
              })
        .Rule("selling price markers", [](const CropCountersController& c) {
            const GameObject* markers = c.sellingPrices.Get();
            if (!markers || markers->ChildCount() != kKinds)
                return "sellingPrices must have " + std::to_string(kKinds) + " markers";
            return std::string();
        });
}

void CropCountersController::OnCreate() {
    PopulateInitialList();
    const int rows = std::min(Object().ChildCount(), kKinds);
    cropValueCells.reserve(rows);
    // Here a row's position still equals its kind. UpdateOrder moves rows afterwards, so each cell
    // keeps a reference to its row and its kind, and later code finds a row through the cell, not
    // by child position.
    for (int i = 0; i < rows; ++i) {
        cropValueCells.emplace_back(cropsValue[i], ObjectRef(Object().Child(i)), i);
        UpdateCropValue(i);
    }
    UpdateOrder();
}

void CropCountersController::IncrementCrop(int index, int ammount) {
    assert(IsKind(index));
    cropsValue[index] = AddAmounts(cropsValue[index], ammount);
    UpdateCropValue(index);
    UpdateOrder();
}

// The shown count stays as it is, so the order needs no update. With 3 shown and none banked, the
// text stays 3 and 4 is saved.
void CropCountersController::BankCrop(int index) {
    assert(IsKind(index));
    ++banked[index];
    UpdateCropValue(index);
}

void CropCountersController::ShowBankedCrop(int index) {
    assert(IsKind(index));
    if (banked[index] <= 0)
        return;
    // Taken off before IncrementCrop saves, so the total holds: 3 shown and 1 banked become 4 and
    // 0, still 4 in the store. The other order would save 5.
    --banked[index];
    IncrementCrop(index, 1);
}

CropValueCell* CropCountersController::FindRealCrop(int index) {
    for (CropValueCell& cell : cropValueCells)
        if (cell.realIndex == index)
            return &cell;
    return nullptr;
}

bool CropCountersController::SeeIfIHaveZero() const {
    return std::all_of(cropsValue.begin(), cropsValue.end(), [](int n) { return n == 0; });
}

void CropCountersController::ResetInitialList() {
    ResetCropsValues();
}

void CropCountersController::UpdateCropValue(int index) {
    assert(IsKind(index));
    const int value = cropsValue[index];
    if (CropValueCell* cell = FindRealCrop(index)) {
        ShowCount(*cell, value);
        cell->amount = value;
    }
    // The marker goes by the shown count alone, so a kind with nothing but banked catches has no
    // marker yet.
    SetMarker(index, value > 0);
    Services::Get().store->SetInt(keys::Monster(index), AddAmounts(value, banked[index]));
}

void CropCountersController::UpdateOrder() {
    orderedCropValueCells.clear();
    for (CropValueCell& cell : cropValueCells)
        orderedCropValueCells.push_back(&cell);
    // Stable, and the list was just refilled in kind order, so equal counts stay in kind order:
    // counts 2, 5, 2 give kinds 1, 0, 2.
    std::stable_sort(orderedCropValueCells.begin(), orderedCropValueCells.end(),
                     [](const CropValueCell* a, const CropValueCell* b) { return a->amount > b->amount; });
    // Zero counts sort last, so the rows shown take the first positions without gaps. Placing them
    // from the front leaves those already placed where they are.
    for (size_t p = 0; p < orderedCropValueCells.size(); ++p) {
        const CropValueCell& cell = *orderedCropValueCells[p];
        GameObject* row = cell.child.Get();
        if (!row)
            continue;
        if (cell.amount < 1) {
            row->SetActive(false);
        } else {
            row->SetActive(true);
            row->SetSiblingIndex(static_cast<int>(p));
        }
    }
}

void CropCountersController::PopulateInitialList() {
    cropsValue.clear();
    // Starts at 0 because the saved number already includes banked catches: one banked before a
    // stop comes back as part of the count.
    banked.assign(kKinds, 0);
    for (int k = 0; k < kKinds; ++k) {
        const int value = ReadSavedAmount(keys::Monster(k), 0);
        cropsValue.push_back(value);
        SetMarker(k, value > 0);
    }
}

void CropCountersController::ResetCropsValues() {
    // Saved and unmarked too: a kind not caught again must not come back at the next launch, nor
    // stay on the price board.
    for (int k = 0; k < kKinds; ++k) {
        cropsValue[k] = 0;
        banked[k] = 0;
        UpdateCropValue(k);
    }
    UpdateOrder();
}

// Refreshes the text and the cell only; the marker, the store and the row order are left alone.
void CropCountersController::UpdateCropValueREAL(CropValueCell& cropCell, int index) {
    assert(IsKind(index));
    ShowCount(cropCell, cropsValue[index]);
    cropCell.amount = cropsValue[index];
}

void CropCountersController::UpdateAllCropValues() {
    for (size_t i = 0; i < cropValueCells.size(); ++i)
        UpdateCropValueREAL(cropValueCells[i], static_cast<int>(i));
}

void CropCountersController::DecrementCrop(int index, int ammount) {
    // The second condition is for the callback below, which indexes the cells directly instead of
    // going through FindRealCrop.
    assert(IsKind(index) && index < static_cast<int>(cropValueCells.size()));
    int& value = cropsValue[index];
    // The count runs on the element of cropsValue itself and ends at 0 at the lowest: 3 less 5
    // counts to 0.
    CountTo(Object(), value, std::max(value - ammount, 0),
            [this, index] { ShowCount(cropValueCells[index], cropsValue[index]); });
    UpdateOrder();
}

void CropCountersController::SetMarker(int index, bool shown) {
    if (GameObject* markers = sellingPrices.Get())
        if (GameObject* marker = markers->Child(index))
            marker->SetActive(shown);
}

}  // namespace mm
