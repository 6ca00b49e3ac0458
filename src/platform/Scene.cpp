// [SECTION] objects
// [SECTION] layers
// [SECTION] templates and clones
// [SECTION] life cycle
// [SECTION] destruction
// [SECTION] routines and delayed calls
#include "platform/Scene.h"

#include <algorithm>

#include "platform/Services.h"

namespace mm {

namespace {
// Lets a wait end in the frame meant for it: six steps of 1/60 s may sum to slightly less than
// 0.1, and a strict comparison would add a frame.
constexpr double kTimeTolerance = 1e-6;  // sums of 1/60 s steps drift by far less than this
}

Scene::Scene() {
    layerNames[0] = "Default";
    // All bits set means that each layer collides with each other one, itself included, until
    // SetLayersCollide clears a pair.
    layerCollisions.fill(~0u);
}

Scene::~Scene() {
    // Destroy with callbacks while the systems still exist, so behaviours can unregister.
    for (auto* list : {&roots, &templates}) {
        // DestroyTree takes the root out of this list, which is what ends the loop. A reference
        // that no longer resolves has to be popped by hand. Roots that callbacks add to this list
        // meanwhile are destroyed too.
        while (!list->empty()) {
            ObjectRef r = list->back();
            if (GameObject* o = r.Get())
                DestroyTree(*o);
            else
                list->pop_back();
        }
    }
    // Entries with an empty handle were already freed by Resume or Stop; the others still own a
    // coroutine frame.
    for (auto& e : routines)
        if (e.handle)
            e.handle.destroy();
    routines.clear();
}

// [SECTION] objects

GameObject& Scene::NewObject(std::string name, GameObject* parent, bool isTemplate) {
    // Freed slots are used again before the list grows, so an index alone does not identify an
    // object; the slot's generation completes the id.
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& slot = slots[index];
    // The slot owns the object through a pointer, so its address stays the same when the slot list
    // grows.
    slot.object = std::make_unique<GameObject>(*this, ObjectId{index, slot.generation}, std::move(name));
    GameObject& o = *slot.object;
    ++liveCount;
    // A parent overrides the argument: a child made below a template is itself part of the
    // template, and so starts inactive.
    o.isTemplate = parent ? parent->isTemplate : isTemplate;
    o.parent = ObjectRef(parent);
    if (parent)
        parent->children.push_back(ObjectRef(o));
    else
        (o.isTemplate ? templates : roots).push_back(ObjectRef(o));
    o.activeInHierarchy = !o.isTemplate && (!parent || parent->activeInHierarchy);
    return o;
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    return NewObject(std::move(name), parent, false);
}

GameObject& Scene::CreateTemplate(std::string name) {
    return NewObject(std::move(name), nullptr, true);
}

TemplateRef Scene::FindTemplate(std::string_view name) const {
    for (const auto& t : templates)
        if (const GameObject* o = t.Get(); o && o->name == name)
            return TemplateRef{t};
    return {};
}

// DestroyTree raises the slot's generation, so an old id gives null even after the slot is used
// again: {5, 1} no longer matches once slot 5 is at generation 2.
GameObject* Scene::Resolve(ObjectId id) const {
    if (id.index >= slots.size())
        return nullptr;
    const Slot& s = slots[id.index];
    return s.generation == id.generation ? s.object.get() : nullptr;
}

// Matches the first path segment against the roots and leaves the rest to the object's own Find.
// Roots may share a name, so for "A/B" an A without a B is passed over and the next A is tried.
// Inactive roots match too.
GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& r : roots) {
        GameObject* o = r.Get();
        if (!o || o->name != first)
            continue;
        if (slash == std::string_view::npos)
            return o;
        if (GameObject* found = o->Find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

// Searches in slot order, which is not creation order once slots have been used again. Templates
// are never active in the hierarchy, so they are not found.
GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& s : slots)
        if (s.object && s.object->activeInHierarchy && s.object->tag == tag)
            return s.object.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& s : slots)
        if (s.object && s.object->activeInHierarchy && s.object->tag == tag)
            found.push_back(s.object.get());
    return found;
}

