// Haptics in a browser: a short buzz through navigator.vibrate, where the browser has it (phones).
#pragma once

#include "platform/Haptics.h"

namespace mm {

class WebHaptics : public Haptics {
protected:
    bool DoPerform() override;
};

}  // namespace mm
