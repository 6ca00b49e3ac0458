// The game's window and its GL context: OpenGL ES 3.0 where the driver gives it, else a desktop
// core context that runs the same shaders. High-DPI aware, so drawable pixels may outnumber
// window points.
#pragma once

#include <memory>
#include <string>

#include "platform/Input.h"
#include "platform/Math.h"
#include "render/GlApi.h"

struct SDL_Window;

namespace mm {

class Window {
public:
    struct Settings {
        std::string title;  // the game's name, given by the app
        int width = 540;    // window points; portrait, as on a phone
        int height = 960;
        bool vsync = true;
        // Samples per pixel for smooth edges; 0 for none. A tile-based phone or browser GPU resolves
        // them on chip. Where the driver refuses them the window opens without.
        int samples = 4;
    };

    // Nullptr with `error` set when there is no video device or no usable GL context.
    static std::unique_ptr<Window> Open(const Settings& settings, std::string& error);

    class Key {  // only Open makes windows
        Key() = default;
        friend class Window;
    };
    explicit Window(Key) {}
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Vec2 DrawableSize() const;  // pixels
    Vec2 WindowSize() const;    // points, as mouse events report them
    // In drawable pixels, what of the window the player cannot see or reach: the browser's
    // safe-area insets, Android's display cutout, and on desktop the parts of a shown window
    // outside its display's usable bounds (under a panel, or off the screen's edge).
    Insets SafeInsets() const;
    // Shows the frame. Where nothing is shown (SDL's offscreen driver swaps a pbuffer, which does
    // nothing) it still waits, as a shown swap would, until the frame before has been drawn, so the
    // driver never queues frame after frame, each holding its buffers.
    void Swap();

    const GlApi& Gl() const { return gl; }
    bool IsEs() const { return es; }
    int Samples() const { return samples; }  // per pixel, 0 without multisampling
    std::string Describe() const;            // the GL version and renderer, for the log
    SDL_Window* Handle() const { return window; }

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool es = true;
    int samples = 0;
    bool videoStarted = false;
    bool presents = true;        // false where a swap shows nothing
    GLsync lastFrame = nullptr;  // the fence of the frame before, where a swap shows nothing
    GlApi gl;
};

}  // namespace mm
