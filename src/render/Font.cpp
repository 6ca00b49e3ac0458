/*
 * Turns UTF-8 text into widths and textured glyph quads. The constructor converts the baked
 * metrics from font units to base pixels once, and the lookups only read them after that; Width
 * and Layout scale base pixels by size / kFontBaseSize. Both walk a line alike: decode a code
 * point, find its glyph, kern against the previous one, advance the pen. Layout calls Width on
 * each line before placing it, so the two walks must stay in step or centred and right-aligned
 * lines drift.
 */
#include "render/Font.h"

#include <algorithm>

namespace mm {

namespace {

// One code point from UTF-8, advancing `i`; malformed bytes read as '?'.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // The last continuation byte would sit at i + extra, so a sequence cut off by the end of the
    // text is refused before anything past it is read.
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return U'?';
    }
    // A longer sequence leaves fewer payload bits in its lead byte. For C3 A9, 0xC3 & 0x1F is 3,
    // and (3 << 6) | 0x29 gives 0xE9.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Steps over the lead byte only, so the byte that broke the sequence is decoded
            // afresh.
            ++i;
            return U'?';
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return c;
}

}  // namespace

Font::Font(const BakedFont& b) : baked(b), atlas(UnpackAtlas(b)) {
    baseScale = kFontBaseSize / static_cast<float>(baked.ascent - baked.descent);
    ascent = static_cast<float>(baked.ascent) * baseScale;
    const auto w = static_cast<float>(baked.atlasWidth), h = static_cast<float>(baked.atlasHeight);
    for (const BakedGlyph& bg : baked.glyphs) {
        Glyph g;
        g.advance = static_cast<float>(bg.advance) * baseScale;
        g.index = bg.index;
        if (bg.width > 0) {
            // The atlas' rows run top-down like the bitmap, and its first row is the texture's v = 0.
            g.size = {bg.width, bg.height};
            g.offset = {bg.xOffset, -(bg.yOffset + bg.height)};
            // uv0 belongs to the quad's bottom-left corner, hence the bitmap's lower edge, bg.y +
            // bg.height.
            g.uv0 = {static_cast<float>(bg.x) / w, static_cast<float>(bg.y + bg.height) / h};
            g.uv1 = {static_cast<float>(bg.x + bg.width) / w, static_cast<float>(bg.y) / h};
        }
        glyphs[bg.code] = g;
    }
}

const Font::Glyph& Font::Find(char32_t c) const {
    auto it = glyphs.find(c);
    if (it == glyphs.end())
        it = glyphs.find(U'?');
    return it->second;
}

float Font::Kerning(int left, int right) const {
    // The binary search needs baked.kerning sorted by left, then right.
    const auto it = std::lower_bound(baked.kerning.begin(), baked.kerning.end(), std::pair{left, right},
                                     [](const BakedKerning& k, std::pair<int, int> pair) {
                                         return std::pair{k.left, k.right} < pair;
                                     });
    const bool found = it != baked.kerning.end() && it->left == left && it->right == right;
    return found ? static_cast<float>(it->advance) * baseScale : 0;
}

float Font::FieldPerPixel(float size) const {
    return kFontFieldScale / 255.0f * kFontBaseSize / size;
}

float Font::Width(std::string_view line, float size) const {
    const float scale = size / kFontBaseSize;
    float pen = 0;
    int previous = 0;
    for (size_t i = 0; i < line.size();) {
        const char32_t c = NextCodePoint(line, i);
        if (c == U'\n')
            break;
        const Glyph& g = Find(c);
        if (previous)
            pen += Kerning(previous, g.index);
        pen += g.advance;
        previous = g.index;
    }
    return pen * scale;
}

void Font::Layout(std::string_view text, float size, Vec2 position, Align horizontal, Align vertical,
                  std::vector<Quad>& out) const {
    const float scale = size / kFontBaseSize;
    const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    const float height = lines * size;
    // y grows upward: two lines of size 20 centred on y = 100 have height 40, so top is 120.
    const float top = vertical == Align::Start ? position.y + height
                      : vertical == Align::End ? position.y
                                               : position.y + height / 2;
    float baseline = top - ascent * scale;
    size_t lineStart = 0;
    // With `<=`, text ending in a newline gets an empty last line, as the count above assumes; the
    // loop ends once lineStart is size + 1.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        const float width = Width(line, size);
        float pen = horizontal == Align::Start ? position.x
                    : horizontal == Align::End ? position.x - width
                                               : position.x - width / 2;
        int previous = 0;
        for (size_t i = 0; i < line.size();) {
            const Glyph& g = Find(NextCodePoint(line, i));
            if (previous)
                pen += Kerning(previous, g.index) * scale;
            previous = g.index;
            if (g.size.x > 0) {
                const Vec2 min{pen + g.offset.x * scale, baseline + g.offset.y * scale};
                out.push_back({min, min + g.size * scale, g.uv0, g.uv1});
            }
            pen += g.advance * scale;
        }
        baseline -= size;
        lineStart = lineEnd + 1;
    }
}

}  // namespace mm
