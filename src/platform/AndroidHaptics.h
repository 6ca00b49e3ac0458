// Haptics on Android: the JNI path, with the game thread's JNIEnv and the activity from SDL's glue.
// Built only for Android.
#pragma once

#include "platform/JniHaptics.h"

namespace mm {

class AndroidHaptics : public JniHaptics {
public:
    AndroidHaptics();
};

}  // namespace mm
