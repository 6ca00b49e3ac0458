// What every monster field must hold at every frame, read from the scene: no more shaking patches
// and monsters standing in it than its limit, and its count of them never below 0 nor above the
// limit. A monster whose catch is saved, or that has shrunk away, no longer stands there.
#pragma once

#include <sstream>
#include <string>

#include "game/SceneNames.h"
#include "monsters/CreatureController.h"
#include "monsters/GrassController.h"
#include "monsters/MonsterSpawner.h"
#include "platform/Scene.h"
#include "support/SceneWalk.h"

namespace mm::test {

// Empty when every field keeps its limit; otherwise what is wrong.
inline std::string FieldLimitFaults(const Scene& scene) {
    std::ostringstream wrong;
    WalkScene(scene, [&wrong](const GameObject& o) {
        const MonsterSpawner* spawner = o.GetBehaviour<MonsterSpawner>();
        if (!spawner)
            return true;
        int shaking = 0, standing = 0;
        for (int row = names::kFirstRow; row < names::kRowsEnd && row < o.ChildCount(); ++row)
            for (const ObjectRef& patch : o.Child(row)->Children())
                if (const GrassController* grass = patch ? patch->GetBehaviour<GrassController>() : nullptr)
                    shaking += grass->shaking;
        for (const ObjectRef& child : o.Children())
            if (const CreatureController* monster =
                    child ? child->GetBehaviour<CreatureController>() : nullptr)
                standing += !monster->Banked() && child->localScale != Vec3(0);
        const auto limit = static_cast<int>(spawner->creaturesLimit);
        if (shaking + standing > limit)
            wrong << o.Path() << ": " << shaking << " shaking and " << standing << " monsters, limit "
                  << limit << "; ";
        if (spawner->currentCreatures < 0 || spawner->currentCreatures > limit)
            wrong << o.Path() << " counts " << spawner->currentCreatures << ", limit " << limit << "; ";
        return true;
    });
    return wrong.str();
}

}  // namespace mm::test
