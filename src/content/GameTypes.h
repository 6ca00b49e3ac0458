// The one list of every behaviour type that scene files may name.
#pragma once

#include "platform/BehaviourType.h"

namespace mm {

// Adds every behaviour type of the runtime and the game to `registry`.
void RegisterGameTypes(TypeRegistry& registry);

}  // namespace mm
