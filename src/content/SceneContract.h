// The scene contract: every rule that behaviour classes state about where they sit (child layout,
// tags, names, layers), checked once the scene is built and before its first frame.
#pragma once

#include <string>

#include "platform/Scene.h"

namespace mm {

// Runs every rule of every behaviour in the scene and in its templates, and refuses a class with a
// single live object on two objects in play. False with `error` naming the first broken rule, the
// behaviour's type and object, and what is wrong.
bool CheckSceneContract(const Scene& scene, std::string& error);

}  // namespace mm
