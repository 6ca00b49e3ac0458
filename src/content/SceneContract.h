// The scene contract: the scene's layout (game/SceneLayout.h: the children the code walks from each
// anchor, and what they carry) and every rule that behaviour classes state beyond it, checked once
// the scene is built and before its first frame.
#pragma once

#include <string>

#include "platform/Scene.h"

namespace mm {

// Checks every anchor of the layout and runs every rule of every behaviour in the scene and in its
// templates, and refuses a class with a single live object on two objects in play. False with
// `error` naming the behaviour's type and object, the first broken anchor or rule, and what is wrong.
bool CheckSceneContract(const Scene& scene, std::string& error);

}  // namespace mm
