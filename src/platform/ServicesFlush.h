// End-of-frame work of the services: the store commits the frame's writes and analytics flushes.
#pragma once

#include "platform/SceneSystem.h"

namespace mm {

class ServicesFlush : public SceneSystem {
public:
    void Step(Scene& scene) override;
};

}  // namespace mm
