/*
 * Hands the registry the type of each flow behaviour included here; a new behaviour needs both its
 * include and its own Add line in this list.
 */
#include "game/GameTypes.h"

#include "flow/EmptyPlotController.h"
#include "flow/GameManager.h"
#include "flow/MeadowCompletionController.h"
#include "flow/OwnedPlotsController.h"
#include "flow/ShowerByProximity.h"
#include "flow/TutorialArrowController.h"

namespace mm {

void RegisterFlowTypes(TypeRegistry& registry) {
    registry.Add(TypeOf<GameManager>());
    registry.Add(TypeOf<EmptyPlotController>());
    registry.Add(TypeOf<TutorialArrowController>());
    registry.Add(TypeOf<ShowerByProximity>());
    registry.Add(TypeOf<OwnedPlotsController>());
    registry.Add(TypeOf<MeadowCompletionController>());
}

}  // namespace mm