// Afterwards the object is in no list, so the caller has to place it elsewhere or free it. The
// base of a reverse iterator lies one past its element, hence the std::next before erasing.
void Scene::DetachFromParent(GameObject& o) {
    GameObject* p = o.Parent();
    auto& list = p ? p->children : (o.isTemplate ? templates : roots);
    // From the back: clones and teardown remove the newest entries, so this stays cheap.
    if (auto it = std::find(list.rbegin(), list.rend(), ObjectRef(o)); it != list.rend())
        list.erase(std::next(it).base());
    o.parent = ObjectRef();
}

// [SECTION] layers

namespace {
// Layers are also bit positions in 32-bit masks, and a shift by 32 or more, or by a negative
// number, is undefined.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}
}  // namespace

void Scene::SetLayerName(int layer, std::string name) {
    if (!ValidLayer(layer)) {
        Services::Get().log.Warning("layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    layerNames[layer] = std::move(name);
}

const std::string& Scene::LayerName(int layer) const {
    // Gives the returned reference a target that outlives the call.
    static const std::string none;
    return ValidLayer(layer) ? layerNames[layer] : none;
}

int Scene::LayerFromName(std::string_view name) const {
    // Unnamed layers hold an empty string, so an empty name would match the first of them.
    if (name.empty())
        return -1;
    for (int i = 0; i < 32; ++i)
        if (layerNames[i] == name)
            return i;
    return -1;
}

// Unknown names add no bit, so a list without a known name gives 0, a mask that matches no layer.
// A name found at layer 3 adds 8.
uint32_t Scene::LayerMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view n : names)
        if (const int layer = LayerFromName(n); layer >= 0)
            mask |= 1u << layer;
    return mask;
}

void Scene::SetLayersCollide(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Services::Get().log.Warning("layer pair " + std::to_string(a) + ", " + std::to_string(b) +
                                    " is outside 0..31");
        return;
    }
    // Both rows change together, which keeps the matrix symmetric: the order of the two layers
    // makes no difference to LayersCollide.
    if (collide) {
        layerCollisions[a] |= 1u << b;
        layerCollisions[b] |= 1u << a;
    } else {
        layerCollisions[a] &= ~(1u << b);
        layerCollisions[b] &= ~(1u << a);
    }
}

bool Scene::LayersCollide(int a, int b) const {
    // The shift binds tighter than the &: a row of binary 101 with b = 2 gives 1, with b = 1 gives
    // 0.
    return ValidLayer(a) && ValidLayer(b) && (layerCollisions[a] >> b & 1u) != 0;
}

// [SECTION] templates and clones

GameObject& Scene::CloneTree(const GameObject& source, GameObject* parent,
                             std::unordered_map<uint32_t, GameObject*>& map) {
    GameObject& o = NewObject(source.name, parent, false);
    // Records which copy stands for which source slot; RemapReferences looks targets up here by
    // that index.
    map[source.Id().index] = &o;
    o.tag = source.tag;
    o.layer = source.layer;
    o.activeSelf = source.activeSelf;
    o.activeInHierarchy = false;  // set for the whole tree once it is built
    o.localPosition = source.localPosition;
    o.localRotation = source.localRotation;
    o.localScale = source.localScale;
    for (const auto& b : source.behaviours) {
        // The copy is put in place directly, without BehaviourAttached, so none of its callbacks
        // run while the tree is half built.
        std::unique_ptr<Behaviour> copy = b->Clone();
        copy->owner = &o;
        o.behaviours.push_back(std::move(copy));
    }
    for (const auto& c : source.children)
        if (const GameObject* child = c.Get())
            CloneTree(*child, &o, map);
    return o;
}

