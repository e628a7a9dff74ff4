// Blended quads and labels are drawn far first, equal distances in the order they were gathered:
// the sort by packed keys must give exactly the order a stable sort by distance gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "engine/render/internal/far_first.h"

namespace {

struct Item {
    float depth;
    uint32_t order;
};

// The order a stable sort by distance, far first, draws the depths in.
std::vector<uint32_t> StableFarFirst(const std::vector<float>& depths) {
    std::vector<uint32_t> places(depths.size());
    std::iota(places.begin(), places.end(), 0u);
    std::stable_sort(places.begin(), places.end(),
                     [&](uint32_t a, uint32_t b) { return depths[a] > depths[b]; });
    return places;
}

std::vector<uint32_t> KeyedFarFirst(const std::vector<float>& depths) {
    std::vector<Item> items;
    for (const float depth : depths)
        items.push_back({depth, static_cast<uint32_t>(items.size())});
    std::vector<uint64_t> keys{1, 2, 3};  // left from an earlier frame: replaced
    engine::render::detail::SortFarFirst(items, &keys);
    std::vector<uint32_t> places;
    for (const uint64_t key : keys)
        places.push_back(engine::render::detail::PlaceOf(key));
    return places;
}

TEST(FarFirstTest, KeysDrawAsAStableSortByDistance) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    const struct {
        const char* name;
        std::vector<float> depths;
    } cases[] = {
        {"nothing", {}},
        {"one", {-3.0f}},
        {"distinct", {1.0f, 5.0f, 3.0f, 2.0f}},
        {"ties keep the gathered order", {2.0f, 7.0f, 2.0f, 7.0f, 2.0f}},
        {"negative and positive", {-1.0f, 4.0f, -8.5f, 0.5f, -0.25f}},
        {"minus zero ties with zero", {0.0f, -0.0f, 0.0f, -0.0f, 1.0f, -1.0f}},
        {"the smallest and the infinite", {kTiny, -kTiny, kInf, -kInf, 0.0f, kInf}},
        {"one ulp apart", {1.0f, std::nextafter(1.0f, 2.0f), std::nextafter(1.0f, 0.0f), 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyedFarFirst(c.depths), StableFarFirst(c.depths));
    }
}

}  // namespace
