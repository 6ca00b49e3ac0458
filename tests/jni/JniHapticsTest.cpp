// The Android haptics path run through JNI against a real JVM, with stand-in classes under the
// platform's class and member names.
#include <gtest/gtest.h>

#ifdef MM_JNI_CLASSES

#include <jni.h>

#include <string>

#include "platform/JniHaptics.h"

namespace mm::test {
namespace {

// One JVM per process: JNI cannot create a second after the first.
JNIEnv* Jvm() {
    // The initialiser runs on the first call and its result is kept, a failed start included:
    // later calls then get the same null, which the tests assert against. JNI ties the environment
    // to the thread that created the JVM, so the tests must call this from one thread.
    static JNIEnv* env = [] {
        std::string classPath = "-Djava.class.path=" MM_JNI_CLASSES;
        JavaVMOption option{classPath.data(), nullptr};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 1;
        args.options = &option;
        JavaVM* vm = nullptr;
        JNIEnv* created = nullptr;
        return JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&created), &args) == JNI_OK ? created : nullptr;
    }();
    return env;
}

int StaticInt(JNIEnv* env, const char* className, const char* field) {
    jclass c = env->FindClass(className);
    // "I" is the JNI signature of an int field. The statics live as long as the JVM, so the counts
    // add up over all tests in the process.
    const int value = env->GetStaticIntField(c, env->GetStaticFieldID(c, field, "I"));
    env->DeleteLocalRef(c);
    return value;
}

TEST(JniHaptics, TheViewPerformsTheVirtualKeyFeedbackAndTheLookupsAreMadeOnce) {
    JNIEnv* env = Jvm();
    ASSERT_NE(env, nullptr) << "the JVM did not start";
    jclass activityClass = env->FindClass("android/app/Activity");
    ASSERT_NE(activityClass, nullptr) << "stand-in classes missing from " MM_JNI_CLASSES;
    // A global reference stays valid until it is deleted, so the callback below can make a new
    // local reference from it whenever it is called.
    jobject activity =
        env->NewGlobalRef(env->NewObject(activityClass, env->GetMethodID(activityClass, "<init>", "()V")));

    JniHaptics haptics([env] { return static_cast<void*>(env); },
                       [env, activity] { return static_cast<void*>(env->NewLocalRef(activity)); });
    EXPECT_TRUE(haptics.Perform());
    EXPECT_TRUE(haptics.Perform());
    EXPECT_TRUE(haptics.Perform());

    EXPECT_EQ(StaticInt(env, "android/view/View", "feedbacks"), 3);
    EXPECT_EQ(StaticInt(env, "android/view/View", "lastFeedback"),
              StaticInt(env, "android/view/HapticFeedbackConstants", "VIRTUAL_KEY"));
    // Three calls but one lookup each of the window and its decor view: the later calls reuse what
    // the first one found.
    EXPECT_EQ(StaticInt(env, "android/app/Activity", "windowLookups"), 1);
    EXPECT_EQ(StaticInt(env, "android/view/Window", "decorLookups"), 1);
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(JniHaptics, WithoutAnActivityTheCallsStillReturn) {
    JNIEnv* env = Jvm();
    ASSERT_NE(env, nullptr) << "the JVM did not start";
    JniHaptics haptics([env] { return static_cast<void*>(env); }, [] { return nullptr; });
    EXPECT_FALSE(haptics.Perform());
    EXPECT_FALSE(haptics.Perform());
    // Calls that fail for lack of an activity are counted too.
    EXPECT_EQ(haptics.Calls(), 2);
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
}  // namespace mm::test

#else

TEST(JniHaptics, NeedsAJdk) {
    GTEST_SKIP() << "no JDK (jni.h, libjvm, javac) was found when the build was configured, so the JNI "
                    "haptics path is not run against a JVM";
}

#endif
