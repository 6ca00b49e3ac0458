// A plot's monster field: its routine now and then sets one of its grass patches shaking, with a
// warning sign above it and leaves at its foot, and counts one pending monster; a body entering the
// shaking patch releases a monster of a random kind, handed to the character's capture.
// Children 1 and 2 are the rows (patches 1 to 4 can shake); the last child of child 0 and the first
// of child 3 are the wander area's corners; released monsters become children after the rows.
#pragma once

#include <vector>

#include "platform/Behaviour.h"

namespace mm {

class GrassController;

class MonsterSpawner : public BehaviourOf<MonsterSpawner> {
public:
    static inline MonsterSpawner* instance = nullptr;  // the last spawner created; nothing reads it
    static constexpr double kFirstWait = 2;
    static constexpr float kReleaseHeight = 1.26f;
    static constexpr float kJumpDistance = 1.5f;
    static constexpr float kJumpHeight = 2;
    static constexpr float kGrowDuration = 0.5f;
    static constexpr float kGrownScale = 1.25f;

    float spawnRate = 5;
    float creaturesLimit = 1;
    std::vector<TemplateRef> creatureTemplates;
    TemplateRef leavesVfx;
    int currentCreatures = 0;
    bool spawning = false;
    ObjectRef warningSign;   // the latest
    ObjectRef leaves;        // the latest
    ObjectRef grassShaking;  // the latest patch set shaking, kept after its release
    RoutineHandle spawner;

    [[gnu::cold]] static void Describe(TypeBuilder<MonsterSpawner>& t);

    void OnCreate() override { instance = this; }
    void OnStart() override { StartSpawning(); }
    void OnDestroy() override;

    void StartSpawning();
    void StopSpawning();
    // Releases a monster at `pos`, the world position of `patch`, which loses its sign and leaves.
    void SpawnACreature(Vec3 pos, GrassController& patch);
    void DecCreaturesSpawned() { --currentCreatures; }
    GameObject* GetShakerGrass() const { return grassShaking.Get(); }
    void CompleteTheSpawn(GameObject& creature);
    // The spawner that released `monster`: its parent's.
    static MonsterSpawner* Of(const GameObject& monster);

private:
    Routine SpawnAllies();
    bool TutorialGateOpen() const;
    void ShakeAPatch();
};

}  // namespace mm
