// What the scene shows, turned into a draw list for the renderer: the sky, the main camera, and
// every visible thing the scene holds.
#pragma once

#include "platform/Math.h"
#include "render/DrawList.h"

namespace mm {

class MeshRenderer;
class Scene;

// The camera's resting framing when the scene has none: above and behind the origin, looking down.
ViewCamera DefaultCamera();

// A renderer's shape as the renderer draws it, in the colour it shows; no shadow.
MeshItem MeshItemOf(const MeshRenderer& renderer);

// Clears `list` and fills it for a screen of `size` pixels. A UI image whose sprite names a
// portrait (app/Portraits.h) shows that picture, over the shape the sprite also names if any.
void DrawScene(const Scene& scene, Vec2 size, DrawList& list);

}  // namespace mm
