/*
 * Hands the registry the description of each economy behaviour in a single call. A new behaviour
 * of this folder needs its own Add line and include here; plain helpers such as CropValueCell,
 * which are held inside a behaviour, have no entry of their own.
 */
#include "game/GameTypes.h"

#include "economy/BezierTween.h"
#include "economy/CoinNumberController.h"
#include "economy/CoinParticleController.h"
#include "economy/CropCountersController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "economy/MonsterpediaController.h"
#include "economy/ObjectGainedController.h"
#include "economy/WheatNumberController.h"

namespace mm {

void RegisterEconomyTypes(TypeRegistry& registry) {
    registry.Add(TypeOf<CoinNumberController>());
    registry.Add(TypeOf<CoinParticleController>());
    registry.Add(TypeOf<HyperballController>());
    registry.Add(TypeOf<Hyperball2Controller>());
    registry.Add(TypeOf<CropCountersController>());
    registry.Add(TypeOf<WheatNumberController>());
    registry.Add(TypeOf<MonsterpediaController>());
    registry.Add(TypeOf<BezierTween>());
    registry.Add(TypeOf<ObjectGainedController>());
}

}  // namespace mm
