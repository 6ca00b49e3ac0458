// Bakes a TrueType font into the game's signed-distance atlas (ASCII and Latin-1) with its glyph
// metrics and kerning, written as a C++ source the renderer is built with.
//
//   bake-font FONT.ttf OUT.cpp
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image_write.h>
#include <stb_truetype.h>

#include "render/BakedFont.h"

namespace {

// Turns a font's outlines into distance-field bitmaps, packs them into one atlas and prints the
// result as C++ source. main loads the font, Bake places the glyphs and collects metrics and
// kerning, Pack compresses the atlas, and Source writes the arrays. Advances, kerning, ascent and
// descent stay in the font's own units, while atlas positions, sizes and offsets are in pixels.
// The font bytes must stay in memory until Bake returns, because stb_truetype reads from them
// throughout.
constexpr int kAtlasWidth = 512;

struct Baked {
    std::vector<mm::BakedGlyph> glyphs;
    std::vector<mm::BakedKerning> kerning;
    std::vector<uint8_t> atlas;
    int ascent = 0, descent = 0, atlasHeight = 0;
};

// Renders the bitmaps first and places them afterwards, since the atlas height is known only once
// the last row is filled. Entry k of the glyphs and entry k of the bitmaps are the same character.
Baked Bake(const stbtt_fontinfo& info) {
    Baked out;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &out.ascent, &out.descent, &gap);
    // The descent is negative below the baseline, so subtracting it gives the full height: 1500
    // and -500 make 2000 units, which are scaled to kFontBaseSize pixels.
    const float scale = mm::kFontBaseSize / static_cast<float>(out.ascent - out.descent);

    struct Bitmap {
        char32_t code;
        int w, h, xoff, yoff;
        unsigned char* pixels;
    };
    std::vector<Bitmap> bitmaps;
    auto bake = [&](char32_t c) {
        Bitmap b{c, 0, 0, 0, 0, nullptr};
        // A character without an outline, such as the space, gives null and leaves the zero sizes
        // in place; it still gets a glyph entry for its advance.
        b.pixels = stbtt_GetCodepointSDF(&info, scale, static_cast<int>(c), mm::kFontPadding, mm::kFontEdge,
                                         mm::kFontFieldScale, &b.w, &b.h, &b.xoff, &b.yoff);
        bitmaps.push_back(b);
    };
    // Codes 127 to 159 are control characters and are left out, so the two loops bake 95 and 96
    // characters.
    for (char32_t c = 32; c < 127; ++c)
        bake(c);
    for (char32_t c = 160; c < 256; ++c)
        bake(c);

    // Shelf packing in rows, one pixel apart.
    int x = 0, y = 0, rowHeight = 0;
    for (const Bitmap& b : bitmaps) {
        // A glyph may end exactly at the edge. With x at 500, one 12 wide stays in the row, and
        // one 20 wide starts a new row below the tallest glyph so far.
        if (x + b.w > kAtlasWidth) {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(b.code), &advance, &bearing);
        out.glyphs.push_back({b.code, stbtt_FindGlyphIndex(&info, static_cast<int>(b.code)), advance, x, y,
                              b.pixels ? b.w : 0, b.pixels ? b.h : 0, b.xoff, b.yoff});
        x += b.w + 1;
        rowHeight = std::max(rowHeight, b.h);
    }
    out.atlasHeight = y + rowHeight;
    out.atlas.assign(static_cast<size_t>(kAtlasWidth) * out.atlasHeight, 0);
    // Copies row by row, because the atlas is wider than a bitmap. One without pixels has height
    // 0, so its null pointer is not read.
    for (size_t k = 0; k < bitmaps.size(); ++k) {
        const Bitmap& b = bitmaps[k];
        const mm::BakedGlyph& g = out.glyphs[k];
        for (int row = 0; row < b.h; ++row)
            std::copy_n(b.pixels + row * b.w, b.w, out.atlas.begin() + (g.y + row) * kAtlasWidth + g.x);
        stbtt_FreeSDF(b.pixels, nullptr);
    }

    // Every pair of the glyphs the game draws, in glyph order, so the game can search the table.
    std::vector<int> indices;
    for (const mm::BakedGlyph& g : out.glyphs)
        indices.push_back(g.index);
    // Several characters can share a glyph, and those the font lacks all map to index 0. Sorting
    // brings equal indices together for unique to drop, so no pair is written twice: 7, 3, 7
    // becomes 3, 7.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // Pairs with no adjustment are left out, so a pair missing from the table means a kerning of
    // 0.
    for (int left : indices)
        for (int right : indices)
            if (const int k = stbtt_GetGlyphKernAdvance(&info, left, right))
                out.kerning.push_back({left, right, k});
    return out;
}

