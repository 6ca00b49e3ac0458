/*
 * Compares a live scene object with the children an anchor states and reports the first mismatch
 * as text. Check expands each Child into `count` paths, Walk follows one path down by recursion,
 * and Fault tests the object at its end; an empty string means no fault all the way up. Check does
 * not consult Applies, so a caller has to ask that first.
 */
#include "game/LayoutAnchor.h"

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Collider.h"
#include "platform/Scene.h"

namespace mm::layout {

namespace {

bool Carries(const GameObject& o, std::string_view type) {
    for (const auto& b : o.Behaviours())
        if (b->Type().name == type)
            return true;
    return false;
}

// What is wrong with `o` as `c` requires it, or empty.
std::string Fault(const Child& c, const GameObject& o) {
    // Empty slots of the fixed-size array ask for nothing; a type name has to match exactly.
    for (std::string_view type : c.behaviours)
        if (!type.empty() && !Carries(o, type))
            return "has no " + std::string(type);
    if (!c.tag.empty() && o.tag != c.tag)
        return "is tagged \"" + o.tag + "\", not \"" + std::string(c.tag) + "\"";
    if (!c.layer.empty() && o.GetScene().LayerName(o.layer) != c.layer)
        return "is on layer \"" + o.GetScene().LayerName(o.layer) + "\", not \"" + std::string(c.layer) +
               "\"";
    if (!c.name.empty() && o.name != c.name)
        return "is named \"" + o.name + "\", not \"" + std::string(c.name) + "\"";
    if (o.ChildCount() < c.children)
        return "has " + std::to_string(o.ChildCount()) + " children, not at least " +
               std::to_string(c.children);
    // Any accepts a trigger as well, while Trigger looks only at the one collider GetBehaviour
    // returns.
    const Collider* collider = c.collider == ColliderKind::None ? nullptr : o.GetBehaviour<Collider>();
    if (c.collider == ColliderKind::Any && !collider)
        return "has no collider";
    if (c.collider == ColliderKind::Trigger && (!collider || !collider->isTrigger))
        return "has no trigger collider";
    return {};
}

std::string Joined(const std::vector<int>& steps) {
    std::string out;
    for (int step : steps) {
        if (!out.empty())
            out += '/';
        out += std::to_string(step);
    }
    return out;
}

// Checks every object `steps` reaches from `o` (each child at a kEvery step); `taken` the indices
// walked so far, for the message.
std::string Walk(const Child& c, const GameObject& anchor, const GameObject& o, std::span<const int> steps,
                 std::vector<int>& taken) {
    auto where = [&] {
        return anchor.Path() + ": " + std::string(c.role) +
               (taken.empty() ? std::string() : " (child " + Joined(taken) + ")");
    };
    if (steps.empty()) {
        const std::string fault = Fault(c, o);
        return fault.empty() ? fault : where() + " " + fault;
    }
    // A plain index is a range of one, so a child missing there is a fault; kEvery on an object
    // without children checks nothing and passes.
    const int first = steps.front() == kEvery ? 0 : steps.front();
    const int end = steps.front() == kEvery ? o.ChildCount() : first + 1;
    for (int index = first; index < end; ++index) {
        // Pushed before the call so that the message includes the failing index, as in "1/3", and
        // popped so that the next sibling starts from the same prefix.
        taken.push_back(index);
        const GameObject* child = o.Child(index);
        std::string fault =
            child ? Walk(c, anchor, *child, steps.subspan(1), taken) : where() + " is missing";
        taken.pop_back();
        if (!fault.empty())
            return fault;
    }
    return {};
}

}  // namespace

bool Anchor::Applies(const GameObject& anchor) const {
    if (whenChild < 0)
        return true;
    const GameObject* child = anchor.Child(whenChild);
    // A missing child counts as not having the name, so the anchor then applies only with
    // `whenNot` set.
    return (child && child->name == whenNamed) != whenNot;
}

std::string Anchor::Check(const GameObject& anchor) const {
    for (const Child& c : children)
        for (int n = 0; n < c.count; ++n) {
            Path path = c.path;
            // Path {1, 1} with count 4 gives 1/1 to 1/4. A path ending in kEvery needs count 1,
            // since -1 + 1 would become child 0.
            if (path.size > 0)
                path.steps[path.size - 1] += n;
            std::vector<int> taken;
            if (std::string fault = Walk(c, anchor, anchor, path.Steps(), taken); !fault.empty())
                return fault;
        }
    return {};
}

}  // namespace mm::layout
