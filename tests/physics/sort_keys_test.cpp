// The solver's contact order keys: sorting packed (height, index) keys must give exactly the
// order a comparison of the pairs gives, zeros of either sign tying, for short lists (sorted by
// comparison) and long ones (radix passes, some skipped because every key shares the digit).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/physics/internal/sort_keys.h"

namespace {

using engine::physics::detail::HeightKey;
using engine::physics::detail::KeyIndex;
using engine::physics::detail::SortKeys;

// Indices in the order comparing (height, index) pairs puts them.
std::vector<uint32_t> PairOrder(const std::vector<float>& heights) {
    std::vector<std::pair<float, uint32_t>> pairs;
    for (uint32_t i = 0; i < heights.size(); ++i)
        pairs.push_back({heights[i], i});
    std::sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) {
        return x.first < y.first || (x.first == y.first && x.second < y.second);
    });
    std::vector<uint32_t> order;
    for (const auto& p : pairs)
        order.push_back(p.second);
    return order;
}

// Indices in the order the sorted keys put them.
std::vector<uint32_t> KeyOrder(const std::vector<float>& heights) {
    std::vector<uint64_t> keys;
    for (uint32_t i = 0; i < heights.size(); ++i)
        keys.push_back(HeightKey(heights[i], i));
    std::vector<uint64_t> scratch;
    SortKeys(&keys, &scratch);
    std::vector<uint32_t> order;
    for (uint64_t key : keys)
        order.push_back(KeyIndex(key));
    return order;
}

TEST(SortKeys, ShortListsFollowThePairOrder) {
    const std::vector<std::vector<float>> cases = {
        {},
        {3.0f},
        {0.0f, -0.0f, 0.0f, -0.0f},  // both zeros tie: index order
        {-1.0f, 1.0f, -2.0f, 2.0f, -0.5f, 0.5f},
        {-1e30f, 1e30f, -1e-30f, 1e-30f, 0.0f},
        {5.0f, 5.0f, -5.0f, -5.0f, 5.0f},
    };
    for (const auto& heights : cases)
        EXPECT_EQ(KeyOrder(heights), PairOrder(heights)) << heights.size() << " heights";
}

TEST(SortKeys, LongListsFollowThePairOrder) {
    std::mt19937 random(11);
    struct Case {
        const char* name;
        float low;
        float high;
        size_t count;
    };
    // Heights of a pile (few distinct high bytes), spread ones of both signs, and many ties.
    const Case cases[] = {
        {"pile", -9.81f * 4.0f, -9.81f * 0.1f, 3000},
        {"both signs", -100.0f, 100.0f, 500},
        {"ties", -2.0f, 2.0f, 70000},
    };
    for (const Case& c : cases) {
        std::uniform_real_distribution<float> height(c.low, c.high);
        std::vector<float> heights;
        for (size_t i = 0; i < c.count; ++i) {
            float h = height(random);
            if (c.count > 10000) h = float(int(h * 4.0f)) * 0.25f;  // repeats, and -0
            heights.push_back(i % 97 == 0 ? -0.0f : h);
        }
        EXPECT_EQ(KeyOrder(heights), PairOrder(heights)) << c.name;
    }
}

}  // namespace
