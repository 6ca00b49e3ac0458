/*
 * Performs the feedback by calling a method of a Java view through JNI. The first DoPerform builds
 * a Manager, which reads the feedback constant, walks from the activity through its window to the
 * root view, and keeps that view with the method's ID. Later calls go straight to Execute. If a
 * step of that set-up fails, the view stays null and the calls that follow return false, since the
 * manager is built only once.
 */
#if defined(__ANDROID__) || defined(MM_WITH_JNI)

#include "platform/JniHaptics.h"

#include <jni.h>

namespace mm {

namespace {

// A Java exception is left pending by any failed lookup or call; it must be cleared before the next.
bool Threw(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

class JniHaptics::Manager {
public:
    Manager(JNIEnv* e, jobject activity) : env(e) {
        if (!env)
            return;
        // The value of HapticFeedbackConstants.VIRTUAL_KEY.
        jclass constants = env->FindClass("android/view/HapticFeedbackConstants");
        if (Threw(env) || !constants)
            return;
        jfieldID field = env->GetStaticFieldID(constants, "VIRTUAL_KEY", "I");
        // Threw comes first in the test so that a failed lookup's exception is cleared even though
        // the field is null.
        if (!Threw(env) && field)
            key = env->GetStaticIntField(constants, field);
        env->DeleteLocalRef(constants);
        if (Threw(env) || !field || !activity)
            return;
        // The view the game is drawn in: the root view of the current activity's window.
        jobject found = RootView(activity);
        if (!found)
            return;
        jclass viewClass = env->GetObjectClass(found);
        perform = env->GetMethodID(viewClass, "performHapticFeedback", "(I)Z");
        env->DeleteLocalRef(viewClass);
        // Local references end when the native call returns to Java, so a view kept between calls
        // needs a global one. It also keeps the view's class loaded, which the method ID depends
        // on.
        if (!Threw(env) && perform)
            view = env->NewGlobalRef(found);
        env->DeleteLocalRef(found);
    }
    ~Manager() {
        if (view)
            env->DeleteGlobalRef(view);
    }
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    bool Execute() {
        if (!view)
            return false;
        // The value means nothing if the Java method threw, so the exception check below has the
        // last word.
        const bool performed = env->CallBooleanMethod(view, perform, key) == JNI_TRUE;
        return !Threw(env) && performed;
    }

private:
    // Gives a local reference that the caller must delete, or null with no exception left pending.
    jobject RootView(jobject activity) {
        jclass activityClass = env->GetObjectClass(activity);
        jmethodID getWindow = env->GetMethodID(activityClass, "getWindow", "()Landroid/view/Window;");
        env->DeleteLocalRef(activityClass);
        if (Threw(env) || !getWindow)
            return nullptr;
        jobject window = env->CallObjectMethod(activity, getWindow);
        if (Threw(env) || !window)
            return nullptr;
        jclass windowClass = env->GetObjectClass(window);
        jmethodID getDecorView = env->GetMethodID(windowClass, "getDecorView", "()Landroid/view/View;");
        env->DeleteLocalRef(windowClass);
        jobject root = nullptr;
        if (!Threw(env) && getDecorView)
            root = env->CallObjectMethod(window, getDecorView);
        env->DeleteLocalRef(window);
        return Threw(env) ? nullptr : root;
    }

    JNIEnv* env = nullptr;  // the game thread's; every call comes from that thread
    jint key = 0;
    jobject view = nullptr;
    jmethodID perform = nullptr;
};

JniHaptics::JniHaptics(std::function<void*()> e, std::function<void*()> a)
    : env(std::move(e)), activity(std::move(a)) {}

// Defined here because the unique_ptr can only destroy Manager where that class is complete.
JniHaptics::~JniHaptics() = default;

bool JniHaptics::DoPerform() {
    if (!manager) {
        auto* jni = static_cast<JNIEnv*>(env());
        // The activity is asked for only when there is an environment to delete its reference
        // with. That reference can go after construction, as the Manager holds its own to the
        // view.
        auto current = jni ? static_cast<jobject>(activity()) : nullptr;
        manager = std::make_unique<Manager>(jni, current);
        if (current)
            jni->DeleteLocalRef(current);
    }
    return manager->Execute();
}

}  // namespace mm

#endif
