// Number text: shortest round trip, and the same text whatever the program's locale.
#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>

namespace {

struct TextCase {
    double value;
    const char* text;
};

// gtest finds this by argument lookup and uses it to show a case by its text in test names and
// failure messages instead of as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ShortestTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShortestTextTest, GivesTheShortestTextThatReadsBack) {
    const TextCase& c = GetParam();
    EXPECT_EQ(engine::ShortestText(c.value), c.text);
    double back = 0.0;
    ASSERT_TRUE(engine::ParseNumber(c.text, back));
    // NaN does not equal itself, so it needs a check of its own.
    if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(back));
    } else {
        EXPECT_EQ(back, c.value);
        // 0.0 and -0.0 compare equal; only the sign bit shows that "-0" kept its minus.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ShortestTextTest,
    ::testing::Values(TextCase{0.0, "0"}, TextCase{-0.0, "-0"}, TextCase{0.1, "0.1"},
                      TextCase{2.5, "2.5"}, TextCase{1.0 / 3.0, "0.3333333333333333"},
                      TextCase{1e300, "1e+300"}, TextCase{5e-324, "5e-324"},
                      TextCase{-123456.75, "-123456.75"},
                      TextCase{std::numeric_limits<double>::infinity(), "Infinity"},
                      TextCase{-std::numeric_limits<double>::infinity(), "-Infinity"},
                      TextCase{std::numeric_limits<double>::quiet_NaN(), "NaN"}));

TEST(ShortestTextTest, FloatsUseTheirOwnShortestDigits) {
    // Widened to double, 0.1f would need 0.10000000149011612 to read back. The shorter text shows
    // that the digits are chosen for float precision.
    EXPECT_EQ(engine::ShortestText(0.1f), "0.1");
    EXPECT_EQ(engine::ShortestText(65.810440f), "65.81044");
}

// A locale that writes numbers with a decimal comma, as many users' settings do.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(ShortestTextTest, IgnoresTheProgramLocale) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    // Results are gathered here and compared only after the old locale is back, so gtest's own
    // output is not printed with decimal commas.
    const std::string text = engine::ShortestText(2.5);
    double back = 0.0;
    const bool parsed = engine::ParseNumber("2.5", back);
    std::locale::global(previous);
    EXPECT_EQ(text, "2.5");
    EXPECT_TRUE(parsed);
    EXPECT_EQ(back, 2.5);
}

TEST(ParseNumberTest, RefusesTextThatIsNotAWholeNumber) {
    for (const char* text : {"", " 1", "1 ", "1,5", "abc", "1.5x", "--1", "0x10", "inf"}) {
        // A start value that no case would produce, to show that a refused text leaves the output
        // untouched. "inf" is refused although "Infinity" is read.
        double value = 7.0;
        EXPECT_FALSE(engine::ParseNumber(text, value)) << text;
        EXPECT_EQ(value, 7.0) << text;
    }
}

}  // namespace
