// The game's font as a signed-distance atlas with its glyph metrics and kerning, baked from the
// TrueType file at build time by tools/bake-font into a generated source, so a start spends no time
// on distance fields and the game needs no font file to run.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace mm {

inline constexpr float kFontBaseSize = 40;  // pixels per line in the atlas
inline constexpr int kFontPadding = 5;      // distance-field margin around each glyph, pixels
inline constexpr unsigned char kFontEdge = 128;
inline constexpr float kFontFieldScale =
    static_cast<float>(kFontEdge) / kFontPadding;  // steps per pixel, of 255

struct BakedGlyph {
    char32_t code;
    int index;    // in the font, for kerning; 0 where the font has no such glyph
    int advance;  // font units
    // The bitmap in the atlas, pixels with rows top-down; 0 wide for a glyph with no ink.
    int x, y, width, height;
    int xOffset, yOffset;  // the bitmap's top-left from the pen, pixels, y down
};

struct BakedKerning {
    int left, right;  // glyph indices; the table is sorted by the pair
    int advance;      // font units
};

struct BakedFont {
    int ascent, descent;  // font units, descent below 0
    int atlasWidth, atlasHeight;
    // The atlas, one byte a pixel, rows top-down, packed as a one-channel PNG whose rows are each
    // stored less the row above (a distance field changes slowly): a quarter of its pixels' size.
    std::span<const uint8_t> packedAtlas;
    std::span<const BakedGlyph> glyphs;
    std::span<const BakedKerning> kerning;
};

// Defined in the generated source.
const BakedFont& BakedGameFont();

// The atlas' pixels; empty when the packed one is damaged or of another size (a build fault).
std::vector<uint8_t> UnpackAtlas(const BakedFont& font);

}  // namespace mm
