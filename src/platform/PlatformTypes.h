// Puts the runtime's own behaviour types (camera, UI, renderers, effects, animation) into the
// type registry, so scene data can name them.
#pragma once

namespace mm {

class TypeRegistry;

void RegisterPlatformTypes(TypeRegistry& registry);

}  // namespace mm
