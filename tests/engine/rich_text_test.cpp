// Rich text: tags become styled runs; anything malformed or unpaired stays in the text as typed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/text/rich_text.h"

namespace engine {
namespace {

// Channels are floats from 0 to 1, scaled by 255 and rounded to the nearest integer. Rounding
// matters: a value parsed from 80 is 128/255, and truncation after the multiplication could print
// it as 7F.
std::string Hex(const glm::vec4& c) {
    char text[16];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X%02X", int(std::lround(c.r * 255)),
                  int(std::lround(c.g * 255)), int(std::lround(c.b * 255)),
                  int(std::lround(c.a * 255)));
    return text;
}

// One line per run: [sprite N] or "text", then its style in braces when it has one.
std::vector<std::string> Describe(const RichText& text) {
    std::vector<std::string> lines;
    for (const TextRun& run : text.runs) {
        std::string line =
            run.isSprite() ? "[sprite " + std::to_string(run.sprite) + "]" : "\"" + run.text + "\"";
        std::string style;
        if (run.color) style += " color=" + Hex(*run.color);
        // A size is described only when it differs from the default, which is a relative size of
        // 1. A pixel size is printed whatever its value, since even 1px is not the default.
        if (run.size.pixels || run.size.value != 1.0f) {
            char size[32];
            // A relative size is stored as a fraction, so 0.5 is multiplied by 100 and printed as
            // 50%. The %g format drops trailing zeros, which keeps 40.0 as plain 40.
            std::snprintf(size, sizeof(size), " size=%g%s",
                          run.size.pixels ? run.size.value : run.size.value * 100,
                          run.size.pixels ? "px" : "%");
            style += size;
        }
        if (run.bold) style += " b";
        // Each style piece starts with a space, so cutting the first character leaves single
        // spaces between the pieces, as in {color=#000000FF b}.
        if (!style.empty()) line += " {" + style.substr(1) + "}";
        lines.push_back(line);
    }
    return lines;
}

struct ParseCase {
    const char* name;
    const char* input;
    std::vector<std::string> runs;
};

class RichTextParse : public testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, GivesRuns) {
    // Comparing descriptions instead of runs lets a failure print both lists as readable text.
    EXPECT_EQ(Describe(RichText::Parse(GetParam().input)), GetParam().runs);
}

