// The base of every behaviour attached to a scene object, and BehaviourOf<T>, which gives a class
// its type description and cloning. Game classes derive from BehaviourOf<Self> and nothing else.
#pragma once

#include <memory>
#include <string_view>

#include "platform/BehaviourType.h"
#include "platform/Contact.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace mm {

class Scene;

class Behaviour {
public:
    Behaviour() = default;
    // A copy (for cloning) carries the fields, not the attachment or the life-cycle state.
    Behaviour(const Behaviour& o) : enabled(o.enabled) {}
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour() = default;

    virtual const BehaviourType& Type() const = 0;
    virtual std::unique_ptr<Behaviour> Clone() const = 0;

    GameObject& Object() const { return *owner; }
    Scene& GetScene() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool e);
    bool IsActiveAndEnabled() const { return live; }

    // --- steps the runtime calls ---
    virtual void OnCreate() {}  // once, when the object enters play
    virtual void OnStart() {}   // once, before the first per-frame step
    virtual void OnFrame() {}   // every frame while active and enabled
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(const Contact&) {}
    virtual void OnTriggerLeave(const Contact&) {}
    virtual void OnContactBegin(const Contact&) {}
    virtual void OnContactEnd(const Contact&) {}
    virtual void OnPointerClick() {}  // a UI press on this object

    // --- timed routines and delayed calls ---
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls the named operation of this behaviour's type after `delay` seconds of game time; the
    // type declares the name with CallsLater in its Describe. Dies with this behaviour's object.
    void CallLater(std::string_view operation, float delay);
    void CancelCalls();
    // Calls a named operation now; false when the type has none of that name.
    bool Call(std::string_view operation, int argument = 0);

private:
    friend class Scene;
    friend class GameObject;
    GameObject* owner = nullptr;
    bool enabled = true;
    bool live = false;  // active in hierarchy and enabled, as last told to the behaviour
    bool created = false;
    bool started = false;
    bool startQueued = false;
    bool destroyed = false;
};

namespace detail {
template <class T>
concept Describable = requires(TypeBuilder<T>& b) {
    T::Describe(b);
};
}  // namespace detail

template <class T>
const BehaviourType& TypeOf() {
    static const BehaviourType type = [] {
        BehaviourType t;
        TypeBuilder<T> builder(t);
        if constexpr (detail::Describable<T>)
            T::Describe(builder);
        t.create = []() -> std::unique_ptr<Behaviour> { return std::make_unique<T>(); };
        t.hasFrameStep = !std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>;
        return t;
    }();
    return type;
}

// `Base` lets a family of runtime behaviours share a base class (the colliders do).
template <class T, class Base = Behaviour>
class BehaviourOf : public Base {
public:
    const BehaviourType& Type() const override { return TypeOf<T>(); }
    std::unique_ptr<Behaviour> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

template <class T>
Ref<T>::Ref(T* b) : object(b ? ObjectRef(&b->Object()) : ObjectRef()), behaviour(b) {}

}  // namespace mm
