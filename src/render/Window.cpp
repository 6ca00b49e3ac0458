/*
 * Opens an SDL window with an OpenGL ES 3.0 or core 3.3 context, measures it and presents its
 * frames. Open tries context kinds and sample counts until one works, then loads the GL functions
 * and sets the swap interval. When it fails, the half-built window is dropped and the destructor
 * releases just the parts that were made. Platforms report safe insets in different units, and
 * SafeInsets brings them all to drawable pixels. Under the offscreen driver, Swap also holds the
 * caller back with a fence.
 */
#include "render/Window.h"

#include "render/DriverAllocations.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// The page's env(safe-area-inset-*) in CSS pixels, read from a hidden element padded by them.
EM_JS(void, mm_safe_insets, (float* out), {
    var probe = document.getElementById('mm-safe-insets');
    if (!probe) {
        // Made on the first call only; later calls find it by its id.
        probe = document.createElement('div');
        probe.id = 'mm-safe-insets';
        probe.style.cssText =
            'position:fixed;visibility:hidden;pointer-events:none;padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
        document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    HEAPF32[out >> 2] = parseFloat(style.paddingLeft) || 0;
    HEAPF32[(out >> 2) + 1] = parseFloat(style.paddingBottom) || 0;
    HEAPF32[(out >> 2) + 2] = parseFloat(style.paddingRight) || 0;
    HEAPF32[(out >> 2) + 3] = parseFloat(style.paddingTop) || 0;
});
#endif

#ifdef __ANDROID__
#include <SDL_system.h>
#include <jni.h>

namespace {

// The display cutout's safe insets of the activity's window, in pixels (Android 9 and later);
// none where any step is missing.
mm::Insets AndroidSafeInsets() {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity)
        return {};
    // Each call's object and the name and signature of its method, in order.
    struct Step {
        const char* name;
        const char* signature;
    };
    // Each call is made on the object the previous one returned, so the order is fixed. A null
    // result, such as no cutout, ends the walk with zero insets.
    constexpr Step kSteps[] = {{"getWindow", "()Landroid/view/Window;"},
                               {"getDecorView", "()Landroid/view/View;"},
                               {"getRootWindowInsets", "()Landroid/view/WindowInsets;"},
                               {"getDisplayCutout", "()Landroid/view/DisplayCutout;"}};
    jobject at = activity;
    for (const Step& step : kSteps) {
        jclass type = env->GetObjectClass(at);
        jmethodID method = env->GetMethodID(type, step.name, step.signature);
        env->DeleteLocalRef(type);
        // GetMethodID leaves an exception pending when the method does not exist, as on an older
        // Android, and JNI forbids calling a method in that state.
        jobject next = method && !env->ExceptionCheck() ? env->CallObjectMethod(at, method) : nullptr;
        // Local references are dropped as the walk goes, so only the newest object is still held
        // for the next step.
        env->DeleteLocalRef(at);
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            return {};
        }
        if (!next)
            return {};
        at = next;
    }
    jclass cutout = env->GetObjectClass(at);
    // Reads one int getter of the cutout. A failed lookup or call clears its exception and counts
    // as 0, so the remaining sides can still be read.
    auto side = [&](const char* name) {
        jmethodID method = env->GetMethodID(cutout, name, "()I");
        const jint value = method && !env->ExceptionCheck() ? env->CallIntMethod(at, method) : 0;
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            return 0.0f;
        }
        return static_cast<float>(value);
    };
    const mm::Insets insets{side("getSafeInsetLeft"), side("getSafeInsetBottom"), side("getSafeInsetRight"),
                            side("getSafeInsetTop")};
    env->DeleteLocalRef(cutout);
    env->DeleteLocalRef(at);
    return insets;
}

}  // namespace
#endif

