// Haptics on a desktop: a short rumble of the first attached game controller; without one, nothing.
#pragma once

#include <memory>

#include "platform/Haptics.h"

namespace mm {

class ControllerHaptics : public Haptics {
public:
    ControllerHaptics();
    ~ControllerHaptics() override;

protected:
    bool DoPerform() override;

private:
    struct Pad;
    bool ready = false;  // the controller subsystem started
    std::unique_ptr<Pad> pad;
};

}  // namespace mm
