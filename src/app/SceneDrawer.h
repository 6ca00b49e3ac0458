// What the scene shows, turned into a draw list for the renderer: the sky, the main camera, and
// every visible thing the scene holds.
#pragma once

#include "platform/Math.h"
#include "render/DrawList.h"

namespace mm {

class Scene;

// The camera's resting framing when the scene has none: above and behind the origin, looking down.
ViewCamera DefaultCamera();

// Clears `list` and fills it for a screen of `size` pixels.
void DrawScene(const Scene& scene, Vec2 size, DrawList& list);

}  // namespace mm
