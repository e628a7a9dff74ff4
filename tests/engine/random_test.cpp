/*
 * Checks the engine's random generator with fixed seeds, so each run sees the same draws and a
 * statistical check cannot fail by chance. Exact outputs pin the sequence itself, while the range
 * and mean checks hold for properties of many draws. Each test builds its own generator, so none
 * depends on test order.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace engine {
namespace {

// Takes the generator by reference, so each call goes on from where the last one stopped; `max`
// itself is never drawn.
std::vector<int> Draw(Random& random, int count, int min, int max) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.Range(min, max));
    return values;
}

// Fixed outputs for seed 1: a change here means saved replays and levels differ between builds.
TEST(RandomTest, SequenceIsPinnedForAGivenSeed) {
    Random random(1);
    EXPECT_EQ(random.NextU64(), 0xb3f2af6d0fc710c5ULL);
    EXPECT_EQ(random.NextU64(), 0x853b559647364ceaULL);
    // Continues from the state the two raw draws left, so adding or moving a draw above changes
    // this list.
    EXPECT_EQ(Draw(random, 8, 0, 100), (std::vector<int>{0, 83, 71, 62, 86, 29, 21, 8}));
}

TEST(RandomTest, SeedRestartsTheSequenceAndSeedsDiffer) {
    Random a(42);
    const std::vector<int> first = Draw(a, 20, 0, 1000);
    a.Seed(42);
    EXPECT_EQ(Draw(a, 20, 0, 1000), first);
    Random b(43);
    EXPECT_NE(Draw(b, 20, 0, 1000), first);
    Random zero(0);  // seed 0 must not give a stuck generator
    EXPECT_NE(zero.NextU64(), zero.NextU64());
}

struct RangeCase {
    int min;
    int max;
};

class RandomRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomRangeTest, StaysInsideTheHalfOpenRange) {
    const RangeCase c = GetParam();
    Random random(7);
    for (int i = 0; i < 2000; ++i) {
        const int value = random.Range(c.min, c.max);
        ASSERT_GE(value, c.min);
        ASSERT_LT(value, c.max);
    }
}

// {0, 1} can only give 0. INT_MIN to INT_MAX spans 2^32 - 1 values, a width that overflows a
// signed int subtraction.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomRangeTest,
                         ::testing::Values(RangeCase{0, 1}, RangeCase{0, 2}, RangeCase{-5, 5},
                                           RangeCase{-10, -3}, RangeCase{INT_MIN, INT_MAX},
                                           RangeCase{INT_MIN, INT_MIN + 2},
                                           RangeCase{INT_MAX - 2, INT_MAX}));

TEST(RandomTest, EmptyOrReversedRangeGivesMin) {
    Random random(3);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, -5), 5);
    EXPECT_EQ(random.Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomTest, RangeHitsEveryValueEvenly) {
    Random random(11);
    constexpr int kDraws = 60000;
    std::vector<int> counts(6, 0);
    for (int i = 0; i < kDraws; ++i)
        ++counts[static_cast<size_t>(random.Range(0, 6))];
    // Each count should be near 10000, give or take 500, over five standard deviations (about 91).
    for (int count : counts)
        EXPECT_NEAR(count, kDraws / 6, kDraws / 6 / 20);  // within 5%
}

TEST(RandomTest, ValueIsInUnitIntervalWithMeanOneHalf) {
    Random random(5);
    // Summed in double so that rounding over 20000 floats does not shift the mean.
    double sum = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

}  // namespace
}  // namespace engine
