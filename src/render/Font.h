// The game's font, drawn from its signed-distance atlas (baked at build time), so one small texture
// draws crisp text at every size (and outlines come for free). Covers ASCII and Latin-1; anything
// else draws as '?'.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/BakedFont.h"
#include "render/DrawList.h"

namespace mm {

class Font {
public:
    explicit Font(const BakedFont& baked);

    struct Quad {
        Vec2 min, max;  // pixels
        Vec2 uv0, uv1;  // atlas, uv0 at `min`
    };
    // Appends the glyph quads of `text` drawn `size` pixels per line, placed by the alignment.
    void Layout(std::string_view text, float size, Vec2 position, Align horizontal, Align vertical,
                std::vector<Quad>& out) const;
    float Width(std::string_view line, float size) const;

    // How far the distance field moves per pixel of text at `size` (for outline widths).
    float FieldPerPixel(float size) const;

    int AtlasWidth() const { return baked.atlasWidth; }
    int AtlasHeight() const { return baked.atlasHeight; }
    std::span<const uint8_t> Atlas() const { return atlas; }  // empty if the baked one was damaged

    struct Glyph {
        Vec2 offset{0, 0};  // bitmap's bottom-left from the pen, base pixels, y up
        Vec2 size{0, 0};    // base pixels
        Vec2 uv0{0, 0}, uv1{0, 0};
        float advance = 0;
        int index = 0;  // in the font, for kerning
    };

private:
    const Glyph& Find(char32_t c) const;
    float Kerning(int left, int right) const;  // base pixels

    BakedFont baked;
    std::vector<uint8_t> atlas;
    float baseScale = 0;  // font units to base pixels
    float ascent = 0;     // base pixels
    std::unordered_map<char32_t, Glyph> glyphs;
};

}  // namespace mm