namespace mm {

namespace {

// Sets what SDL reads when it creates a window and its context, so it has to run before each
// attempt. The reset keeps nothing from the attempt before.
void AskForContext(bool es, int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const Settings& settings, std::string& error) {
    const DriverAllocations driver;
    auto w = std::make_unique<Window>(Key{});
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video device: ") + SDL_GetError();
        return nullptr;
    }
    w->videoStarted = true;
    w->presents = std::string_view(SDL_GetCurrentVideoDriver()) != "offscreen";
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Some drivers pick the context kind with the window, so a refused ES context means a new window.
    const int sampleChoices[] = {settings.samples, 0};
    // With 4 samples the order is ES with 4, core with 4, ES with 0, core with 0. With 0 samples
    // asked for, the last two would repeat the first two, so the loop stops after them.
    for (int attempt = 0; attempt < 4 && !w->context; ++attempt) {
        const bool es = attempt % 2 == 0;
        const int samples = sampleChoices[attempt / 2];
        if (attempt >= 2 && settings.samples <= 0)
            break;
        AskForContext(es, samples);
        w->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     settings.width, settings.height, flags);
        if (!w->window) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            continue;
        }
        w->context = SDL_GL_CreateContext(w->window);
        if (w->context) {
            w->es = es;
            w->samples = samples;
            break;
        }
        error = std::string("no OpenGL ES 3.0 or core 3.3 context: ") + SDL_GetError();
        SDL_DestroyWindow(w->window);
        w->window = nullptr;
    }
    if (!w->context)
        return nullptr;
    SDL_GL_MakeCurrent(w->window, w->context);
    if (!w->gl.Load(error))
        return nullptr;
#ifndef __EMSCRIPTEN__  // a page is paced by the browser's animation frames
    // Adaptive vsync first: a late frame tears instead of waiting a whole refresh.
    if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    if (!settings.vsync)
        SDL_GL_SetSwapInterval(0);
#endif
    // A refused attempt before the one that worked has left its message here.
    error.clear();
    return w;
}

// Runs in reverse order of creation: the fence belongs to the context, and the context to the
// window. The checks let it clean up after an Open that stopped at any step.
Window::~Window() {
    const DriverAllocations driver;
    if (lastFrame)
        gl.DeleteSync(lastFrame);
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(window);
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
}

Vec2 Window::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {w, h};
}

Insets Window::SafeInsets() const {
    Insets points;
#if defined(__EMSCRIPTEN__)
    // Filled in the order left, bottom, right, top.
    float sides[4] = {0, 0, 0, 0};
    mm_safe_insets(sides);
    points = {sides[0], sides[1], sides[2], sides[3]};
#elif defined(__ANDROID__)
    return AndroidSafeInsets();  // already in pixels
#else
    // An offscreen window has no screen to be cut by.
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect usable;
    if (!presents || display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0)
        return {};
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    // How far a window edge reaches past the usable area, in window units. For a usable area
    // starting at y 25, a window at y 0 gets a top inset of 25, while one at y 100 gives -75,
    // which is clamped to 0.
    auto beyond = [](int amount, int size) { return static_cast<float>(std::clamp(amount, 0, size)); };
    // SDL's y runs down the screen.
    points = {beyond(usable.x - x, w), beyond(y + h - (usable.y + usable.h), h),
              beyond(x + w - (usable.x + usable.w), w), beyond(usable.y - y, h)};
#endif
    const Vec2 windowSize = WindowSize();
    const Vec2 pixels = DrawableSize();
    // Window units to pixels: a window 800 wide with 1600 pixels scales by 2, so an inset of 25
    // becomes 50. A zero size falls back to 1 instead of dividing by zero.
    const Vec2 scale =
        Vec2(windowSize.x > 0 ? pixels.x / windowSize.x : 1, windowSize.y > 0 ? pixels.y / windowSize.y : 1);
    return {points.left * scale.x, points.bottom * scale.y, points.right * scale.x, points.top * scale.y};
}

void Window::Swap() {
    SDL_GL_SwapWindow(window);
    if (presents)
        return;
    // One frame in flight, as with a shown double buffer.
    const GLsync fence = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The wait is on the previous frame's fence, not the new one, so the CPU can prepare one frame
    // while the GPU draws another. The first call has nothing to wait for.
    if (lastFrame) {
        constexpr GLuint64 kSecond = 1'000'000'000;
        // Only a timeout repeats the wait; a signalled fence or a failed wait ends it. The flush
        // bit makes sure the fence reaches the GPU, without which the wait might never end.
        while (gl.ClientWaitSync(lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond) == GL_TIMEOUT_EXPIRED) {
        }
        gl.DeleteSync(lastFrame);
    }
    lastFrame = fence;
}

std::string Window::Describe() const {
    // GetString gives null on an error, which a std::string cannot be built from.
    auto text = [&](GLenum name) {
        const GLubyte* s = gl.GetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

}  // namespace mm
