// Haptics through the Java native interface: the view the game is drawn in performs the virtual-key
// feedback, which the phone's own touch-feedback setting may silence. The feedback constant and the
// view are looked up at the first call and kept for the run.
// Built where JNI is at hand: on Android, and on a desktop with a JDK (to test the path against a JVM).
#pragma once

#include <functional>
#include <memory>

#include "platform/Haptics.h"

namespace mm {

class JniHaptics : public Haptics {
public:
    // `env` gives the game thread's JNIEnv; `activity` a new local reference to the current activity,
    // or null. Both are untyped here so that this header needs no jni.h.
    JniHaptics(std::function<void*()> env, std::function<void*()> activity);
    ~JniHaptics() override;

protected:
    bool DoPerform() override;

private:
    class Manager;
    std::function<void*()> env;
    std::function<void*()> activity;
    std::unique_ptr<Manager> manager;
};

}  // namespace mm
