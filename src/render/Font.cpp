#include "render/Font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace mm {

namespace {

constexpr float kBaseSize = 40;  // pixels per line in the atlas
constexpr int kPadding = 5;      // distance-field margin around each glyph, pixels
constexpr unsigned char kEdge = 128;
constexpr float kFieldScale = static_cast<float>(kEdge) / kPadding;  // field steps per pixel, of 255
constexpr int kAtlasWidth = 512;

// One code point from UTF-8, advancing `i`; malformed bytes read as '?'.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return U'?';
    }
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return U'?';
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return c;
}

}  // namespace

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + path;
        return nullptr;
    }
    auto font = std::make_unique<Font>();
    font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (font->data.empty() || !stbtt_InitFont(&font->info, font->data.data(), 0)) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    font->Bake();
    return font;
}

void Font::Bake() {
    int a = 0, d = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &gap);
    baseScale = kBaseSize / static_cast<float>(a - d);
    ascent = static_cast<float>(a) * baseScale;
    descent = static_cast<float>(d) * baseScale;

    struct Bitmap {
        char32_t code;
        int w, h, xoff, yoff;
        unsigned char* pixels;
    };
    std::vector<Bitmap> bitmaps;
    auto bake = [&](char32_t c) {
        Bitmap b{c, 0, 0, 0, 0, nullptr};
        b.pixels = stbtt_GetCodepointSDF(&info, baseScale, static_cast<int>(c), kPadding, kEdge, kFieldScale,
                                         &b.w, &b.h, &b.xoff, &b.yoff);
        bitmaps.push_back(b);
    };
    for (char32_t c = 32; c < 127; ++c)
        bake(c);
    for (char32_t c = 160; c < 256; ++c)
        bake(c);

    // Shelf packing in rows, one pixel apart.
    int x = 0, y = 0, rowHeight = 0;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    for (const Bitmap& b : bitmaps) {
        if (x + b.w > kAtlasWidth) {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += b.w + 1;
        rowHeight = std::max(rowHeight, b.h);
    }
    atlasWidth = kAtlasWidth;
    atlasHeight = y + rowHeight;
    atlas.assign(static_cast<size_t>(atlasWidth) * atlasHeight, 0);

    for (size_t k = 0; k < bitmaps.size(); ++k) {
        const Bitmap& b = bitmaps[k];
        const Place p = places[k];
        for (int row = 0; row < b.h; ++row)
            std::copy_n(b.pixels + row * b.w, b.w, atlas.begin() + (p.y + row) * atlasWidth + p.x);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(b.code), &advance, &bearing);
        Glyph g;
        g.advance = static_cast<float>(advance) * baseScale;
        g.index = stbtt_FindGlyphIndex(&info, static_cast<int>(b.code));
        if (b.pixels) {
            // The atlas' rows run top-down like the bitmap, and its first row is the texture's v = 0.
            g.size = {b.w, b.h};
            g.offset = {b.xoff, -(b.yoff + b.h)};
            g.uv0 = {static_cast<float>(p.x) / atlasWidth, static_cast<float>(p.y + b.h) / atlasHeight};
            g.uv1 = {static_cast<float>(p.x + b.w) / atlasWidth, static_cast<float>(p.y) / atlasHeight};
        }
        glyphs[b.code] = g;
        stbtt_FreeSDF(b.pixels, nullptr);
    }
}

const Font::Glyph& Font::Find(char32_t c) const {
    auto it = glyphs.find(c);
    if (it == glyphs.end())
        it = glyphs.find(U'?');
    return it->second;
}

float Font::FieldPerPixel(float size) const {
    return kFieldScale / 255.0f * kBaseSize / size;
}

float Font::Width(std::string_view line, float size) const {
    const float scale = size / kBaseSize;
    float pen = 0;
    int previous = 0;
    for (size_t i = 0; i < line.size();) {
        const char32_t c = NextCodePoint(line, i);
        if (c == U'\n')
            break;
        const Glyph& g = Find(c);
        if (previous)
            pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, g.index)) * baseScale;
        pen += g.advance;
        previous = g.index;
    }
    return pen * scale;
}

void Font::Layout(std::string_view text, float size, Vec2 position, Align horizontal, Align vertical,
                  std::vector<Quad>& out) const {
    const float scale = size / kBaseSize;
    const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    const float height = lines * size;
    const float top = vertical == Align::Start ? position.y + height
                      : vertical == Align::End ? position.y
                                               : position.y + height / 2;
    float baseline = top - ascent * scale;
    size_t lineStart = 0;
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
                pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, g.index)) * baseScale *
                       scale;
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
