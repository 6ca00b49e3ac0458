// MainCharacterController: the selling area sells while the character stands in it; a buying area
// opens the ball shop.
#include <string>

#include "economy/CropCountersController.h"
#include "flow/GameManager.h"
#include "flow/ShowerByProximity.h"
#include "game/SceneNames.h"
#include "platform/Scene.h"
#include "player/MainCharacterController.h"

namespace mm {

namespace {
// Walks from the area's parent down the listed child indices. A missing parent or child at any
// step gives nullptr, which the rule below reports and OnTriggerEnter skips.
ShowerByProximity* PriceDisplay(const GameObject& area) {
    const GameObject* o = area.Parent();
    for (int index : names::kPriceDisplayFromArea)
        o = o ? o->Child(index) : nullptr;
    return o ? o->GetBehaviour<ShowerByProximity>() : nullptr;
}
}  // namespace

// Stops at the first selling area without a display and names its path; an empty string means that
// all of them have one.
void MainCharacterController::DescribeAreas(TypeBuilder<MainCharacterController>& t) {
    t.Rule("every selling area has its price display", [](const MainCharacterController& c) {
        for (const GameObject* area : c.GetScene().FindAllWithTag(names::kSellingAreaTag))
            if (!PriceDisplay(*area))
                return area->Path() + " has no ShowerByProximity at child 2 of its parent's child 0";
        return std::string();
    });
}

// A sale needs the crop counters, something in stock and the manager. The price display is put
// away in any case, even when there is nothing to sell.
void MainCharacterController::OnTriggerEnter(const Contact& contact) {
    GameManager* manager = GameManager::instance;
    if (contact.tag == names::kSellingAreaTag) {
        if (const CropCountersController* crops = CropCountersController::instance;
            crops && !crops->SeeIfIHaveZero() && manager)
            manager->SellAllTheMonsters();
        if (const GameObject* area = contact.other.Get())
            if (ShowerByProximity* display = PriceDisplay(*area))
                display->DeactivateMe();
    } else if (contact.tag == names::kBuyingAreasTag) {
        if (manager)
            manager->ActivateHyperballPopUp();
    }
}

void MainCharacterController::OnTriggerLeave(const Contact& contact) {
    // Leaving asks for the stop without checking that a sale began, so StopSellingAllTheMonsters
    // is also called after a visit with nothing to sell.
    if (contact.tag == names::kSellingAreaTag)
        if (GameManager* manager = GameManager::instance)
            manager->StopSellingAllTheMonsters();
}

}  // namespace mm
