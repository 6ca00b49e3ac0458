/*
 * Adds the presentation behaviours to the registry it is given, one Add per type. Each class named
 * here needs its header included above. PlayerSettings has no entry: it is a plain class of static
 * functions, not a behaviour.
 */
#include "game/GameTypes.h"

#include "presentation/CameraLooker.h"
#include "presentation/HapticFeedback.h"
#include "presentation/MovingPanelController.h"
#include "presentation/RotatorController.h"
#include "presentation/RotatorUI.h"
#include "presentation/SettingsSwitch.h"
#include "presentation/TransformFollower.h"
#include "presentation/UIShakerController.h"

namespace mm {

void RegisterPresentationTypes(TypeRegistry& registry) {
    registry.Add(TypeOf<RotatorController>());
    registry.Add(TypeOf<RotatorUI>());
    registry.Add(TypeOf<UIShakerController>());
    registry.Add(TypeOf<MovingPanelController>());
    registry.Add(TypeOf<TransformFollower>());
    registry.Add(TypeOf<CameraLooker>());
    registry.Add(TypeOf<HapticFeedback>());
    registry.Add(TypeOf<SettingsSwitch>());
}

}  // namespace mm
