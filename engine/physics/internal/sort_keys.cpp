// Radix sort of 64-bit keys; see sort_keys.h.
#include "engine/physics/internal/sort_keys.h"

#include <algorithm>

namespace engine::physics::detail {
namespace {
constexpr int kDigitBits = 8;
constexpr int kDigits = 64 / kDigitBits;
constexpr size_t kBuckets = size_t(1) << kDigitBits;
// Below this many keys a comparison sort is as quick.
constexpr size_t kSmall = 64;
}  // namespace

// See sort_keys.h.
void SortKeys(std::vector<uint64_t>* keys, std::vector<uint64_t>* scratch) {
    const size_t n = keys->size();
    if (n < kSmall) {
        std::sort(keys->begin(), keys->end());
        return;
    }
    // One pass counts every digit; a digit all keys share needs no pass of its own (the high
    // bytes of the indices, most bytes of heights close together).
    static thread_local std::vector<uint32_t> counts;
    counts.assign(kDigits * kBuckets, 0);
    for (uint64_t key : *keys) {
        for (int d = 0; d < kDigits; ++d)
            ++counts[size_t(d) * kBuckets + ((key >> (d * kDigitBits)) & (kBuckets - 1))];
    }
    scratch->resize(n);
    std::vector<uint64_t>* from = keys;
    std::vector<uint64_t>* to = scratch;
    for (int d = 0; d < kDigits; ++d) {
        uint32_t* count = &counts[size_t(d) * kBuckets];
        const int shift = d * kDigitBits;
        if (count[((*from)[0] >> shift) & (kBuckets - 1)] == n) continue;
        // Counts become each bucket's first slot; equal digits keep their order (stable).
        uint32_t next = 0;
        for (size_t b = 0; b < kBuckets; ++b) {
            uint32_t c = count[b];
            count[b] = next;
            next += c;
        }
        for (uint64_t key : *from)
            (*to)[count[(key >> shift) & (kBuckets - 1)]++] = key;
        std::swap(from, to);
    }
    if (from != keys) keys->swap(*scratch);
}

}  // namespace engine::physics::detail
