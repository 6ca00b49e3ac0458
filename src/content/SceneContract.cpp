#include "content/SceneContract.h"

#include "platform/Behaviour.h"

namespace mm {

namespace {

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
    for (const auto* list : {&scene.Roots(), &scene.Templates()})
        for (const ObjectRef& r : *list)
            if (const GameObject* o = r.Get(); o && !CheckTree(*o, error))
                return false;
    return true;
}

}  // namespace mm
