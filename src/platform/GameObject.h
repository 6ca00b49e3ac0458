// A scene object: name, tag, layer, active flag, place in the tree, transform and behaviours.
// Objects are owned by their Scene; hold them through ObjectRef, never by raw pointer across frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/ObjectRef.h"

namespace mm {

class Behaviour;

class GameObject {
public:
    GameObject(Scene& scene, ObjectId id, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene& GetScene() const { return scene; }
    ObjectId Id() const { return id; }

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31

    // --- activity ---
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);
    bool IsTemplate() const { return isTemplate; }  // part of a stored template, not in play
    bool IsDestroyed() const { return destroyed; }

    // --- tree ---
    GameObject* Parent() const;
    int ChildCount() const { return static_cast<int>(children.size()); }
    GameObject* Child(int index) const;  // nullptr when out of range
    const std::vector<ObjectRef>& Children() const { return children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Keeps the world pose when `keepWorld` is set, else keeps the local values.
    void SetParent(GameObject* parent, bool keepWorld = true);
    GameObject* Find(std::string_view path) const;  // "a/b/c" below this object
    std::string Path() const;                       // "root/child/this", for messages
    bool IsChildOf(const GameObject& ancestor) const;

    // --- transform ---
    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation = QuatFromEuler(degrees); }
    Vec3 LossyScale() const;
    Vec3 Forward() const { return Rotation() * kForward; }
    Vec3 Right() const { return Rotation() * kRight; }
    Vec3 Up() const { return Rotation() * kUp; }
    void LookAt(Vec3 worldPoint, Vec3 up = kUp);
    Mat4 LocalMatrix() const;
    Mat4 WorldMatrix() const;
    Vec3 TransformPoint(Vec3 local) const { return Vec3(WorldMatrix() * Vec4(local, 1)); }
    Vec3 InverseTransformPoint(Vec3 world) const {
        return Vec3(glm::inverse(WorldMatrix()) * Vec4(world, 1));
    }

    // --- behaviours ---
    // Adds a behaviour; in play its creation step runs at once (and its start before its first frame).
    template <class T, class... Args>
    T& AddBehaviour(Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *b;
        Attach(std::move(b));
        return ref;
    }
    Behaviour& Attach(std::unique_ptr<Behaviour> behaviour);
    template <class T>
    T* GetBehaviour() const {
        for (auto& b : behaviours)
            if (auto* t = dynamic_cast<T*>(b.get()))
                return t;
        return nullptr;
    }
    template <class T>
    T* GetBehaviourInChildren() const;
    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours; }

private:
    friend class Scene;
    void RefreshActive(bool parentActive);

    Scene& scene;
    ObjectId id;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool isTemplate = false;
    bool destroyed = false;
    bool destroyQueued = false;
    ObjectRef parent;
    std::vector<ObjectRef> children;
    std::vector<std::unique_ptr<Behaviour>> behaviours;
};

template <class T>
T* GameObject::GetBehaviourInChildren() const {
    if (auto* t = GetBehaviour<T>())
        return t;
    for (auto& c : children)
        if (auto* o = c.Get())
            if (auto* t = o->GetBehaviourInChildren<T>())
                return t;
    return nullptr;
}

}  // namespace mm
