// The scene: owns every object (in play and in stored templates), runs the frame loop and keeps
// the timed routines and delayed calls of its behaviours.
//
// One frame, in this order:
//   Input systems -> start steps due -> per-frame steps -> Physics systems
//   -> routines, delayed calls and timed destruction due -> Tween systems
//   -> destruction -> EndOfFrame systems
//
// Structural edits made while the loop walks the scene are safe: new objects get their creation step
// at once and their start step at the next start pass; destruction waits for the destruction stage,
// so an object destroyed during a frame is still readable until that frame's end.
//
// While the world is paused (a pause menu) a frame runs only the Input systems, the tweens on the
// unpaused clock, destruction and the EndOfFrame systems: no start, per-frame or physics step, no
// routine, delayed call or timed destruction; game time stands still while UnpausedTime goes on.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/SceneSystem.h"

namespace mm {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // --- objects ---
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A template root: its tree is stored, never in play, and cloned by Instantiate.
    GameObject& CreateTemplate(std::string name);
    TemplateRef FindTemplate(std::string_view name) const;
    // Clones a template at a world position and rotation, optionally under a parent.
    // References inside the template point at the clone's matching objects.
    GameObject& Instantiate(const TemplateRef& source, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    GameObject& Instantiate(const TemplateRef& source, GameObject* parent = nullptr);
    // Destroyed at this frame's destruction stage, or after `delay` seconds of game time.
    void Destroy(GameObject& object, float delay = 0);

    GameObject* Resolve(ObjectId id) const;
    GameObject* Find(std::string_view path) const;  // "root/child/grandchild"
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    const std::vector<ObjectRef>& Roots() const { return roots; }
    const std::vector<ObjectRef>& Templates() const { return templates; }
    size_t ObjectCount() const { return liveCount; }

    // --- layers ---
    void SetLayerName(int layer, std::string name);
    const std::string& LayerName(int layer) const;
    int LayerFromName(std::string_view name) const;  // -1 when no layer has that name
    uint32_t LayerMask(std::initializer_list<std::string_view> names) const;
    // Which layers touch in physics; set by the scene before play (every pair touches by default).
    // The matrix is symmetric: setting (a, b) also sets (b, a).
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    uint32_t CollisionMask(int layer) const { return layer >= 0 && layer < 32 ? layerCollisions[layer] : 0; }

    // --- the loop ---
    // Runs the creation step of every object in play, then the start step of every active one.
    void Load();
    bool Loaded() const { return loaded; }
    void Step(float dt);

    double Time() const { return time; }
    float DeltaTime() const { return deltaTime; }
    // Every step's time, paused or not: the clock of a pause menu's own motion and of input.
    double UnpausedTime() const { return unpausedTime; }
    // Pauses or resumes the world from the next frame on, so the frame that asks runs whole.
    void PauseWorld(bool paused) { pauseAsked = paused; }
    bool WorldPaused() const { return worldPaused; }  // this frame's
    int64_t FrameCount() const { return frameCount; }
    int targetFrameRate = 60;

    // --- systems ---
    template <class T, class... Args>
    T& AddSystem(Stage stage, Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        systemsByType[std::type_index(typeid(T))] = s.get();
        systems[static_cast<int>(stage)].push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        auto it = systemsByType.find(std::type_index(typeid(T)));
        return it == systemsByType.end() ? nullptr : static_cast<T*>(it->second);
    }

    // --- routines and delayed calls (through Behaviour) ---
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(Behaviour& owner);
    bool IsRunning(RoutineHandle handle) const;
    void CallLater(Behaviour& owner, const Operation& op, float delay);
    void CancelCalls(Behaviour& owner);
    size_t RoutineCount() const { return routines.size(); }

    // --- the behaviour whose step runs ---
    // Creation, start, frame, enable and destroy steps, physics events, routines, delayed calls,
    // tween callbacks and UI presses each run as their behaviour; a tween started meanwhile belongs
    // to that behaviour's object. Empty outside every step (a test, the app).
    Behaviour* RunningBehaviour() const { return runningBehaviour; }
    // Marks `behaviour` (or none) as the one running until the scope ends.
    class StepScope {
    public:
        StepScope(Scene& scene, Behaviour* behaviour) : scene(scene), was(scene.runningBehaviour) {
            scene.runningBehaviour = behaviour;
        }
        ~StepScope() { scene.runningBehaviour = was; }
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;

    private:
        Scene& scene;
        Behaviour* was;
    };

private:
    friend class GameObject;
    friend class Behaviour;

    struct Slot {
        std::unique_ptr<GameObject> object;
        uint32_t generation = 1;
    };
    struct RoutineEntry {
        Behaviour* owner;
        Routine::Handle handle;
        uint64_t id;
        double wakeTime;
        int64_t wakeFrame;
    };
    struct DelayedCall {
        Behaviour* owner;
        const Operation* op;
        double dueTime;
        int64_t dueFrame;
    };
    struct TimedDestroy {
        ObjectRef object;
        double dueTime;
    };

    GameObject& NewObject(std::string name, GameObject* parent, bool isTemplate);
    GameObject& CloneTree(const GameObject& source, GameObject* parent,
                          std::unordered_map<uint32_t, GameObject*>& map);
    void RemapReferences(Behaviour& b, const std::unordered_map<uint32_t, GameObject*>& map);
    void EnterPlay(const std::vector<ObjectRef>& treeRoots);  // creation steps of new trees in play
    void BehaviourAttached(Behaviour& b);
    void Create(Behaviour& b);  // its creation step
    void KeepInstance(Behaviour& b, InstanceMoment moment);
    void UpdateLive(Behaviour& b);  // sends enable/disable when active-and-enabled changes
    void QueueStart(Behaviour& b);
    void RunStartPass();
    void RunFrameSteps();
    void RunRoutines();
    void RunDestruction();
    void DestroyTree(GameObject& object);
    void RunSystems(Stage stage);
    void Resume(size_t routineIndex);
    void Stop(RoutineEntry& e);
    void DetachFromParent(GameObject& object);

    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<ObjectRef> roots;
    std::vector<ObjectRef> templates;
    size_t liveCount = 0;
    std::array<std::string, 32> layerNames;
    std::array<uint32_t, 32> layerCollisions;  // bit b of entry a: layers a and b touch

    std::vector<Behaviour*> pendingStart;
    std::vector<Behaviour*> startBatch;
    std::vector<Behaviour*> frameBehaviours;
    bool frameListDirty = false;
    std::vector<ObjectRef> destroyQueue;
    std::vector<TimedDestroy> timedDestroys;

    std::vector<RoutineEntry> routines;
    uint64_t nextRoutineId = 1;
    std::vector<DelayedCall> delayedCalls;
    std::vector<DelayedCall> dueCalls;
    struct Running {
        Routine::Handle handle;
        bool stopped;
    };
    std::vector<Running> running;  // routines executing now, innermost last

    std::array<std::vector<std::unique_ptr<SceneSystem>>, 4> systems;
    std::unordered_map<std::type_index, SceneSystem*> systemsByType;

    Behaviour* runningBehaviour = nullptr;
    bool loaded = false;
    double time = 0;
    double unpausedTime = 0;
    float deltaTime = 0;
    int64_t frameCount = 0;
    bool pauseAsked = false, worldPaused = false;
};

}  // namespace mm
