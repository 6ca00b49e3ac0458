#include "content/SceneContract.h"

#include <map>

#include "platform/Behaviour.h"

namespace mm {

namespace {

// A class with a single live object is on one object in play at the most.
bool CheckSingles(const GameObject& o, std::map<const BehaviourType*, const GameObject*>& seen,
                  std::string& error) {
    for (const auto& b : o.Behaviours()) {
        if (!b->Type().single)
            continue;
        auto [it, first] = seen.try_emplace(&b->Type(), &o);
        if (!first) {
            error = b->Type().name + " keeps its single live object in its instance, but \"" +
                    it->second->Path() + "\" and \"" + o.Path() + "\" both carry one";
            return false;
        }
    }
    for (const ObjectRef& c : o.Children())
        if (const GameObject* child = c.Get(); child && !CheckSingles(*child, seen, error))
            return false;
    return true;
}

bool CheckTree(const GameObject& o, std::string& error) {
    for (const auto& b : o.Behaviours())
        for (const SceneRule& rule : b->Type().rules)
            if (std::string fault = rule.check(*b); !fault.empty()) {
                error = "rule \"" + rule.name + "\" of " + b->Type().name + " on \"" + o.Path() + "\"" +
                        (o.IsTemplate() ? " (template)" : "") + " is broken: " + fault;
                return false;
            }
    for (const ObjectRef& c : o.Children())
        if (const GameObject* child = c.Get(); child && !CheckTree(*child, error))
            return false;
    return true;
}

}  // namespace

bool CheckSceneContract(const Scene& scene, std::string& error) {
    std::map<const BehaviourType*, const GameObject*> singles;
    for (const ObjectRef& r : scene.Roots())
        if (const GameObject* o = r.Get(); o && !CheckSingles(*o, singles, error))
            return false;
    for (const auto* list : {&scene.Roots(), &scene.Templates()})
        for (const ObjectRef& r : *list)
            if (const GameObject* o = r.Get(); o && !CheckTree(*o, error))
                return false;
    return true;
}

}  // namespace mm
