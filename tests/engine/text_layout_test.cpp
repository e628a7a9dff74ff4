// Text layout on a made-up font with round numbers: alignment, wrapping, line breaks,
// auto-shrink, kerning, bold, sizes and colours from tags, inline sprites and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/text/text_layout.h"
#include "tests/engine/text_fixtures.h"

namespace engine {
namespace {

class TextLayoutTest : public testing::Test {
protected:
    TextLayout Lay(const std::string& text, TextStyle style, TextBox box) const {
        return LayoutText(*font, RichText::Parse(text), style, box, sprites.get());
    }
    static TextStyle Size10() {
        TextStyle style;
        style.size = 10;
        return style;
    }

    std::shared_ptr<FontAtlas> font = test::MakeMonoFont();
    std::shared_ptr<SpriteTable> sprites = test::MakeMonoSprites(font);
};

struct AlignCase {
    const char* name;
    HorizontalAlign horizontal;
    VerticalAlign vertical;
    glm::vec2 firstQuad;  // top-left of the first glyph's quad
};

class TextAlignment : public TextLayoutTest, public testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTheLineInTheBox) {
    // "ab" is 20 wide and one 12-high line; the box is 100 x 50 at (10, 20).
    TextStyle style = Size10();
    style.horizontal = GetParam().horizontal;
    style.vertical = GetParam().vertical;
    const TextLayout layout = Lay("ab", style, {{10, 20}, {100, 50}});
    ASSERT_EQ(layout.quads.size(), 2u);
    EXPECT_EQ(layout.quads[0].min, GetParam().firstQuad);
    EXPECT_EQ(layout.quads[0].max - layout.quads[0].min, glm::vec2(12, 16));
    EXPECT_EQ(layout.quads[1].min.x, GetParam().firstQuad.x + 10);
    // The bounds are the line's box: from the pen's start, 20 wide, 12 high.
    EXPECT_EQ(layout.boundsSize(), glm::vec2(20, 12));
    EXPECT_EQ(layout.boundsMin, GetParam().firstQuad + glm::vec2(1, 4));
}

// A quad starts 1 left of the pen (bearing) and 13 above the baseline; the baseline is 9 below
// the line's top.
const AlignCase kAlignCases[] = {
    {"TopLeft", HorizontalAlign::Left, VerticalAlign::Top, {9, 16}},
    {"TopCentre", HorizontalAlign::Center, VerticalAlign::Top, {49, 16}},
    {"TopRight", HorizontalAlign::Right, VerticalAlign::Top, {89, 16}},
    {"MiddleLeft", HorizontalAlign::Left, VerticalAlign::Middle, {9, 35}},
    {"MiddleCentre", HorizontalAlign::Center, VerticalAlign::Middle, {49, 35}},
    {"BottomRight", HorizontalAlign::Right, VerticalAlign::Bottom, {89, 54}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextAlignment, testing::ValuesIn(kAlignCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, CentresEachLineOnItsOwn) {
    TextStyle style = Size10();
    style.horizontal = HorizontalAlign::Center;
    const TextLayout layout = Lay("ab\nabcd", style, {{0, 0}, {100, 100}});
    ASSERT_EQ(layout.quads.size(), 6u);
    EXPECT_EQ(layout.quads[0].min.x, 40 - 1);  // 20 wide in 100
    EXPECT_EQ(layout.quads[2].min.x, 30 - 1);  // 40 wide in 100
    EXPECT_EQ(layout.quads[2].min.y - layout.quads[0].min.y, 12);
    EXPECT_EQ(layout.boundsMin, glm::vec2(30, 0));
    EXPECT_EQ(layout.boundsMax, glm::vec2(70, 24));
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndDropsThem) {
    // Box 35 wide: "ab c" would fit (35) but "ab cd" not, so every pair goes on its own line.
    const TextLayout layout = Lay("ab cd ef", Size10(), {{0, 0}, {35, 100}});
    EXPECT_EQ(layout.lineCount, 3);
    EXPECT_TRUE(layout.fits);
    ASSERT_EQ(layout.quads.size(), 6u);
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(layout.quads[line * 2].min, glm::vec2(-1, 12 * line - 4)) << line;
    }
    EXPECT_EQ(layout.boundsSize(), glm::vec2(20, 36));  // the dropped spaces add no width
}

TEST_F(TextLayoutTest, KeepsTextOnOneLineWithoutWrapping) {
    TextStyle style = Size10();
    style.wrap = false;
    const TextLayout layout = Lay("ab cd ef", style, {{0, 0}, {35, 100}});
    EXPECT_EQ(layout.lineCount, 1);
    EXPECT_EQ(layout.boundsSize().x, 70);
    EXPECT_FALSE(layout.fits);  // wider than the box
}

TEST_F(TextLayoutTest, BreaksAWordLongerThanTheLine) {
    const TextLayout layout = Lay("abcdef", Size10(), {{0, 0}, {25, 100}});
    EXPECT_EQ(layout.lineCount, 3);
    EXPECT_EQ(layout.quads[2].min, glm::vec2(-1, 8));  // 'c' starts the second line
    EXPECT_FALSE(layout.fits);
}

TEST_F(TextLayoutTest, CountsEveryLineBreak) {
    struct Case {
        const char* text;
        int lines;
    };
    for (const Case& c : {Case{"", 0}, Case{"a", 1}, Case{"a\n", 2}, Case{"\n", 2},
                          Case{"a\n\nb", 3}, Case{"a\r\nb", 2}}) {
        EXPECT_EQ(Lay(c.text, Size10(), {{0, 0}, {100, 100}}).lineCount, c.lines) << c.text;
    }
    const TextLayout gap = Lay("a\n\nb", Size10(), {{0, 0}, {100, 100}});
    EXPECT_EQ(gap.quads[1].min.y - gap.quads[0].min.y, 24);  // the empty line keeps its height
}

TEST_F(TextLayoutTest, LineSpacingSplitsTheExtraAboveAndBelow) {
    TextStyle style = Size10();
    style.lineSpacing = 1.5f;
    const TextLayout layout = Lay("a\nb", style, {{0, 0}, {100, 100}});
    EXPECT_EQ(layout.boundsSize().y, 36);
    EXPECT_EQ(layout.quads[0].min.y, 9 + 3 - 13);
    EXPECT_EQ(layout.quads[1].min.y, 18 + 9 + 3 - 13);
}

struct ShrinkCase {
    const char* name;
    const char* text;
    bool wrap;
    float minSize;
    float size;  // expected
    bool fits;
};

class TextAutoShrink : public TextLayoutTest, public testing::WithParamInterface<ShrinkCase> {};

TEST_P(TextAutoShrink, TakesTheLargestSizeThatFits) {
    TextStyle style = Size10();
    style.autoShrink = true;
    style.wrap = GetParam().wrap;
    style.minSize = GetParam().minSize;
    const TextLayout layout = Lay(GetParam().text, style, {{0, 0}, {50, 12}});
    EXPECT_EQ(layout.size, GetParam().size);
    EXPECT_EQ(layout.fits, GetParam().fits);
    if (!layout.quads.empty()) {
        EXPECT_EQ(layout.quads[0].texelScale, GetParam().size / 10);
    }
}

// The box is 50 x 12: one line at size 10.
const ShrinkCase kShrinkCases[] = {
    {"FitsAlready", "abcd", false, 2, 10, true},
    {"OneLine", "abcdefghij", false, 2, 5, true},  // 100 wide at 10
    {"StopsAtTheSmallest", "abcdefghij", false, 6, 6, false},
    {"RatherThanWrap", "abcd abcd", true, 2, 5, true},  // 85 wide at 10: two lines, too tall
    {"RatherThanBreakAWord", "abcdefg", true, 2, 7, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextAutoShrink, testing::ValuesIn(kShrinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, ShrinkCopesWithSizesThatMeanNothing) {
    TextStyle style = Size10();
    style.autoShrink = true;
    style.size = 1e12f;
    style.minSize = std::nanf("");
    const TextLayout huge = Lay("abcdefghij", style, {{0, 0}, {50, 12}});
    EXPECT_EQ(huge.size, 5);  // the search starts from the largest size that means anything
    style.size = 10;
    style.minSize = -4;
    EXPECT_EQ(Lay("abcdefghijklmnopqrst", style, {{0, 0}, {50, 12}}).size, 2);
}

TEST_F(TextLayoutTest, ShrinkScalesSizeTags) {
    TextStyle style = Size10();
    style.autoShrink = true;
    style.wrap = false;
    style.minSize = 1;
    // 40 + 80 = 120 wide at full size: size 3 makes it 36, and the 20-pixel tag 6 pixels.
    const TextLayout layout = Lay("abcd<size=20>abcd</size>", style, {{0, 0}, {40, 100}});
    EXPECT_EQ(layout.size, 3);
    EXPECT_FLOAT_EQ(layout.boundsSize().x, 36);
    EXPECT_FLOAT_EQ(layout.quads[4].texelScale, 0.6f);
}

TEST_F(TextLayoutTest, KerningPullsPairsTogetherAtAnySize) {
    for (float size : {10.0f, 20.0f}) {
        TextStyle style = Size10();
        style.size = size;
        const TextLayout layout = Lay("AVA", style, {{0, 0}, {1000, 100}});
        const float scale = size / 10;
        ASSERT_EQ(layout.quads.size(), 3u);
        EXPECT_EQ(layout.quads[1].min.x, (10 - 2 - 1) * scale);
        EXPECT_EQ(layout.quads[2].min.x, (20 - 2 - 1) * scale);  // "VA" does not kern
        EXPECT_EQ(layout.boundsSize().x, 28 * scale);
    }
}

TEST_F(TextLayoutTest, BoldWidensAndDilates) {
    const TextLayout plain = Lay("ab", Size10(), {{0, 0}, {100, 100}});
    const TextLayout bold = Lay("<b>ab</b>", Size10(), {{0, 0}, {100, 100}});
    EXPECT_EQ(plain.quads[0].dilate, 0);
    EXPECT_FLOAT_EQ(bold.quads[0].dilate, 0.35f);
    EXPECT_FLOAT_EQ(bold.boundsSize().x, 21.4f);
    EXPECT_FLOAT_EQ(bold.quads[1].min.x - bold.quads[0].min.x, 10.7f);

    TextStyle all = Size10();
    all.bold = true;
    EXPECT_FLOAT_EQ(Lay("ab", all, {{0, 0}, {100, 100}}).boundsSize().x, 21.4f);
}

TEST_F(TextLayoutTest, SizeTagsShareTheBaseline) {
    const TextLayout layout = Lay("a<size=20>b</size>", Size10(), {{0, 0}, {100, 100}});
    ASSERT_EQ(layout.quads.size(), 2u);
    // The line is as tall as its largest size: 24 high, baseline 18 down.
    EXPECT_EQ(layout.boundsSize(), glm::vec2(30, 24));
    EXPECT_EQ(layout.quads[0].min, glm::vec2(-1, 5));
    EXPECT_EQ(layout.quads[1].min, glm::vec2(8, -8));
    EXPECT_EQ(layout.quads[1].max - layout.quads[1].min, glm::vec2(24, 32));
}

TEST_F(TextLayoutTest, ColoursComeFromTagsOrTheStyle) {
    TextStyle style = Size10();
    style.color = {0, 0, 1, 0.5f};
    const TextLayout layout = Lay("a<color=#FF0000>b</color>", style, {{0, 0}, {100, 100}});
    EXPECT_EQ(layout.quads[0].color, glm::vec4(0, 0, 1, 0.5f));
    EXPECT_EQ(layout.quads[1].color, glm::vec4(1, 0, 0, 1));
}

TEST_F(TextLayoutTest, InlineSpriteTakesAGlyphSizedBox) {
    TextStyle style = Size10();
    style.color = {0.2f, 0.2f, 0.2f, 0.5f};
    const TextLayout layout = Lay("<sprite=0>a", style, {{0, 0}, {100, 100}});
    ASSERT_EQ(layout.quads.size(), 2u);
    // The dot's outline is 10 x 10; its box is 9 high from 1 below the baseline (9), with 0.5
    // of room either side, so the quad (outline plus margin) is scaled by 0.9.
    const GlyphQuad& dot = layout.quads[0];
    EXPECT_NEAR(dot.min.x, -0.4f, 1e-4f);
    EXPECT_NEAR(dot.min.y, 0.1f, 1e-4f);
    EXPECT_NEAR(dot.max.x, 10.4f, 1e-4f);
    EXPECT_NEAR(dot.max.y, 10.9f, 1e-4f);
    EXPECT_FLOAT_EQ(dot.texelScale, 0.9f);
    // The sprite keeps its own colour, taking only the text's alpha.
    EXPECT_EQ(dot.color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(layout.quads[1].min.x, 10 - 1);  // 'a' after the sprite's advance
}

TEST_F(TextLayoutTest, InlineSpriteKeepsItsAspect) {
    const TextLayout layout = Lay("<sprite=1>a", Size10(), {{0, 0}, {100, 100}});
    // "wide" is 10 x 14: 9 high makes it 9 x 10 / 14 wide, plus 1 of room.
    EXPECT_NEAR(layout.quads[1].min.x + 1, 9.0f * 10 / 14 + 1, 1e-4f);
}

TEST_F(TextLayoutTest, UnknownSpriteShowsItsTag) {
    const TextLayout missing = Lay("<sprite=7>", Size10(), {{0, 0}, {1000, 100}});
    EXPECT_EQ(missing.quads.size(), 10u);  // the ten characters of the tag
    const TextLayout noTable =
        LayoutText(*font, RichText::Parse("<sprite=0>"), Size10(), {{0, 0}, {1000, 100}}, nullptr);
    EXPECT_EQ(noTable.quads.size(), 10u);
}

TEST_F(TextLayoutTest, BadCharactersStillTakeRoom) {
    // A malformed byte and a character the font lacks both draw the font's '?'.
    const TextLayout layout =
        Lay("a\xFF"
            "b\xC3\xA9",
            Size10(), {{0, 0}, {1000, 100}});
    ASSERT_EQ(layout.quads.size(), 4u);
    EXPECT_EQ(layout.quads[1].uvMin, font->Find('?')->uvMin);
    EXPECT_EQ(layout.boundsSize().x, 40);
}

TEST_F(TextLayoutTest, SpacesAndTabsAdvanceWithoutQuads) {
    const TextLayout layout = Lay("a \tb", Size10(), {{0, 0}, {1000, 100}});
    EXPECT_EQ(layout.quads.size(), 2u);
    EXPECT_EQ(layout.quads[1].min.x, 20 - 1);  // 10 + 5 + 5
}

TEST_F(TextLayoutTest, EmptyTextHasEmptyBoundsAtTheBox) {
    const TextLayout layout = Lay("", Size10(), {{5, 7}, {100, 100}});
    EXPECT_TRUE(layout.quads.empty());
    EXPECT_EQ(layout.boundsSize(), glm::vec2(0, 0));
    EXPECT_EQ(layout.boundsMin, glm::vec2(5, 7));
}

TEST_F(TextLayoutTest, MeasureIgnoresTheBox) {
    EXPECT_EQ(MeasureText(*font, RichText::Parse("ab\nabcd"), Size10()), glm::vec2(40, 24));
}

}  // namespace
}  // namespace engine
