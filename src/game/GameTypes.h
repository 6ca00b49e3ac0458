// The one list of every behaviour type of the game that scene files may name, kept beside the types:
// each subsystem adds its own in its <Subsystem>Types.cpp, with one line, registry.Add(TypeOf<T>()).
// An explicit list, not self-registering statics: the game's classes live in static libraries, where
// the linker drops an object file that nothing refers to, registration and all.
#pragma once

#include "platform/BehaviourType.h"

namespace mm {

void RegisterFlowTypes(TypeRegistry& registry);
void RegisterPlayerTypes(TypeRegistry& registry);
void RegisterMonstersTypes(TypeRegistry& registry);
void RegisterEconomyTypes(TypeRegistry& registry);
void RegisterPresentationTypes(TypeRegistry& registry);

// Adds every behaviour type of the game to `registry` (RegisterPlatformTypes adds the runtime's).
inline void RegisterGameTypes(TypeRegistry& registry) {
    RegisterFlowTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterMonstersTypes(registry);
    RegisterEconomyTypes(registry);
    RegisterPresentationTypes(registry);
}

}  // namespace mm
