/*
 * Adds the main character and follower controllers to the registry that the caller passes in.
 */
#include "game/GameTypes.h"

#include "player/FollowerController.h"
#include "player/MainCharacterController.h"

namespace mm {

void RegisterPlayerTypes(TypeRegistry& registry) {
    registry.Add(TypeOf<MainCharacterController>());
    registry.Add(TypeOf<FollowerController>());
}

}  // namespace mm
