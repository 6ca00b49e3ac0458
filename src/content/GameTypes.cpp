// A type enters the list with one line here: registry.Add(TypeOf<T>()).
// One explicit list, not self-registering statics: the game's classes live in static libraries,
// where the linker drops an object file that nothing refers to, registration and all.
#include "content/GameTypes.h"

#include "flow/GameManager.h"
#include "player/MainCharacterController.h"
#include "presentation/TransformFollower.h"

namespace mm {

void RegisterGameTypes(TypeRegistry& registry) {
    registry.Add(TypeOf<GameManager>());
    registry.Add(TypeOf<MainCharacterController>());
    registry.Add(TypeOf<TransformFollower>());
}

}  // namespace mm
