// A uniform grid over bounding boxes, rebuilt for each broadphase search: every box sits in the
// one cell holding its min corner, and no box is wider than the reach on each axis, so any box
// that overlaps a given one has its min corner in the cells between (min - reach) and max. Cells
// are half the reach wide, so that search covers less room around the box than whole-reach cells
// would (2.5 reaches a side instead of 3, for a box as wide as the reach). Cells along x are
// neighbours in memory, so one row of a search is one run of entries. Coordinates far outside are
// clamped to the edge cells, which keeps the answer exact and only slows that corner down. Relies
// on shape.h for Aabb.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/internal/shape.h"

namespace engine::physics::detail {

class CellGrid {
public:
    struct Entry {
        Aabb fat;
        uint32_t shape = 0;
        int proxy = 0;
        int position = 0;  // the owner's slot in its sweep order
        bool isStatic = false;
        bool moved = false;
    };

    // Replaces the contents with `entries` (their order is not kept).
    void Build(const std::vector<Entry>& entries);

    // Calls fn(entry) for every entry whose box may overlap `box` (a superset; the caller tests).
    template <typename Fn>
    void ForEachNear(const Aabb& box, Fn&& fn) const {
        if (cells_.empty()) return;
        int lo[3];
        int hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = CellOf(box.min[k] - reach_[k], k);
            hi[k] = CellOf(box.max[k], k);
        }
        for (int z = lo[2]; z <= hi[2]; ++z) {
            for (int y = lo[1]; y <= hi[1]; ++y) {
                const size_t row = (size_t(z) * size_t(dims_[1]) + size_t(y)) * size_t(dims_[0]);
                const uint32_t begin = cells_[row + size_t(lo[0])];
                const uint32_t end = cells_[row + size_t(hi[0]) + 1];
                for (uint32_t i = begin; i < end; ++i)
                    fn(entries_[i]);
            }
        }
    }

private:
    // Cell coordinate along axis k, clamped to the grid.
    int CellOf(float x, int k) const {
        float t = (x - origin_[k]) * inverseCell_[k];
        if (!(t > 0.0f)) return 0;
        if (t >= float(dims_[k] - 1)) return dims_[k] - 1;
        return int(t);
    }

    vec3 origin_{0.0f};
    vec3 reach_{1.0f};  // a little more than the widest box
    vec3 cellSize_{1.0f};
    vec3 inverseCell_{1.0f};
    int dims_[3] = {0, 0, 0};
    std::vector<uint32_t> cells_;  // first entry of each cell (x fastest), plus one end mark
    std::vector<uint32_t> cellOfEntry_;
    std::vector<Entry> entries_;  // grouped by cell
};

}  // namespace engine::physics::detail
