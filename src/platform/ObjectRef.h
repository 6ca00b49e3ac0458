// Weak references to scene objects and their behaviours.
// An object is named by {index, generation}; once it is destroyed its slot's generation moves on,
// so every old reference reads as empty instead of dangling.
#pragma once

#include <cassert>
#include <cstdint>

namespace mm {

class Scene;
class GameObject;
class Behaviour;

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 is never a live generation
    bool operator==(const ObjectId&) const = default;
};

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* object);  // empty for nullptr
    ObjectRef(GameObject& object) : ObjectRef(&object) {}

    GameObject* Get() const;
    // Only on a reference known to be live: an empty one is a programmer's mistake, caught here.
    GameObject* operator->() const {
        GameObject* object = Get();
        assert(object && "the object is gone: test the reference before using it");
        return object;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return scene == o.scene && id == o.id; }

    ObjectId Id() const { return id; }
    Scene* GetScene() const { return scene; }

private:
    Scene* scene = nullptr;
    ObjectId id;
};

// A reference to the behaviour of type T on an object; empty once that object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* b);
    Ref(T& b) : Ref(&b) {}

    T* Get() const { return object ? behaviour : nullptr; }
    T* operator->() const {
        T* live = Get();
        assert(live && "the behaviour is gone: test the reference before using it");
        return live;
    }
    explicit operator bool() const { return Get() != nullptr; }
    const ObjectRef& Object() const { return object; }

private:
    ObjectRef object;
    T* behaviour = nullptr;
};

// A reference to an object template (a stored object tree that is not in play).
struct TemplateRef {
    ObjectRef root;
    explicit operator bool() const { return static_cast<bool>(root); }
};

}  // namespace mm
