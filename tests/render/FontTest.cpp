// The font baked at build time: its kerning, its Latin-1 glyphs and the stand-in for the rest.
#include <gtest/gtest.h>

#include "render/Font.h"

namespace mm::test {
namespace {

TEST(BakedFont, KernsPairsDrawsLatinOneAndShowsAnythingElseAsAQuestionMark) {
    const Font font(BakedGameFont());
    EXPECT_LT(font.Width("AV", 40), font.Width("A", 40) + font.Width("V", 40)) << "no kerning baked";
    EXPECT_FLOAT_EQ(font.Width("To", 80), 2 * font.Width("To", 40));

    const auto layout = [&](const char* text) {
        std::vector<Font::Quad> quads;
        font.Layout(text, 40, {0, 0}, Align::Start, Align::Start, quads);
        return quads;
    };
    EXPECT_EQ(layout("Ä é ß").size(), 3u) << "a Latin-1 letter draws, a space has no ink";
    const auto question = layout("?"), euro = layout("€"), broken = layout("\xC3");
    ASSERT_EQ(question.size(), 1u);
    for (const auto& other : {euro, broken}) {
        ASSERT_EQ(other.size(), 1u);
        EXPECT_EQ(other[0].uv0, question[0].uv0);
        EXPECT_EQ(other[0].uv1, question[0].uv1);
    }
}

}  // namespace
}  // namespace mm::test