// The atlas as the one-channel PNG that BakedFont.h describes: each row less the row above, deflated.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& atlas, int height) {
    std::vector<uint8_t> png;
    stbi_write_force_png_filter = 2;  // "up": a distance field changes slowly from row to row
    stbi_write_png_compression_level = 9;
    // The lambda captures nothing, so it converts to the plain function pointer stb_image_write
    // takes; the vector reaches it through the context argument.
    const auto append = [](void* to, void* data, int size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(to)->insert(static_cast<std::vector<uint8_t>*>(to)->end(), bytes,
                                                       bytes + size);
    };
    // One channel means a row is kAtlasWidth bytes long. An empty result is how main learns of a
    // failure.
    if (!stbi_write_png_to_func(append, &png, kAtlasWidth, height, 1, atlas.data(), kAtlasWidth))
        return {};
    return png;
}

std::string Source(const Baked& b, const std::vector<uint8_t>& packed, const std::string& fontName) {
    std::ostringstream s;
    s << "// Baked by tools/bake-font from " << fontName << "; generated, not to be edited.\n"
      << "#include \"render/BakedFont.h\"\n\nnamespace mm {\n\nnamespace {\n\n"
      << "constexpr uint8_t kPackedAtlas[] = {";
    // Bytes are printed as int because a uint8_t would go out as a character. A new line starts
    // every 32 values.
    for (size_t i = 0; i < packed.size(); ++i)
        s << (i ? "," : "") << (i % 32 ? "" : "\n") << static_cast<int>(packed[i]);
    s << "};\n\n// code, index, advance, x, y, width, height, xOffset, yOffset\nconstexpr BakedGlyph "
         "kGlyphs[] = {\n";
    // The values fill BakedGlyph by position, so their order must follow its fields. The code is
    // cast so that it prints as a number.
    for (const mm::BakedGlyph& g : b.glyphs)
        s << "    {" << static_cast<uint32_t>(g.code) << ", " << g.index << ", " << g.advance << ", " << g.x
          << ", " << g.y << ", " << g.width << ", " << g.height << ", " << g.xOffset << ", " << g.yOffset
          << "},\n";
    s << "};\n\nconstexpr BakedKerning kKerning[] = {";
    for (size_t i = 0; i < b.kerning.size(); ++i)
        s << (i % 6 ? " " : "\n    ") << "{" << b.kerning[i].left << ", " << b.kerning[i].right << ", "
          << b.kerning[i].advance << "},";
    s << "\n};\n\n}  // namespace\n\nconst BakedFont& BakedGameFont() {\n"
      << "    static constexpr BakedFont font{" << b.ascent << ", " << b.descent << ", " << kAtlasWidth
      << ", " << b.atlasHeight
      << ", kPackedAtlas, kGlyphs, kKerning};\n    return font;\n}\n\n}  // namespace mm\n";
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bake-font FONT.ttf OUT.cpp\n";
        return 2;
    }
    const std::string fontPath = argv[1], outPath = argv[2];
    std::ifstream in(fontPath, std::ios::binary);
    if (!in) {
        std::cerr << "bake-font: cannot read " << fontPath << '\n';
        return 1;
    }
    // Stream buffer iterators take the bytes unformatted; reading with >> would skip those that
    // look like white space.
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    stbtt_fontinfo info{};
    if (data.empty() || !stbtt_InitFont(&info, data.data(), 0)) {
        std::cerr << "bake-font: " << fontPath << " is not a TrueType font\n";
        return 1;
    }
    const Baked baked = Bake(info);
    const std::vector<uint8_t> packed = Pack(baked.atlas, baked.atlasHeight);
    if (packed.empty()) {
        std::cerr << "bake-font: cannot pack the atlas\n";
        return 1;
    }
    const std::string source = Source(baked, packed, std::filesystem::path(fontPath).filename().string());
    // Written beside and renamed, so a failed run never leaves half a source that looks up to date.
    const std::string partial = outPath + ".partial";
    {
        // The inner block closes the file before it is renamed. Flushing first brings out write
        // errors, and a file that could not be opened fails the same check.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << source;
        if (!out.flush()) {
            std::cerr << "bake-font: cannot write " << partial << '\n';
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, outPath, error);
    if (error) {
        std::cerr << "bake-font: cannot write " << outPath << ": " << error.message() << '\n';
        return 1;
    }
    return 0;
}
