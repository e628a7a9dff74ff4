// Integer arithmetic for saved counters (coins, levels, prices) that stops at the ends of the int
// range instead of wrapping: a record that reached the top stays there rather than going negative.
#pragma once

#include <cstdint>
#include <limits>

namespace game {

// a + b, held within the int range.
constexpr int SaturatingAdd(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// a - b, held within the int range.
constexpr int SaturatingSubtract(int a, int b) {
    const int64_t difference = static_cast<int64_t>(a) - b;
    if (difference > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (difference < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(difference);
}

// a x b, held within the int range.
constexpr int SaturatingMultiply(int a, int b) {
    const int64_t product = static_cast<int64_t>(a) * b;
    if (product > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (product < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(product);
}

}  // namespace game
