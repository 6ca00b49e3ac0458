#include "platform/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace mm {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& b) {
    b.Name("MeshRenderer")
        .Field("primitive", &MeshRenderer::primitive)
        .Field("size", &MeshRenderer::size)
        .Field("offset", &MeshRenderer::offset)
        .Field("material", &MeshRenderer::material)
        .Field("castsShadow", &MeshRenderer::castsShadow);
}

void MeshRenderer::OnCreate() {
    sceneMaterial = material;
}

const Material& MeshRenderer::ShownMaterial() const {
    // The outermost swapped renderer above wins, as a swap on a model's root covers the whole model.
    const MeshRenderer* shown = this;
    for (GameObject* o = Object().Parent(); o; o = o->Parent())
        if (auto* r = o->GetBehaviour<MeshRenderer>(); r && r->Swapped())
            shown = r;
    return shown->material;
}

Mat4 MeshRenderer::ShapeMatrix() const {
    return glm::scale(glm::translate(Object().WorldMatrix(), offset), size);
}

}  // namespace mm
