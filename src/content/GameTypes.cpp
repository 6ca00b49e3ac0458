// A type enters the list with one line here: registry.Add(TypeOf<T>()).
// One explicit list, not self-registering statics: the game's classes live in static libraries,
// where the linker drops an object file that nothing refers to, registration and all.
#include "content/GameTypes.h"

#include "economy/BezierTween.h"
#include "economy/CoinNumberController.h"
#include "economy/CoinParticleController.h"
#include "economy/CropCountersController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "economy/MonsterpediaController.h"
#include "economy/ObjectGainedController.h"
#include "economy/WheatNumberController.h"
#include "flow/EmptyPlotController.h"
#include "flow/GameManager.h"
#include "flow/MeadowCompletionController.h"
#include "flow/OwnedPlotsController.h"
#include "flow/ShowerByProximity.h"
#include "flow/TutorialArrowController.h"
#include "monsters/AlliesSpawner.h"
#include "monsters/AllyController.h"
#include "monsters/CaptureController.h"
#include "monsters/CreatureController.h"
#include "monsters/GrassController.h"
#include "monsters/MonsterSpawner.h"
#include "monsters/VillagerErrands.h"
#include "player/FollowerController.h"
#include "player/MainCharacterController.h"
#include "presentation/CameraLooker.h"
#include "presentation/HapticFeedback.h"
#include "presentation/MovingPanelController.h"
#include "presentation/RotatorController.h"
#include "presentation/RotatorUI.h"
#include "presentation/TransformFollower.h"
#include "presentation/UIShakerController.h"

namespace mm {

// SceneLoader asks a registry for the type that a behaviour entry, an override or a call names,
// and fails the load with "unknown behaviour type" when Find has none. So a scene file cannot use
// a class that is missing here, even when its code is linked in. The type found also supplies the
// create() that makes the behaviour to attach.
void RegisterGameTypes(TypeRegistry& registry) {
    registry.Add(TypeOf<GameManager>());
    registry.Add(TypeOf<EmptyPlotController>());
    registry.Add(TypeOf<TutorialArrowController>());
    registry.Add(TypeOf<MainCharacterController>());
    registry.Add(TypeOf<FollowerController>());
    // RotatorController and RotatorUI are two entries, as are the two hyperball controllers
    // further down: a scene file names the exact class it wants, and registering one does not make
    // the other known.
    registry.Add(TypeOf<RotatorController>());
    registry.Add(TypeOf<RotatorUI>());
    registry.Add(TypeOf<UIShakerController>());
    registry.Add(TypeOf<MovingPanelController>());
    registry.Add(TypeOf<TransformFollower>());
    registry.Add(TypeOf<CameraLooker>());
    registry.Add(TypeOf<HapticFeedback>());
    registry.Add(TypeOf<CoinNumberController>());
    registry.Add(TypeOf<CoinParticleController>());
    registry.Add(TypeOf<HyperballController>());
    registry.Add(TypeOf<Hyperball2Controller>());
    registry.Add(TypeOf<CropCountersController>());
    registry.Add(TypeOf<WheatNumberController>());
    registry.Add(TypeOf<MonsterpediaController>());
    registry.Add(TypeOf<MonsterSpawner>());
    registry.Add(TypeOf<GrassController>());
    registry.Add(TypeOf<CreatureController>());
    registry.Add(TypeOf<BezierTween>());
    registry.Add(TypeOf<ObjectGainedController>());
    registry.Add(TypeOf<ShowerByProximity>());
    registry.Add(TypeOf<OwnedPlotsController>());
    registry.Add(TypeOf<MeadowCompletionController>());
    registry.Add(TypeOf<AlliesSpawner>());
    registry.Add(TypeOf<AllyController>());
    registry.Add(TypeOf<VillagerErrands>());
    // TypeOf is instantiated on the class itself, so a new line also needs the class's header
    // among the includes above. Removing a line breaks the scene files that still name the class,
    // and that shows when they are loaded, not when this is built.
    registry.Add(TypeOf<CaptureController>());
}

}  // namespace mm