// Expected styles follow the order in which Describe writes them: colour, size, bold. Nested
// percentages multiply: 50% inside 40 pixels gives 20px, and 50% inside 50% gives 25%. In
// CrossedTags the closing b pairs with its opening tag across the unclosed colour tag, which
// therefore becomes bold text, and the later closing colour tag has nothing left to pair with.
const ParseCase kParseCases[] = {
    {"Plain", "Lvl 12", {"\"Lvl 12\""}},
    {"Empty", "", {}},
    {"Colour", "a<color=#FF8000>b</color>c", {"\"a\"", "\"b\" {color=#FF8000FF}", "\"c\""}},
    {"ColourWithAlpha", "<color=#11223344>x</color>", {"\"x\" {color=#11223344}"}},
    {"HexIsCaseBlind", "<COLOR=#ff8000>x</Color>", {"\"x\" {color=#FF8000FF}"}},
    {"SizePixels", "<size=40>big</size>", {"\"big\" {size=40px}"}},
    {"SizePercent", "<size=50%>half</size>", {"\"half\" {size=50%}"}},
    {"PercentOfPixels",
     "<size=40>a<size=50%>b</size></size>",
     {"\"a\" {size=40px}", "\"b\" {size=20px}"}},
    {"PercentOfPercent", "<size=50%><size=50%>q</size></size>", {"\"q\" {size=25%}"}},
    {"Bold", "<b>x</b>y", {"\"x\" {b}", "\"y\""}},
    {"Nested",
     "<b>a<color=#000000>b</color>c</b>",
     {"\"a\" {b}", "\"b\" {color=#000000FF b}", "\"c\" {b}"}},
    {"InnerColourWins",
     "<color=#FF0000>a<color=#00FF00>b</color>c</color>",
     {"\"a\" {color=#FF0000FF}", "\"b\" {color=#00FF00FF}", "\"c\" {color=#FF0000FF}"}},
    {"Sprite", "<sprite=0> 250", {"[sprite 0]", "\" 250\""}},
    {"SpriteInsideStyle", "<b><sprite=12></b>", {"[sprite 12] {b}"}},
    {"SpritesBackToBack", "<sprite=1><sprite=2>", {"[sprite 1]", "[sprite 2]"}},
    {"SameStyleMerges", "<b>a</b><b>b</b>", {"\"ab\" {b}"}},
    // Unbalanced tags stay as typed.
    {"CloseWithoutOpen", "a</b>c", {"\"a</b>c\""}},
    {"OpenNeverClosed", "<b>abc", {"\"<b>abc\""}},
    {"SpriteClosingTag", "x</sprite>", {"\"x</sprite>\""}},
    {"CrossedTags",
     "<b><color=#FF0000>x</b>y</color>",
     {"\"<color=#FF0000>x\" {b}", "\"y</color>\""}},
    {"InnermostOfKind", "<b>a<b>b</b>c</b>", {"\"abc\" {b}"}},
    // Malformed tags stay as typed.
    {"UnknownTag", "<i>x</i>", {"\"<i>x</i>\""}},
    {"NamedColour", "<color=red>x</color>", {"\"<color=red>x</color>\""}},
    {"ShortHex", "<color=#F80>x</color>", {"\"<color=#F80>x</color>\""}},
    {"BadHexDigit", "<color=#GG0000>x</color>", {"\"<color=#GG0000>x</color>\""}},
    {"ZeroSize", "<size=0>x</size>", {"\"<size=0>x</size>\""}},
    {"NegativeSize", "<size=-5>x</size>", {"\"<size=-5>x</size>\""}},
    {"SizeWithSpace", "<size= 5>x</size>", {"\"<size= 5>x</size>\""}},
    {"SizeNotANumber", "<size=1e3>x</size>", {"\"<size=1e3>x</size>\""}},
    {"SpriteNotANumber", "<sprite=coin>", {"\"<sprite=coin>\""}},
    {"SpriteNegative", "<sprite=-1>", {"\"<sprite=-1>\""}},
    {"BoldWithValue", "<b=1>x</b>", {"\"<b=1>x</b>\""}},
    {"ClosingWithValue", "<b>x</b=1>", {"\"<b>x</b=1>\""}},
    {"LoneLessThan", "3 < 4", {"\"3 < 4\""}},
    {"TagNeverEnds", "a <b", {"\"a <b\""}},
    {"LessThanBeforeTag", "<<b>x</b>", {"\"<\"", "\"x\" {b}"}},
    {"EmptyTag", "<>", {"\"<>\""}},
};

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, RichTextParse, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RichText, KeepsEveryCharacterOfMalformedInput) {
    // Whatever is not applied as a tag is still there to read, even an opening tag that is
    // never closed.
    const std::string input = "<b>x</i><size=abc>y</color><sprite=>";
    // No tag here can be applied: the opening b has no partner, and the others are unknown,
    // malformed or closed without being opened. The visible text must therefore equal the input.
    EXPECT_EQ(RichText::Parse(input).VisibleText(), input);
    // Applied tags vanish from the visible text, while a sprite still takes a place in it as one
    // three-byte UTF-8 character.
    EXPECT_EQ(RichText::Parse("<b>x</b>y<sprite=2>").VisibleText(), "xy\xEF\xBF\xBC");
}

TEST(RichText, PlainKeepsTags) {
    EXPECT_EQ(Describe(RichText::Plain("<b>x</b>")), std::vector<std::string>{"\"<b>x</b>\""});
    // Empty text gives no runs at all, not one empty run, which matches the Empty case of Parse.
    EXPECT_TRUE(RichText::Plain("").runs.empty());
}

TEST(RichText, SpriteRunKeepsItsTag) {
    const RichText text = RichText::Parse("<sprite=3>");
    // This must stop the test on failure, because the next line indexes the first run.
    ASSERT_EQ(text.runs.size(), 1u);
    EXPECT_EQ(text.runs[0].source, "<sprite=3>");
}

}  // namespace
}  // namespace engine
