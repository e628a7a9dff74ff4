// Orders what is drawn with blending far first; equal distances keep the order they were
// gathered in, so a frame draws the same way every time. Each item becomes one 64-bit key,
// distance then place, so one sort of plain numbers serves every kind of item (and needs no
// stable sort's working buffer).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::render::detail {

// A key that sorts ascending as depth descending, then `order` ascending. Depth is not NaN;
// -0 and +0 count as one depth, as they compare equal.
inline uint64_t FarFirstKey(float depth, uint32_t order) {
    const float unsignedZero = depth + 0.0f;  // -0 + 0 is +0
    uint32_t bits = 0;
    std::memcpy(&bits, &unsignedZero, sizeof bits);
    // The float's bits made to rise with its value, then turned around so the far come first.
    const uint32_t rising = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return (static_cast<uint64_t>(~rising) << 32) | order;
}

// The place (the item's `order`) a key was made for.
inline uint32_t PlaceOf(uint64_t key) {
    return static_cast<uint32_t>(key);
}

// T has a float `depth` (along the view) and a uint32_t `order` (its place when gathered, its
// index in items). Fills *keys with one key per item, far first: draw items[PlaceOf(key)].
template <class T>
void SortFarFirst(const std::vector<T>& items, std::vector<uint64_t>* keys) {
    keys->clear();
    for (const T& item : items)
        keys->push_back(FarFirstKey(item.depth, item.order));
    std::sort(keys->begin(), keys->end());
}

}  // namespace engine::render::detail
