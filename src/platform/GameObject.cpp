/*
 * Keeps an object's place in the tree, its activity and its transform. Only local transform values
 * are stored: world poses are worked out through the parents at each call, and the world setters
 * convert back to local. `parent` must agree with the list that holds the object, which is the
 * parent's children or else the scene's roots or templates. Activity is cached instead, and
 * RefreshActive passes changes down the tree.
 */
#include "platform/GameObject.h"

#include <algorithm>

#include "platform/Behaviour.h"
#include "platform/Scene.h"

namespace mm {

GameObject::GameObject(Scene& s, ObjectId i, std::string n) : name(std::move(n)), scene(s), id(i) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf == active)
        return;
    activeSelf = active;
    const GameObject* p = Parent();
    RefreshActive(p ? p->activeInHierarchy : true);
}

// Children depend on this object only through activeInHierarchy, so the walk ends where that stays
// the same. Their activeSelf is untouched: a child switched off by itself stays off when its
// parent comes back.
void GameObject::RefreshActive(bool parentActive) {
    const bool now = !isTemplate && !destroyed && parentActive && activeSelf;
    if (now == activeInHierarchy)
        return;
    activeInHierarchy = now;
    for (auto& b : behaviours) {
        if (!now)
            scene.StopRoutines(*b);  // an inactive object runs no routines
        if (b->created)
            scene.UpdateLive(*b);
    }
    for (auto& c : children)
        if (auto* o = c.Get())
            o->RefreshActive(now);
}

GameObject* GameObject::Parent() const {
    return parent.Get();
}

GameObject* GameObject::Child(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return children[index].Get();
}

// An object not found in its list reports 0, the same as a first sibling.
int GameObject::SiblingIndex() const {
    const auto& list = parent ? parent->children : (isTemplate ? scene.templates : scene.roots);
    auto it = std::find(list.begin(), list.end(), ObjectRef(const_cast<GameObject*>(this)));
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent ? parent->children : (isTemplate ? scene.templates : scene.roots);
    const ObjectRef self(this);
    auto it = std::find(list.begin(), list.end(), self);
    if (it == list.end())
        return;
    list.erase(it);
    // The index counts places after the removal: moving A to 1 in A, B, C gives B, A, C. Too large
    // an index puts it last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, self);
}

void GameObject::SetParent(GameObject* newParent, bool keepWorld) {
    if (newParent == Parent() || newParent == this)
        return;
    // A parent below this object would close a ring, and walks up the parents would never end.
    // Templates and objects in play are not mixed in one tree. A refused call changes nothing.
    if (newParent && (newParent->IsChildOf(*this) || newParent->isTemplate != isTemplate))
        return;
    // Read before detaching, as these values depend on the old parent.
    const Mat4 world = WorldMatrix();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();
    scene.DetachFromParent(*this);
    parent = ObjectRef(newParent);
    if (newParent)
        newParent->children.push_back(ObjectRef(this));
    else
        (isTemplate ? scene.templates : scene.roots).push_back(ObjectRef(this));
    // Under a parent at x = 2 with scale 2 and no rotation, world x = 5 becomes local 1.5 and
    // world scale 3 becomes 1.5. Where the parent's scale is 0 there is nothing to divide by, so
    // the world scale is taken as it is. Scale is matched per axis, so shear from a rotated,
    // unevenly scaled parent is not reproduced.
    if (keepWorld) {
        const Mat4 parentWorld = newParent ? newParent->WorldMatrix() : Mat4(1);
        localPosition = Vec3(glm::inverse(parentWorld) * world[3]);
        localRotation = newParent ? glm::inverse(newParent->Rotation()) * worldRotation : worldRotation;
        const Vec3 ps = newParent ? newParent->LossyScale() : Vec3(1);
        for (int i = 0; i < 3; ++i)
            localScale[i] = ps[i] != 0 ? worldScale[i] / ps[i] : worldScale[i];
    }
    // The new parent may be inactive where the old one was not, or the reverse.
    RefreshActive(newParent ? newParent->activeInHierarchy : true);
}

// Takes one name per round, "arm" then "hand" for "arm/hand". Among children of the same name the
// first wins, inactive ones are found too, and an empty path gives the object itself.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : at->children) {
            const GameObject* o = c.Get();
            if (o && o->name == part) {
                next = o;
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
    const GameObject* p = Parent();
    return p ? p->Path() + "/" + name : name;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = Parent(); p; p = p->Parent())
        if (p == &ancestor)
            return true;
    return false;
}

// Scaling the rotation's columns applies scale first, then rotation, then translation.
Mat4 GameObject::LocalMatrix() const {
    Mat4 m = glm::mat4_cast(localRotation);
    m[0] *= localScale.x;
    m[1] *= localScale.y;
    m[2] *= localScale.z;
    m[3] = Vec4(localPosition, 1);
    return m;
}

Mat4 GameObject::WorldMatrix() const {
    const GameObject* p = Parent();
    return p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

// localPosition is already in the parent's space, so the object's own rotation and scale play no
// part.
Vec3 GameObject::Position() const {
    const GameObject* p = Parent();
    return p ? Vec3(p->WorldMatrix() * Vec4(localPosition, 1)) : localPosition;
}

// Needs ancestors without a zero scale, since their matrix is inverted.
void GameObject::SetPosition(Vec3 world) {
    const GameObject* p = Parent();
    localPosition = p ? Vec3(glm::inverse(p->WorldMatrix()) * Vec4(world, 1)) : world;
}

Quat GameObject::Rotation() const {
    const GameObject* p = Parent();
    return p ? p->Rotation() * localRotation : localRotation;
}

void GameObject::SetRotation(Quat world) {
    const GameObject* p = Parent();
    localRotation = glm::normalize(p ? glm::inverse(p->Rotation()) * world : world);
}

// Multiplies per axis and ignores rotations between the levels, so it is exact only when these
// don't mix axes of different scale.
Vec3 GameObject::LossyScale() const {
    const GameObject* p = Parent();
    return p ? p->LossyScale() * localScale : localScale;
}

void GameObject::LookAt(Vec3 worldPoint, Vec3 up) {
    const Vec3 d = worldPoint - Position();
    // Closer than a millionth of a unit the direction means nothing, so the rotation is kept.
    if (glm::dot(d, d) < 1e-12f)
        return;
    SetRotation(LookRotation(d, up));
}

Behaviour& GameObject::Attach(std::unique_ptr<Behaviour> behaviour) {
    Behaviour& b = *behaviour;
    // The owner is set and the behaviour stored before the scene hears of it, so code run from
    // there can already reach its object. The reference stays valid when the list grows, because
    // only the pointers move.
    b.owner = this;
    behaviours.push_back(std::move(behaviour));
    scene.BehaviourAttached(b);
    return b;
}

}  // namespace mm
