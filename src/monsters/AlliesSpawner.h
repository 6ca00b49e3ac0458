// Sends allies out of a door: told how many there are to be, it opens the door, sends one ally out
// facing the door's child 4, closes the door, pauses, and goes on until that many have been sent.
// It only ever counts upwards and never moves or removes an ally once sent.
#pragma once

#include <vector>

#include "platform/Behaviour.h"

namespace mm {

class AlliesSpawner : public BehaviourOf<AlliesSpawner> {
public:
    static inline AlliesSpawner* instance = nullptr;
    static constexpr double kDoorOpenFor = 1;

    float spawnRate = 1;  // the pause after a door cycle, and between checks while none is due
    float alliesLimit = 0;
    std::vector<TemplateRef> allyTemplates;
    int currentAllies = 0;
    bool spawning = false;
    RoutineHandle spawner;

    [[gnu::cold]] static void Describe(TypeBuilder<AlliesSpawner>& t);

    void StartWorkers(int amount);
    void StopSpawning();
    void CloseDoor();

private:
    Routine SpawnAllies();
    void SendOneAlly();
    void SetDoorTrigger(std::string_view trigger);
};

}  // namespace mm
