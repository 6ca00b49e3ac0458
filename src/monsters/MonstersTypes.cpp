/*
 * Registers the field, creature, ally, villager and capture behaviours with the registry it is
 * handed. A new behaviour added here needs its header above and an Add call of its own.
 */
#include "game/GameTypes.h"

#include "monsters/AlliesSpawner.h"
#include "monsters/AllyController.h"
#include "monsters/CaptureController.h"
#include "monsters/CreatureController.h"
#include "monsters/GrassController.h"
#include "monsters/MonsterSpawner.h"
#include "monsters/VillagerErrands.h"

namespace mm {

void RegisterMonstersTypes(TypeRegistry& registry) {
    registry.Add(TypeOf<MonsterSpawner>());
    registry.Add(TypeOf<GrassController>());
    registry.Add(TypeOf<CreatureController>());
    registry.Add(TypeOf<AlliesSpawner>());
    registry.Add(TypeOf<AllyController>());
    registry.Add(TypeOf<VillagerErrands>());
    registry.Add(TypeOf<CaptureController>());
}

}  // namespace mm
