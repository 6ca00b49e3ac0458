// Every object of a scene, for tests that look over the whole of it.
#pragma once

#include <functional>

#include "platform/Scene.h"

namespace mm::test {

// Calls `visit` on every object, each before its children; a visit that returns false skips the
// object's children.
inline void WalkScene(const Scene& scene, const std::function<bool(const GameObject&)>& visit) {
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        if (!visit(o))
            return;
        for (const ObjectRef& c : o.Children())
            if (const GameObject* child = c.Get())
                walk(*child);
    };
    for (const ObjectRef& r : scene.Roots())
        if (const GameObject* root = r.Get())
            walk(*root);
}

}  // namespace mm::test
