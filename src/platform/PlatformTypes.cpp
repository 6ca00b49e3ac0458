/*
 * Hands the type description of each listed behaviour to the registry it is given, in a fixed
 * order from camera and UI to bodies and colliders. It keeps no state of its own, so the result
 * depends on the registry passed in alone.
 */
#include "platform/PlatformTypes.h"

#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/CapsuleCollider.h"
#include "platform/CylinderCollider.h"
#include "platform/FloatingJoystick.h"
#include "platform/Image.h"
#include "platform/LegacyAnimation.h"
#include "platform/MeshCollider.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleBurst.h"
#include "platform/RectTransform.h"
#include "platform/RigidBody.h"
#include "platform/Slider.h"
#include "platform/SphereCollider.h"
#include "platform/Text.h"
#include "platform/VerticalLayout.h"

namespace mm {

// A behaviour missing from this list is not registered by this function, even when its header is
// included above. Physics types are added here as well, next to UI, rendering and animation.
void RegisterPlatformTypes(TypeRegistry& registry) {
    registry.Add(TypeOf<Camera>());
    registry.Add(TypeOf<Canvas>());
    registry.Add(TypeOf<RectTransform>());
    registry.Add(TypeOf<Image>());
    registry.Add(TypeOf<Text>());
    registry.Add(TypeOf<Slider>());
    registry.Add(TypeOf<Button>());
    registry.Add(TypeOf<VerticalLayout>());
    registry.Add(TypeOf<FloatingJoystick>());
    registry.Add(TypeOf<MeshRenderer>());
    registry.Add(TypeOf<ParticleBurst>());
    registry.Add(TypeOf<Animator>());
    registry.Add(TypeOf<LegacyAnimation>());
    registry.Add(TypeOf<RigidBody>());
    registry.Add(TypeOf<BoxCollider>());
    registry.Add(TypeOf<SphereCollider>());
    registry.Add(TypeOf<CapsuleCollider>());
    registry.Add(TypeOf<CylinderCollider>());
    registry.Add(TypeOf<MeshCollider>());
}

}  // namespace mm
