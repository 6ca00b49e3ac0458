#include "app/SceneDrawer.h"

#include "platform/Scene.h"

namespace mm {

ViewCamera DefaultCamera() {
    ViewCamera camera;
    camera.position = {-0.13f, 17.52f, -15.2f};
    camera.rotation = QuatFromEuler({42.33f, 0, 0});
    return camera;
}

void DrawScene(const Scene&, Vec2, DrawList& list) {
    // The scene has no renderers, camera or canvases yet; until it does, only the sky shows.
    list.Clear();
    list.camera = DefaultCamera();
}

}  // namespace mm