void Scene::RemapReferences(Behaviour& b, const std::unordered_map<uint32_t, GameObject*>& map) {
    // Gives the copy for a reference into the cloned template tree. Any other target, such as a
    // scene object or a different template, gives null, and the field keeps its value.
    auto mapped = [&](const ObjectRef& r) -> GameObject* {
        const GameObject* target = r.Get();
        if (!target || !target->isTemplate)
            return nullptr;
        auto it = map.find(r.Id().index);
        return it == map.end() ? nullptr : it->second;
    };
    // Walks one field's value (one element, or each of an array), into struct members too.
    auto remapField = [&](auto&& self, const FieldInfo& f, void* value) -> void {
        auto remapOne = [&](void* v) {
            if (f.kind == FieldKind::Object) {
                auto* r = static_cast<ObjectRef*>(v);
                if (GameObject* m = mapped(*r))
                    *r = ObjectRef(m);
            } else if (f.kind == FieldKind::Behaviour) {
                // The field refers to a behaviour, not an object, so it is rebound by way of the
                // object that carries it.
                if (GameObject* m = mapped(f.objectOf(v)))
                    f.bind(v, m);
            } else if (f.kind == FieldKind::Call) {
                auto* call = static_cast<OperationBinding*>(v);
                if (GameObject* m = mapped(call->object))
                    call->object = ObjectRef(m);
            } else if (f.kind == FieldKind::Struct) {
                // Struct members can hold references, arrays or further structs, so each goes
                // through the whole walk again.
                for (const FieldInfo& m : f.members)
                    self(self, m, m.member(v));
            }
        };
        if (f.isArray) {
            const size_t n = f.length(value);
            for (size_t i = 0; i < n; ++i)
                remapOne(f.element(value, i));
        } else {
            remapOne(value);
        }
    };
    // The other kinds hold no object to redirect, so their copied values stand.
    for (const FieldInfo& f : b.Type().fields)
        if (f.kind == FieldKind::Object || f.kind == FieldKind::Behaviour || f.kind == FieldKind::Call ||
            f.kind == FieldKind::Struct)
            remapField(remapField, f, f.Address(b));
}

// The pose is set last. In a loaded scene the clone's OnCreate and OnEnable have run by then and
// saw the template's local pose; OnStart waits for a start pass.
GameObject& Scene::Instantiate(const TemplateRef& source, Vec3 position, Quat rotation, GameObject* parent) {
    GameObject& clone = Instantiate(source, parent);
    clone.SetPosition(position);
    clone.SetRotation(rotation);
    return clone;
}

GameObject& Scene::Instantiate(const TemplateRef& source, GameObject* parent) {
    const GameObject* root = source.root.Get();
    // The caller gets a reference and needs a real object, so an empty template yields a plain
    // named one.
    if (!root) {
        Services::Get().log.Warning("Instantiate of an empty template");
        return CreateObject("missing template", parent);
    }
    std::unordered_map<uint32_t, GameObject*> map;
    GameObject& clone = CloneTree(*root, parent, map);
    // Runs once the tree is complete, because a reference may point to a part that was cloned
    // after its holder.
    for (auto& [index, o] : map)
        for (auto& b : o->behaviours)
            RemapReferences(*b, map);
    // The tree was built inactive; now it takes the activity of its parent.
    clone.RefreshActive(parent ? parent->activeInHierarchy : true);
    // Before Load the clone just waits; Load brings the roots and their descendants into play.
    if (loaded)
        EnterPlay({ObjectRef(clone)});
    return clone;
}

// [SECTION] life cycle

void Scene::BehaviourAttached(Behaviour& b) {
    // Behaviours added in play start their life at once; before Load, Load does it.
    if (!loaded || b.owner->isTemplate)
        return;
    // Creation has to come first, since UpdateLive keeps a behaviour that is not created from
    // going live.
    Create(b);
    UpdateLive(b);
}

void Scene::Create(Behaviour& b) {
    b.created = true;
    StepScope step(*this, &b);
    // Both moments are offered and KeepInstance acts on the one the type names, so the instance
    // can be read either during OnCreate or only after it.
    KeepInstance(b, InstanceMoment::Creation);
    b.OnCreate();
    KeepInstance(b, InstanceMoment::EndOfCreation);
}

void Scene::KeepInstance(Behaviour& b, InstanceMoment moment) {
    const auto& single = b.Type().single;
    if (!single || single->moment != moment)
        return;
    // The first holder keeps the instance and a later one only causes a warning. DestroyTree
    // clears it, so another behaviour can take over.
    if (const Behaviour* held = single->get(); held && held != &b) {
        Services::Get().log.Warning(b.Type().name + " on " + b.owner->Path() + " is a second live " +
                                    b.Type().name + "; instance stays with " + held->owner->Path());
        return;
    }
    single->set(&b);
}

