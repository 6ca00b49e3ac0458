// Draws a DrawList into the current window's GL context: lit primitives batched by kind and drawn
// instanced, blob shadows, then the UI (rounded rectangles, circles, fills, text) in list order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/DrawList.h"

namespace mm {

class Window;

class Renderer {
public:
    // Nullptr with `error` set when a shader does not build.
    static std::unique_ptr<Renderer> Create(const Window& window, std::string& error);
    // Create in two steps, so the game can do other work while the driver builds the shaders:
    // Start asks for them, Ready waits and checks them (false with `error` set when one does not
    // build). Nothing is drawn before Ready.
    static std::unique_ptr<Renderer> Start(const Window& window);
    bool Ready(std::string& error);
    ~Renderer();

    // Into the default framebuffer, of `size` pixels.
    void Draw(const DrawList& list, Vec2 size);

    // Each view's meshes (through its camera, in its light; the sky is left out) become a square
    // picture with a transparent background, picture i for UiRect::picture i, drawn the first time
    // a frame shows it (or by DrawPictureAhead before that). At most kPictureColumns² pictures,
    // kPictureSize pixels across; false with `error` set when there is no room or the driver cannot
    // draw into a picture.
    bool SetPictures(std::vector<DrawList> views, std::string& error);
    // Draws one picture not drawn yet; false once every one is. A drawing that fails leaves the
    // pictures out, and says why once in `error`.
    bool DrawPictureAhead(std::string& error);
    static constexpr int kPictureSize = 256;
    static constexpr int kPictureColumns = 4;
    // The last drawn frame, RGBA8 with the top row first (as image files store it).
    std::vector<uint8_t> ReadPixels(Vec2 size) const;
    // Waits until the GPU has finished, so a timing holds the whole frame.
    void Finish() const;

    struct Stats {
        int meshesDrawn = 0;
        int meshesCulled = 0;
        int drawCalls = 0;
        int uiQuads = 0;
        int triangles = 0;
    };
    const Stats& LastStats() const { return stats; }

    // Width in pixels of one line of text at a size, for laying UI out around it.
    float TextWidth(const std::string& line, float size) const;

    struct State;
    explicit Renderer(std::unique_ptr<State> state);

private:
    std::unique_ptr<State> state;
    Stats stats;
};

}  // namespace mm
