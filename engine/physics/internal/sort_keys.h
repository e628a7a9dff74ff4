// Sort keys for the solver's contact order: a height and a contact index packed into one 64-bit
// number whose unsigned order is "lower height first, ties by index", sorted by a radix sort
// (no comparisons, so the few thousand contacts of a busy step sort in a handful of passes).
// The order is the one comparing (height, index) pairs gives: -0 and +0 count as equal heights.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::physics::detail {

// Key of a finite height and an index, ordered as (height, index).
inline uint64_t HeightKey(float height, uint32_t index) {
    // Adding +0 turns -0 into +0, so the two zeros tie as they do in a comparison.
    const float h = height + 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &h, sizeof(bits));
    // Negative numbers: all bits flipped (larger magnitude sorts first); others: sign bit set.
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return uint64_t(bits) << 32 | index;
}

// The index a key was made from.
inline uint32_t KeyIndex(uint64_t key) {
    return uint32_t(key & 0xffffffffu);
}

// Sorts keys ascending; `scratch` is reused storage.
void SortKeys(std::vector<uint64_t>* keys, std::vector<uint64_t>* scratch);

}  // namespace engine::physics::detail
