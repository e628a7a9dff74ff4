// Saved counters' arithmetic at the ends of the int range: it stops there instead of wrapping.
#include <gtest/gtest.h>

#include <climits>

#include "game/core/saturating.h"

namespace game::test {
namespace {

// Each row feeds one operand pair to all three operations, with a written-out expected result for
// each.
TEST(Saturating, StopsAtTheEndsOfTheIntRangeAndIsExactWithin) {
    struct Case {
        int a;
        int b;
        int sum;
        int difference;
        int product;
    };
    // INT_MIN has no positive counterpart: INT_MIN * -1 and 0 - INT_MIN would both be 2147483648,
    // one past INT_MAX, so they stop at INT_MAX. The rows with 1000 straddle the limit: 2147483000
    // still fits below 2147483647, 2147484000 does not.
    const Case cases[] = {
        {2, 3, 5, -1, 6},
        {INT_MAX, 1, INT_MAX, INT_MAX - 1, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX, 0, INT_MAX},
        {INT_MIN, -1, INT_MIN, INT_MIN + 1, INT_MAX},
        {INT_MIN, 1, INT_MIN + 1, INT_MIN, INT_MIN},
        {0, INT_MIN, INT_MIN, INT_MAX, 0},
        {2147483, 1000, 2148483, 2146483, 2147483000},
        {2147484, 1000, 2148484, 2146484, INT_MAX},
        {-2147484, 1000, -2146484, -2148484, INT_MIN},
    };
    for (const Case& c : cases) {
        // Puts the operands in a failure's message, since all rows share the same three checks.
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum);
        EXPECT_EQ(SaturatingSubtract(c.a, c.b), c.difference);
        EXPECT_EQ(SaturatingMultiply(c.a, c.b), c.product);
    }
}

}  // namespace
}  // namespace game::test
