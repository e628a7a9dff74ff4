// Uniform grid of bounding boxes; see cell_grid.h.
#include "engine/physics/internal/cell_grid.h"

#include <algorithm>

namespace engine::physics::detail {
namespace {
// Cells per entry at most: a spread-out world gets wider cells instead of a huge table.
constexpr size_t kCellsPerEntry = 8;
// Cells per reach along each axis.
constexpr float kCellsPerReach = 2.0f;
constexpr size_t kMinCells = 64;
// The reach a little more than the widest box, so a rounded (min - reach) never passes a box's
// min corner that an overlapping box must lie beyond.
constexpr float kCellGrowth = 1.001f;
constexpr float kMinCellSize = 1e-3f;
}  // namespace

// See cell_grid.h.
void CellGrid::Build(const std::vector<Entry>& entries) {
    cells_.clear();
    entries_.clear();
    if (entries.empty()) return;
    vec3 low = entries[0].fat.min;
    vec3 high = entries[0].fat.min;
    vec3 widest{0.0f};
    for (const Entry& e : entries) {
        low = glm::min(low, e.fat.min);
        high = glm::max(high, e.fat.min);
        widest = glm::max(widest, e.fat.max - e.fat.min);
    }
    origin_ = low;
    size_t total = 1;
    for (int k = 0; k < 3; ++k) {
        reach_[k] = widest[k] * kCellGrowth;
        cellSize_[k] = std::max(reach_[k] / kCellsPerReach, kMinCellSize);
    }
    const size_t maxCells = std::max(kMinCells, kCellsPerEntry * entries.size());
    for (;;) {
        total = 1;
        for (int k = 0; k < 3; ++k) {
            float span = (high[k] - low[k]) / cellSize_[k];
            dims_[k] = span < float(maxCells) ? int(span) + 1 : int(maxCells);
            total *= size_t(dims_[k]);
        }
        if (total <= maxCells) break;
        // Too many cells: widen them along the axis that has the most.
        int most = 0;
        for (int k = 1; k < 3; ++k) {
            if (dims_[k] > dims_[most]) most = k;
        }
        cellSize_[most] *= 2.0f;
    }
    for (int k = 0; k < 3; ++k)
        inverseCell_[k] = 1.0f / cellSize_[k];
    // Counting sort by cell.
    cells_.assign(total + 1, 0);
    cellOfEntry_.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const vec3& m = entries[i].fat.min;
        size_t cell = (size_t(CellOf(m.z, 2)) * size_t(dims_[1]) + size_t(CellOf(m.y, 1))) *
                          size_t(dims_[0]) +
                      size_t(CellOf(m.x, 0));
        cellOfEntry_[i] = uint32_t(cell);
        ++cells_[cell + 1];
    }
    for (size_t c = 0; c < total; ++c)
        cells_[c + 1] += cells_[c];
    entries_.resize(entries.size());
    // Fill from each cell's start, then shift the starts back.
    for (size_t i = 0; i < entries.size(); ++i)
        entries_[cells_[cellOfEntry_[i]]++] = entries[i];
    for (size_t c = total; c > 0; --c)
        cells_[c] = cells_[c - 1];
    cells_[0] = 0;
}

}  // namespace engine::physics::detail