void Scene::EnterPlay(const std::vector<ObjectRef>& treeRoots) {
    // Holds references, not pointers, because callbacks run between collecting and use; each is
    // resolved again before it is touched. Parents come before their children.
    std::vector<ObjectRef> tree;
    auto collect = [&](auto&& self, GameObject& o) -> void {
        tree.push_back(ObjectRef(o));
        for (auto& c : o.children)
            if (GameObject* child = c.Get())
                self(self, *child);
    };
    for (auto& r : treeRoots)
        if (GameObject* o = r.Get())
            collect(collect, *o);
    // Every creation step of the trees first, then enabling (which queues the start steps).
    for (auto& r : tree)
        if (GameObject* o = r.Get())
            for (size_t i = 0; i < o->behaviours.size(); ++i) {
                // Walked by index, as a callback may add behaviours and move the list's storage.
                // Those added in play are already created, which the test below catches.
                Behaviour& b = *o->behaviours[i];
                if (!b.created)
                    Create(b);
            }
    for (auto& r : tree)
        if (GameObject* o = r.Get())
            for (size_t i = 0; i < o->behaviours.size(); ++i)
                UpdateLive(*o->behaviours[i]);
}

// Works out the wanted state and acts on a change alone, so OnEnable and OnDisable alternate
// however often this is called.
void Scene::UpdateLive(Behaviour& b) {
    const bool now = b.created && !b.destroyed && b.enabled && b.owner->activeInHierarchy;
    if (now == b.live)
        return;
    // Set before the callback, so a nested call from inside it compares against the new state and
    // does not repeat the callback.
    b.live = now;
    StepScope step(*this, &b);
    if (now) {
        b.OnEnable();
        if (!b.started)
            QueueStart(b);
    } else {
        b.OnDisable();
    }
}

void Scene::QueueStart(Behaviour& b) {
    // Switching off and on again before the start pass must not queue the behaviour twice.
    if (b.startQueued)
        return;
    b.startQueued = true;
    pendingStart.push_back(&b);
}

void Scene::Load() {
    if (loaded)
        return;
    // Set before the callbacks, so objects and behaviours they make enter play at once.
    loaded = true;
    EnterPlay(std::vector<ObjectRef>(roots));
    RunStartPass();
}

void Scene::RunStartPass() {
    // An OnStart may bring more behaviours to life; they form the next batch and still start
    // within this pass.
    while (!pendingStart.empty()) {
        startBatch.swap(pendingStart);
        // A lower startOrder starts first, and equal ones keep the order in which they were
        // queued.
        std::stable_sort(startBatch.begin(), startBatch.end(), [](const Behaviour* a, const Behaviour* b) {
            return a->Type().startOrder < b->Type().startOrder;
        });
        for (size_t i = 0; i < startBatch.size(); ++i) {
            Behaviour* b = startBatch[i];
            if (!b)
                continue;  // destroyed while queued
            b->startQueued = false;
            if (!b->live || b->started)
                continue;  // queued again when next enabled
            b->started = true;
            StepScope step(*this, b);
            KeepInstance(*b, InstanceMoment::FirstStart);
            b->OnStart();
            // Reached once per behaviour because of the started flag, so the list has no
            // duplicates and OnFrame runs in start order.
            if (b->Type().hasFrameStep)
                frameBehaviours.push_back(b);
        }
        startBatch.clear();
    }
}

void Scene::RunFrameSteps() {
    const size_t n = frameBehaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = frameBehaviours[i];
        // A disabled behaviour keeps its place in the list, so it resumes in the same order when
        // enabled again.
        if (b->live) {
            StepScope step(*this, b);
            b->OnFrame();
        }
    }
}

void Scene::Step(float dt) {
    ++frameCount;
    unpausedTime += dt;
    // The pause is read once per frame; a request made during the frame takes effect at the next
    // one, never halfway through the stages.
    worldPaused = pauseAsked;
    if (!worldPaused)
        time += dt;
    // Input, tween and end-of-frame systems run during a pause too, and read a zero step here.
    deltaTime = worldPaused ? 0 : dt;
    RunSystems(Stage::Input);
    if (!worldPaused) {
        // Starts come before frame steps, so a behaviour has had OnStart before its first OnFrame.
        // Routines then see the poses left by physics.
        RunStartPass();
        RunFrameSteps();
        RunSystems(Stage::Physics);
        RunRoutines();
    }
    RunSystems(Stage::Tweens);
    // Queued objects stay readable until this point of the frame. Destruction goes on during a
    // pause.
    RunDestruction();
    RunSystems(Stage::EndOfFrame);
}

