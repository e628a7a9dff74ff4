#include "game/sim/bot/path_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::bot {

namespace {

constexpr float kBlocked = -1e9f;
constexpr float kPropValue = 10.0f;
constexpr float kMoveCost = 0.05f;  // per cell of sideways move
constexpr float kEdgeCost = 0.5f;
// Most cells across the plan: the ball never gets further sideways within a horizon, however
// wide a stage's floor is.
constexpr int kMostCells = 2048;

struct Grid {
    int slices = 0;
    int cells = 0;
    float x0 = 0.0f;
    float z0 = 0.0f;
    std::vector<float> value;  // slices x cells
    float& at(int slice, int cell) { return value[size_t(slice) * cells + cell]; }
};

bool Over(const std::vector<Span>& spans, float x, float margin) {
    for (const Span& span : spans) {
        if (x >= span.minX + margin && x <= span.maxX - margin) return true;
    }
    return false;
}

}  // namespace

std::vector<float> PathPlanner::Plan(const TrackMap& map, float ballX, float ballZ,
                                     float ballRadius, float forwardSpeed, bool collect) const {
    const PlanSettings& s = settings_;
    if (map.floor.empty() || map.maxX <= map.minX) return {};
    if (!std::isfinite(ballX) || !std::isfinite(ballZ)) return {};
    const float speed = std::max(forwardSpeed, 0.5f);
    const int reach = std::max(
        1, static_cast<int>(std::ceil(s.lateralSpeed * s.sliceLength / speed / s.cellWidth)));
    Grid grid;
    grid.slices = static_cast<int>(s.horizon / s.sliceLength) + 1;
    // Only the floor the ball can get to within the horizon, by steering or by being stranded
    // at most the whole width, matters: a far wider stage costs no more.
    const float sideways =
        std::min(static_cast<float>(reach) * grid.slices, kMostCells * 0.5f) * s.cellWidth +
        s.comfortMargin;
    const float lowX = std::max(map.minX, ballX - sideways);
    const float highX = std::min(map.maxX, ballX + sideways);
    if (!(highX > lowX)) return {};
    grid.cells = static_cast<int>((highX - lowX) / s.cellWidth) + 1;
    grid.x0 = lowX;
    grid.z0 = ballZ;
    grid.value.assign(size_t(grid.slices) * grid.cells, kBlocked);
    auto cellX = [&](int cell) { return grid.x0 + cell * s.cellWidth; };

    // Backwards from the far end: the best total from each cell onwards.
    for (int slice = grid.slices - 1; slice >= 0; --slice) {
        const float z = ballZ + slice * s.sliceLength;
        // The floor must hold the ball all the way to the next slice, not only at it.
        std::vector<Span> spans = map.SpansAt(z);
        const std::vector<Span> ahead = map.SpansAt(z + s.sliceLength * 0.5f);
        std::vector<const PropSpot*> nearby;
        if (collect) {
            for (const PropSpot& prop : map.props) {
                if (std::fabs(prop.position.z - z) <= s.sliceLength * 0.5f) nearby.push_back(&prop);
            }
        }
        for (int cell = 0; cell < grid.cells; ++cell) {
            const float x = cellX(cell);
            if (!Over(spans, x, s.edgeMargin) || !Over(ahead, x, s.edgeMargin)) continue;
            float gain = 0.0f;
            if (!Over(spans, x, s.comfortMargin)) gain -= kEdgeCost;
            for (const PropSpot* prop : nearby) {
                if (std::fabs(prop->position.x - x) < ballRadius + prop->radius * 0.6f)
                    gain += kPropValue;
            }
            float best = slice == grid.slices - 1 ? 0.0f : kBlocked;
            if (slice < grid.slices - 1) {
                for (int next = std::max(0, cell - reach);
                     next <= std::min(grid.cells - 1, cell + reach); ++next) {
                    const float later = grid.at(slice + 1, next);
                    if (later <= kBlocked * 0.5f) continue;
                    best = std::max(best, later - kMoveCost * std::abs(next - cell));
                }
            }
            if (best > kBlocked * 0.5f) grid.at(slice, cell) = gain + best;
        }
    }

    // Forwards from the ball's cell, taking the best reachable step each time.
    std::vector<float> path;
    int cell = std::clamp(static_cast<int>(std::lround((ballX - grid.x0) / s.cellWidth)), 0,
                          grid.cells - 1);
    path.push_back(ballX);
    for (int slice = 1; slice < grid.slices; ++slice) {
        int bestCell = -1;
        float best = kBlocked;
        // From an unsafe spot any cell may be the way out; otherwise only reachable ones.
        const bool stranded = grid.at(slice - 1, cell) <= kBlocked * 0.5f;
        const int lo = stranded ? 0 : std::max(0, cell - reach);
        const int hi = stranded ? grid.cells - 1 : std::min(grid.cells - 1, cell + reach);
        for (int next = lo; next <= hi; ++next) {
            const float value = grid.at(slice, next) - kMoveCost * std::abs(next - cell);
            if (value > best) {
                best = value;
                bestCell = next;
            }
        }
        if (bestCell < 0) break;
        cell = bestCell;
        path.push_back(cellX(cell));
    }
    return path;
}

}  // namespace game::bot
