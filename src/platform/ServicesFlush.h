// End-of-frame work of the services: analytics flushes and the store commits the frame's writes.
#pragma once

#include "platform/SceneSystem.h"

namespace mm {

class ServicesFlush : public SceneSystem {
public:
    void Step(Scene& scene) override;
};

}  // namespace mm
