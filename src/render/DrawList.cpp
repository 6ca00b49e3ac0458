#include "render/DrawList.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace mm {

Mat4 ViewProjection(const ViewCamera& camera, float aspect) {
    // The world is left-handed (+X right of +Z forward), so are the view and projection.
    const Vec3 forward = camera.rotation * kForward;
    const Mat4 view = glm::lookAtLH(camera.position, camera.position + forward, camera.rotation * kUp);
    const Mat4 projection =
        glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect, camera.nearClip, camera.farClip);
    return projection * view;
}

}  // namespace mm
