/*
 * Checks how SuffixFormat shortens integers to at most two decimals and a suffix, and how it grows
 * its list of suffixes on demand. Tables of cases feed two parameterised tests, one for whole
 * texts and one for single suffixes. The list and its generation count are static, so they carry
 * over from test to test within a process. Tests that look at their size therefore reset them
 * first, and the others must hold whatever has been built before.
 */
#include "game/ui/suffix_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "engine/core/log.h"

namespace game {

// Reaches the class-wide suffix list so a test can start from a fresh run.
class SuffixFormatTestAccess {
public:
    // Clears both together because they describe one state: the count says how many blocks follow
    // the five base suffixes in the list.
    static void Reset() {
        SuffixFormat::suffixList_.clear();
        SuffixFormat::generationCount_ = 0;
    }
    static size_t ListSize() { return SuffixFormat::suffixList_.size(); }
    static int32_t GenerationCount() { return SuffixFormat::generationCount_; }
};

namespace {

struct FormatCase {
    int32_t input;
    const char* expected;
};
// Readable test names in reports: the input and the text it should give.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.input << " -> \"" << c.expected << '"';
}

class FormatWithSuffixTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatWithSuffixTest, Abbreviates) {
    EXPECT_EQ(SuffixFormat::FormatWithSuffix(GetParam().input), GetParam().expected);
}

// Decimals are cut, not rounded, and trailing zeros are dropped: 1999 is 1.999 thousand and gives
// 1.99K, 12345 gives 12.34K, and 1005 is cut to 1.00 and gives 1K.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, FormatWithSuffixTest,
                         ::testing::Values(FormatCase{0, "0"}, FormatCase{999, "999"},
                                           FormatCase{1000, "1K"}, FormatCase{1005, "1K"},
                                           FormatCase{1050, "1.05K"}, FormatCase{1500, "1.5K"},
                                           FormatCase{1999, "1.99K"}, FormatCase{12345, "12.34K"},
                                           FormatCase{100000, "100K"},
                                           FormatCase{999999, "999.99K"}, FormatCase{1000000, "1M"},
                                           FormatCase{1234567, "1.23M"},
                                           FormatCase{2147483647, "2.14B"},
                                           FormatCase{-1500, "-1.5K"}, FormatCase{-999, "-999"}));

// Values at the steps between suffixes: 999999999 stays 999.99M and does not round up to 1B.
// INT32_MIN has no positive counterpart in 32 bits, so its magnitude cannot be had by plain
// negation in that type.
INSTANTIATE_TEST_SUITE_P(Edges, FormatWithSuffixTest,
                         ::testing::Values(FormatCase{-1, "-1"}, FormatCase{10000, "10K"},
                                           FormatCase{100100, "100.1K"}, FormatCase{-1000, "-1K"},
                                           FormatCase{1000000000, "1B"},
                                           FormatCase{999999999, "999.99M"},
                                           FormatCase{INT32_MIN, "-2.14B"}));

// Pairs a negative with its positive twin, once with a suffix and once without; a sign kept from
// the call before would show in the second of each pair.
TEST(SuffixFormatTest, SignDoesNotCarryOverToTheNextCall) {
    EXPECT_EQ(SuffixFormat::FormatWithSuffix(-1500), "-1.5K");
    EXPECT_EQ(SuffixFormat::FormatWithSuffix(1500), "1.5K");
    EXPECT_EQ(SuffixFormat::FormatWithSuffix(-5), "-5");
    EXPECT_EQ(SuffixFormat::FormatWithSuffix(5), "5");
}

struct SuffixCase {
    int index;
    const char* expected;
};
void PrintTo(const SuffixCase& c, std::ostream* os) {
    *os << c.index << " -> \"" << c.expected << '"';
}

class SuffixAtTest : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(SuffixAtTest, GivesTheSuffixForTheIndex) {
    EXPECT_EQ(SuffixFormat::SuffixAt(GetParam().index), GetParam().expected);
}

// The indexes sit on the edges of the blocks: 0 to 4 are the base suffixes, 5 to 29 single
// letters, and two letters start at 30. "j" is 14 and "l" is 15, so the single letters skip "k"
// and number 25. The two-letter ones use all 26 after "a", which puts "ba" at 30 + 26 = 56.
INSTANTIATE_TEST_SUITE_P(
    Table, SuffixAtTest,
    ::testing::Values(SuffixCase{0, ""}, SuffixCase{1, "K"}, SuffixCase{2, "M"}, SuffixCase{3, "B"},
                      SuffixCase{4, "T"}, SuffixCase{5, "a"}, SuffixCase{14, "j"},
                      SuffixCase{15, "l"}, SuffixCase{29, "z"}, SuffixCase{30, "aa"},
                      SuffixCase{55, "az"}, SuffixCase{56, "ba"}, SuffixCase{81, "bz"},
                      SuffixCase{SuffixFormat::kLastSuffixIndex, "zz"}));

TEST(SuffixListTest, AskingForIndex30FirstBuildsTheOneLetterBlockThenAaToAz) {
    SuffixFormatTestAccess::Reset();
    EXPECT_EQ(SuffixFormat::SuffixAt(30), "aa");
    // Blocks are built whole: index 30 is the first of its block, yet the list runs on to "az" at
    // index 55.
    EXPECT_EQ(SuffixFormatTestAccess::ListSize(), 5u + 25u + 26u);
    EXPECT_EQ(SuffixFormatTestAccess::GenerationCount(), 2);
    EXPECT_EQ(SuffixFormat::SuffixAt(29), "z");  // already built: the list does not grow
    EXPECT_EQ(SuffixFormatTestAccess::ListSize(), 56u);
}

TEST(SuffixListTest, FormattingAloneBuildsOnlyTheBaseSuffixes) {
    SuffixFormatTestAccess::Reset();
    // The largest input reaches "B", index 3, which lies within the five base suffixes, so no
    // letter block is needed.
    SuffixFormat::FormatWithSuffix(INT32_MAX);
    EXPECT_EQ(SuffixFormatTestAccess::ListSize(), 5u);
    EXPECT_EQ(SuffixFormatTestAccess::GenerationCount(), 0);
}

TEST(SuffixListTest, OutOfRangeIndexesAreRejectedWithAWarning) {
    engine::SetConsoleLogEnabled(false);
    int warnings = 0;
    // The sink holds a reference to the local counter, so it has to be removed before the test
    // returns.
    const int sink = engine::AddLogSink([&](engine::LogLevel level, std::string_view) {
        warnings += level == engine::LogLevel::Warning;
    });
    SuffixFormatTestAccess::Reset();
    // One step outside each end of the range, and the extremes of int. Index 0 also gives an empty
    // text, so the warnings and the untouched list are what tell a rejection apart.
    for (int index : {-1, INT_MIN, SuffixFormat::kLastSuffixIndex + 1, INT_MAX}) {
        EXPECT_EQ(SuffixFormat::SuffixAt(index), "") << index;
    }
    EXPECT_EQ(warnings, 4);
    EXPECT_EQ(SuffixFormatTestAccess::ListSize(), 0u);  // nothing built for a rejected index
    engine::RemoveLogSink(sink);
    engine::SetConsoleLogEnabled(true);
}

}  // namespace
}  // namespace game