void Scene::RunSystems(Stage stage) {
    for (auto& s : systems[static_cast<int>(stage)])
        s->Step(*this);
}

// [SECTION] destruction

void Scene::Destroy(GameObject& object, float delay) {
    if (object.destroyed)
        return;
    // The delay counts game time, so it stands still while the world is paused.
    if (delay > 0) {
        timedDestroys.push_back({ObjectRef(object), time + delay});
        return;
    }
    // Several requests in one frame leave a single queue entry.
    if (object.destroyQueued)
        return;
    object.destroyQueued = true;
    destroyQueue.push_back(ObjectRef(object));
}

void Scene::RunDestruction() {
    std::vector<ObjectRef> batch;
    // Destroy calls made by callbacks fill the queue again and are handled in another round. An
    // object that went with an ancestor earlier in the batch no longer resolves and is skipped.
    while (!destroyQueue.empty()) {
        batch.swap(destroyQueue);
        for (auto& r : batch)
            if (GameObject* o = r.Get(); o && !o->destroyed)
                DestroyTree(*o);
        batch.clear();
    }
}

void Scene::DestroyTree(GameObject& root) {
    std::vector<GameObject*> tree;
    auto collect = [&](auto&& self, GameObject& o) -> void {
        tree.push_back(&o);
        for (auto& c : o.children)
            if (GameObject* child = c.Get())
                self(self, *child);
    };
    collect(collect, root);

    // Callbacks first, while every object of the tree can still be read.
    for (GameObject* o : tree) {
        o->destroyed = true;
        for (auto& b : o->behaviours) {
            StepScope step(*this, b.get());
            if (b->live) {
                // Cleared first, so an UpdateLive during OnDisable does not call it a second time.
                b->live = false;
                b->OnDisable();
            }
            // OnDestroy pairs with OnCreate, so behaviours of templates, which were never created,
            // do not get it.
            if (b->created)
                b->OnDestroy();
            // Released after OnDestroy, so callbacks can still reach the instance there.
            if (const auto& single = b->Type().single; single && single->get() == b.get())
                single->set(nullptr);
            b->destroyed = true;
            StopRoutines(*b);
            CancelCalls(*b);
        }
    }
    for (GameObject* o : tree)
        o->activeInHierarchy = false;

    // These lists hold plain pointers and must drop them before the objects are freed below.
    // Entries of startBatch are nulled, not erased, because RunStartPass walks it by index.
    auto gone = [](const Behaviour* b) { return b && b->destroyed; };
    std::erase_if(frameBehaviours, gone);
    std::erase_if(pendingStart, gone);
    for (auto& b : startBatch)
        if (gone(b))
            b = nullptr;

    // Detaching the root is enough: the links below it go with the objects.
    DetachFromParent(root);
    for (GameObject* o : tree) {
        Slot& s = slots[o->Id().index];
        // Makes all ids given out for this slot stale. A counter that wraps skips 0 and goes on at
        // 1.
        ++s.generation;
        if (s.generation == 0)
            s.generation = 1;
        freeSlots.push_back(o->Id().index);
        --liveCount;
        s.object.reset();
    }
}

// [SECTION] routines and delayed calls

RoutineHandle Scene::StartRoutine(Behaviour& owner, Routine routine) {
    // On refusal the routine parameter still owns the coroutine and frees it on return.
    if (!owner.owner->activeInHierarchy || owner.destroyed) {
        Services::Get().log.Warning("routine not started: " + owner.owner->name + " is inactive");
        return {};
    }
    const uint64_t id = nextRoutineId++;
    // The entry exists before the first step runs, so the routine can already be found by its
    // owner.
    routines.push_back({&owner, routine.Release(), id, 0, 0});
    Resume(routines.size() - 1);
    return RoutineHandle{id};
}

