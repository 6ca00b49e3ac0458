// Haptics on Android: the view the game is drawn in performs the virtual-key feedback, which the
// phone's own touch-feedback setting may silence. The lookups are made at the first call and kept.
// Built only for Android.
#pragma once

#include <memory>

#include "platform/Haptics.h"

namespace mm {

class AndroidHaptics : public Haptics {
public:
    AndroidHaptics();
    ~AndroidHaptics() override;

protected:
    bool DoPerform() override;

private:
    class Manager;
    std::unique_ptr<Manager> manager;
};

}  // namespace mm
