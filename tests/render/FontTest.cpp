// The font baked at build time: its packed atlas, its kerning, its Latin-1 glyphs and the stand-in
// for the rest.
#include <gtest/gtest.h>

#include "render/Font.h"

namespace mm::test {
namespace {

TEST(BakedFont, KernsPairsDrawsLatinOneAndShowsAnythingElseAsAQuestionMark) {
    const Font font(BakedGameFont());
    // The pair must be narrower than its two letters apart, which holds only if the kerning is
    // applied.
    EXPECT_LT(font.Width("AV", 40), font.Width("A", 40) + font.Width("V", 40)) << "no kerning baked";
    // Width grows in proportion to the size, kerning included.
    EXPECT_FLOAT_EQ(font.Width("To", 80), 2 * font.Width("To", 40));

    const auto layout = [&](const char* text) {
        std::vector<Font::Quad> quads;
        font.Layout(text, 40, {0, 0}, Align::Start, Align::Start, quads);
        return quads;
    };
    EXPECT_EQ(layout("Ä é ß").size(), 3u) << "a Latin-1 letter draws, a space has no ink";
    // The euro sign lies outside Latin-1, and the lone byte C3 opens a two-byte UTF-8 sequence
    // that never ends. Both must draw the very glyph of the question mark, so their atlas corners
    // are compared.
    const auto question = layout("?"), euro = layout("€"), broken = layout("\xC3");
    ASSERT_EQ(question.size(), 1u);
    for (const auto& other : {euro, broken}) {
        ASSERT_EQ(other.size(), 1u);
        EXPECT_EQ(other[0].uv0, question[0].uv0);
        EXPECT_EQ(other[0].uv1, question[0].uv1);
    }
}

// The packed atlas unpacks to every pixel: ink inside a glyph's bitmap, nothing in the gap beside it.
TEST(BakedFont, ItsPackedAtlasUnpacksWholeAndADamagedOneToNothing) {
    const BakedFont& baked = BakedGameFont();
    const Font font(baked);
    const auto atlas = font.Atlas();
    ASSERT_EQ(atlas.size(), static_cast<size_t>(baked.atlasWidth) * baked.atlasHeight);
    const auto at = [&](int x, int y) { return atlas[static_cast<size_t>(y) * baked.atlasWidth + x]; };
    for (const BakedGlyph& g : baked.glyphs) {
        // These three have ink at the middle of their bitmap; a letter such as "o" has a hole
        // there.
        if (g.code != U'l' && g.code != U'I' && g.code != U'\u00b7')
            continue;
        ASSERT_GT(g.width, 0);
        EXPECT_GT(at(g.x + g.width / 2, g.y + g.height / 2), kFontEdge) << "no ink in " << int(g.code);
        EXPECT_EQ(at(g.x, g.y), 0) << "a corner of " << int(g.code) << " is far from its outline";
        // A glyph that ends at the atlas's right edge has no pixel beside it to read.
        if (g.x + g.width < baked.atlasWidth) {
            EXPECT_EQ(at(g.x + g.width, g.y + g.height / 2), 0) << "the gap after " << int(g.code);
        }
    }

    std::vector<uint8_t> damaged(baked.packedAtlas.begin(), baked.packedAtlas.end());
    // Half of the packed data cannot fill the atlas, and a partial one must not be returned.
    damaged.resize(damaged.size() / 2);
    BakedFont cut = baked;
    cut.packedAtlas = damaged;
    EXPECT_TRUE(UnpackAtlas(cut).empty());
    BakedFont taller = baked;
    // Here the data is whole, but the height asks for one row more than it unpacks to.
    ++taller.atlasHeight;
    EXPECT_TRUE(UnpackAtlas(taller).empty()) << "an atlas of another size than its glyphs were placed in";
}

}  // namespace
}  // namespace mm::test