void Scene::Resume(size_t index) {
    Routine::Handle h = routines[index].handle;  // not const: the web build's resume() is not
    // Works as a stack: a routine that starts another puts it on top, and it is gone again before
    // this resume returns, so the back is this routine once more.
    running.push_back({h, false});
    {
        StepScope step(*this, routines[index].owner);
        h.resume();
    }
    const bool stopped = running.back().stopped;
    running.pop_back();
    RoutineEntry& e = routines[index];  // the routine may have started others and grown the list
    if (stopped || h.done()) {
        h.destroy();
        e.handle = {};
    } else {
        // The wait counts from now, and the frame number forces a later frame even for a wait of
        // 0: suspended in frame 10, it resumes in frame 11 at the earliest.
        e.wakeTime = time + h.promise().waitSeconds;
        e.wakeFrame = frameCount + 1;
    }
}

void Scene::Stop(RoutineEntry& e) {
    // A routine that is executing (it stopped itself, or one it started stopped it) ends when it suspends.
    for (auto& r : running)
        if (r.handle == e.handle) {
            // A coroutine must be suspended to be destroyed, so this leaves a mark on which Resume
            // frees it.
            r.stopped = true;
            return;
        }
    // The emptied entry stays until RunRoutines sweeps it, since callers are looping over the
    // list.
    e.handle.destroy();
    e.handle = {};
}

void Scene::StopRoutine(RoutineHandle handle) {
    if (!handle)
        return;
    for (auto& e : routines)
        if (e.id == handle.id) {
            if (e.handle)
                Stop(e);
            return;
        }
}

void Scene::StopRoutines(Behaviour& owner) {
    for (auto& e : routines)
        if (e.owner == &owner && e.handle)
            Stop(e);
}

bool Scene::IsRunning(RoutineHandle handle) const {
    for (const auto& e : routines)
        if (e.id == handle.id) {
            if (!e.handle)
                return false;
            // A routine stopped in the middle of its step still has a handle, yet already counts
            // as ended.
            for (const auto& r : running)
                if (r.handle == e.handle && r.stopped)
                    return false;
            return true;
        }
    return false;
}

void Scene::CallLater(Behaviour& owner, const Operation& op, float delay) {
    // The operation is kept by address, so it has to outlive the delay. Even a delay of 0 waits
    // for the next frame.
    delayedCalls.push_back({&owner, &op, time + delay, frameCount + 1});
}

void Scene::CancelCalls(Behaviour& owner) {
    std::erase_if(delayedCalls, [&](const DelayedCall& c) { return c.owner == &owner; });
    // Blanked, not erased, as RunRoutines may be walking this list by index.
    for (auto& c : dueCalls)
        if (c.owner == &owner)
            c.owner = nullptr;
}

void Scene::RunRoutines() {
    // Routines started during the loop are appended, have run their first step and are not due
    // before the next frame, so the old count is enough.
    const size_t n = routines.size();
    for (size_t i = 0; i < n; ++i) {
        const RoutineEntry& e = routines[i];
        if (e.handle && frameCount >= e.wakeFrame && time + kTimeTolerance >= e.wakeTime)
            Resume(i);
    }
    // Swept after the loop, because erasing earlier would shift the indices that Resume relies on.
    std::erase_if(routines, [](const RoutineEntry& e) { return !e.handle; });

    auto due = [&](const DelayedCall& c) {
        return frameCount >= c.dueFrame && time + kTimeTolerance >= c.dueTime;
    };
    for (const auto& c : delayedCalls)
        if (due(c))
            dueCalls.push_back(c);
    // Due calls leave the waiting list before any of them runs, so a call may safely ask for
    // another one.
    std::erase_if(delayedCalls, due);
    // Calls due together run in the order of their due times, then of asking.
    std::stable_sort(dueCalls.begin(), dueCalls.end(),
                     [](const DelayedCall& a, const DelayedCall& b) { return a.dueTime < b.dueTime; });
    for (size_t i = 0; i < dueCalls.size(); ++i)
        if (Behaviour* b = dueCalls[i].owner) {
            StepScope step(*this, b);
            dueCalls[i].op->call(*b, 0);
        }
    dueCalls.clear();

    for (size_t i = 0; i < timedDestroys.size();) {
        if (time + kTimeTolerance >= timedDestroys[i].dueTime) {
            if (GameObject* o = timedDestroys[i].object.Get())
                Destroy(*o);
            // The last entry fills the gap and i stays, so that the moved entry is checked as
            // well.
            timedDestroys[i] = timedDestroys.back();
            timedDestroys.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace mm
