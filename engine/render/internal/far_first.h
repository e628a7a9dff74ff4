// Orders what is drawn with blending far first; equal distances keep the order they were
// gathered in, so a frame draws the same way every time. Sorted in place by distance and then
// that order, which gives a stable sort's result without the working buffer it allocates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine::render::detail {

// T has a float `depth` (along the view) and a uint32_t `order` (its place when gathered).
template <class T>
void SortFarFirst(std::vector<T>& items) {
    std::sort(items.begin(), items.end(), [](const T& a, const T& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
}

}  // namespace engine::render::detail
