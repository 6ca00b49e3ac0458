// The caught, not yet sold monsters: one count per kind, saved under "Monster" + kind, shown in the
// rows of this panel (child k is kind k; child 1 of a row holds its number) sorted largest first,
// with only the carried kinds shown, and one selling price marker per carried kind.
#pragma once

#include <vector>

#include "economy/CropValueCell.h"
#include "platform/Behaviour.h"

namespace mm {

class CropCountersController : public BehaviourOf<CropCountersController> {
public:
    static inline CropCountersController* instance = nullptr;

    // Sorted by count; points into cropValueCells, which never changes once built.
    std::vector<CropValueCell*> orderedCropValueCells;
    // One per row in kind order, built at creation; the selling routine walks it while counts change.
    std::vector<CropValueCell> cropValueCells;
    std::vector<int> cropsValue;  // by kind
    // Catches saved but not yet shown (their picture is on its way): saved with the count, shown
    // and sold once ShowBankedCrop adds them.
    std::vector<int> banked;  // by kind
    ObjectRef sellingPrices;  // child k is kind k's marker

    static void Describe(TypeBuilder<CropCountersController>& t);

    void OnCreate() override;

    void IncrementCrop(int index, int ammount);
    // A catch that is certain: saved now, shown by ShowBankedCrop.
    void BankCrop(int index);
    void ShowBankedCrop(int index);
    // The cell of kind `index`, wherever its row is shown; nullptr for an unknown kind.
    CropValueCell* FindRealCrop(int index);
    bool SeeIfIHaveZero() const;
    void ResetInitialList();
    void UpdateCropValue(int index);
    void UpdateOrder();
    void PopulateInitialList();
    void ResetCropsValues();
    void UpdateCropValueREAL(CropValueCell& cropCell, int index);
    void UpdateAllCropValues();
    void DecrementCrop(int index, int ammount);

private:
    void SetMarker(int index, bool shown);
};

}  // namespace mm
