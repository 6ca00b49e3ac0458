// A plot's monster field. Only what the tutorial arrow reads, until the field's spawning lands.
#pragma once

#include "platform/Behaviour.h"

namespace mm {

class MonsterSpawner : public BehaviourOf<MonsterSpawner> {
public:
    ObjectRef grassShaking;  // the latest patch set shaking, kept after its release

    static void Describe(TypeBuilder<MonsterSpawner>& t) { t.Name("MonsterSpawner"); }

    void StopSpawning() {}
    GameObject* GetShakerGrass() const { return grassShaking.Get(); }
};

}  // namespace mm
