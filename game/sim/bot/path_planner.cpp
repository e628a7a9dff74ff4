#include "game/sim/bot/path_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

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
    float cellWidth = 0.0f;
    std::vector<float>* value = nullptr;  // slices x cells
    float& at(int slice, int cell) { return (*value)[size_t(slice) * cells + cell]; }
    float x(int cell) const { return x0 + cell * cellWidth; }
};

// The z of a slice of the plan: every use computes it the same way, to the last bit.
float SliceZ(float ballZ, int slice, float sliceLength) {
    return ballZ + slice * sliceLength;
}

// What a cell's centre has below it along one slice, as bits.
enum CellFloor : uint8_t {
    kHeld = 1,       // over the floor, at least the edge margin inside
    kHeldAhead = 2,  // the same halfway to the next slice
    kClear = 4,      // at least the comfort margin inside the floor
};

// The first cell whose x is at least `bound` (grid.cells if none): a guess from the spacing,
// settled by the comparison itself, as the cells' x rise with their index.
int FirstCellFrom(const Grid& grid, float bound) {
    const double guess = std::ceil((double(bound) - grid.x0) / grid.cellWidth);
    int cell = static_cast<int>(std::clamp(guess, 0.0, double(grid.cells)));
    while (cell > 0 && grid.x(cell - 1) >= bound)
        --cell;
    while (cell < grid.cells && grid.x(cell) < bound)
        ++cell;
    return cell;
}

// The first cell whose x is past `bound` (grid.cells if none).
int FirstCellPast(const Grid& grid, float bound) {
    const double guess = std::floor((double(bound) - grid.x0) / grid.cellWidth);
    int cell = static_cast<int>(std::clamp(guess, 0.0, double(grid.cells)));
    while (cell > 0 && grid.x(cell - 1) > bound)
        --cell;
    while (cell < grid.cells && grid.x(cell) <= bound)
        ++cell;
    return cell;
}

// A run of cells, first to one before end; empty when end is not past first.
struct CellRange {
    int first = 0, end = 0;
};

// Whether two floors across the track are the same, bit for bit where it matters (a NaN edge
// never matches, which only costs a fresh marking).
bool SameSpans(const std::vector<Span>& a, const std::vector<Span>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].minX != b[i].minX || a[i].maxX != b[i].maxX) return false;
    }
    return true;
}

// Sets `bit` on the cells whose x lies over one of the spans, at least margin inside it; gives
// the run from the first of them to the last.
CellRange MarkOver(const Grid& grid, const std::vector<Span>& spans, float margin, uint8_t bit,
                   std::vector<uint8_t>* cells) {
    // Through a plain pointer: a byte written through the vector could be its own storage's
    // address as far as the compiler knows, which it would then read again for every cell.
    uint8_t* floor = cells->data();
    CellRange marked{grid.cells, 0};
    const float firstX = grid.x(0), lastX = grid.x(grid.cells - 1);
    for (const Span& span : spans) {
        const float low = span.minX + margin, high = span.maxX - margin;
        // No cell's x lies inside (a NaN compares as outside too): the cell search would find
        // an empty run; a wide stage has many such spans beside the plan.
        if (!(high >= firstX && low <= lastX)) continue;
        const int from = FirstCellFrom(grid, low);
        const int to = FirstCellPast(grid, high);
        for (int cell = from; cell < to; ++cell)
            floor[cell] |= bit;
        if (from < to) marked = {std::min(marked.first, from), std::max(marked.end, to)};
    }
    return marked;
}

// For each cell of the run, the best of the next slice's totals within reach, less the cost of the
// move there: move by move, over every cell at once, taking the moves from the leftmost on for each
// cell. A blocked cell holds kBlocked, and less a move's cost it never beats a best that starts
// at kBlocked, so none needs leaving out.
void BestReachable(const float* __restrict later, int cells, CellRange run, int reach,
                   const float* moveCost, float* __restrict best) {
    std::fill(best + run.first, best + run.end, kBlocked);
    const int most = std::min(reach, cells - 1);
    for (int move = -most; move <= most; ++move) {
        const float cost = moveCost[std::abs(move)];
        const float* from = later + move;
        const int end = std::min(run.end, cells - move);
        int cell = std::max(run.first, -move);
        // Four at a time, which the compiler turns into one vector step.
        for (; cell + 4 <= end; cell += 4) {
            best[cell] = std::max(best[cell], from[cell] - cost);
            best[cell + 1] = std::max(best[cell + 1], from[cell + 1] - cost);
            best[cell + 2] = std::max(best[cell + 2], from[cell + 2] - cost);
            best[cell + 3] = std::max(best[cell + 3], from[cell + 3] - cost);
        }
        for (; cell < end; ++cell)
            best[cell] = std::max(best[cell], from[cell] - cost);
    }
}

// Keeps the floor pieces that the slices' z values (first to last, halfway ahead included)
// can fall on; the others take no part in any slice's spans. The order is kept.
void KeepFloorInReach(const std::vector<FloorRect>& floor, float ballZ, int slices,
                      float sliceLength, std::vector<FloorRect>* kept) {
    float low = std::numeric_limits<float>::infinity();
    float high = -low;
    for (int slice = 0; slice < slices; ++slice) {
        const float z = SliceZ(ballZ, slice, sliceLength);
        const float ahead = z + sliceLength * 0.5f;
        low = std::min({low, z, ahead});
        high = std::max({high, z, ahead});
    }
    kept->clear();
    for (const FloorRect& rect : floor) {
        if (rect.maxZ >= low && rect.minZ <= high) kept->push_back(rect);
    }
}

// Sorts the props into the slices they lie across (within half a slice of its z), each
// slice's in the map's order. A prop's difference to the slices' z falls as the slice index
// rises, so the slices it lies across are one run, found by halving.
void SliceProps(const std::vector<PropSpot>& props, float ballZ, int slices, float sliceLength,
                PlanBuffers* buffers) {
    const float half = sliceLength * 0.5f;
    std::vector<uint32_t>& range = buffers->propSlices;
    range.assign(props.size() * 2, 0);
    std::vector<uint32_t>& first = buffers->firstProp;
    first.assign(size_t(slices) + 1, 0);
    for (size_t i = 0; i < props.size(); ++i) {
        const float z = props[i].position.z;
        int lo = 0, hi = slices;  // the first slice whose z is no more than half short of z
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (z - SliceZ(ballZ, mid, sliceLength) <= half) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        int end = lo;
        while (end < slices && std::fabs(z - SliceZ(ballZ, end, sliceLength)) <= half)
            ++end;
        range[2 * i] = static_cast<uint32_t>(lo);
        range[2 * i + 1] = static_cast<uint32_t>(end);
        for (int slice = lo; slice < end; ++slice)
            ++first[size_t(slice) + 1];
    }
    for (int slice = 0; slice < slices; ++slice)
        first[size_t(slice) + 1] += first[slice];
    buffers->slicedProps.resize(first[slices]);
    // Filled in the map's order: `first` is moved on as each slice takes a prop, then put back.
    for (size_t i = 0; i < props.size(); ++i) {
        for (uint32_t slice = range[2 * i]; slice < range[2 * i + 1]; ++slice)
            buffers->slicedProps[first[slice]++] = &props[i];
    }
    for (int slice = slices; slice > 0; --slice)
        first[slice] = first[slice - 1];
    first[0] = 0;
}

}  // namespace

std::vector<float> PathPlanner::Plan(const TrackMap& map, float ballX, float ballZ,
                                     float ballRadius, float forwardSpeed, bool collect) const {
    PlanBuffers buffers;
    std::vector<float> path;
    Plan(map, ballX, ballZ, ballRadius, forwardSpeed, collect, &buffers, &path);
    return path;
}

void PathPlanner::Plan(const TrackMap& map, float ballX, float ballZ, float ballRadius,
                       float forwardSpeed, bool collect, PlanBuffers* buffers,
                       std::vector<float>* path) const {
    const PlanSettings& s = settings_;
    path->clear();
    if (map.floor.empty() || map.maxX <= map.minX) return;
    if (!std::isfinite(ballX) || !std::isfinite(ballZ)) return;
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
    if (!(highX > lowX)) return;
    grid.cells = static_cast<int>((highX - lowX) / s.cellWidth) + 1;
    grid.x0 = lowX;
    grid.cellWidth = s.cellWidth;
    grid.z0 = ballZ;
    grid.value = &buffers->value;
    grid.value->assign(size_t(grid.slices) * grid.cells, kBlocked);
    // The cost of a move by each number of cells up to the reach, as each step would work it out.
    std::vector<float>& moveCost = buffers->moveCost;
    moveCost.resize(size_t(std::min(reach, grid.cells)) + 1);
    for (size_t cells = 0; cells < moveCost.size(); ++cells)
        moveCost[cells] = kMoveCost * static_cast<float>(cells);
    KeepFloorInReach(map.floor, ballZ, grid.slices, s.sliceLength, &buffers->floor);
    if (collect) SliceProps(map.props, ballZ, grid.slices, s.sliceLength, buffers);

    // Backwards from the far end: the best total from each cell onwards.
    CellRange held, heldAhead;  // of the slice's cells, as marked last
    for (int slice = grid.slices - 1; slice >= 0; --slice) {
        const float z = SliceZ(ballZ, slice, s.sliceLength);
        // The floor must hold the ball all the way to the next slice, not only at it.
        buffers->spans.swap(buffers->lastSpans);
        buffers->ahead.swap(buffers->lastAhead);
        JoinedSpansAt(buffers->floor, z, &buffers->spans);
        JoinedSpansAt(buffers->floor, z + s.sliceLength * 0.5f, &buffers->ahead);
        std::span<const PropSpot* const> nearby;
        if (collect) {
            nearby = std::span<const PropSpot* const>(buffers->slicedProps)
                         .subspan(buffers->firstProp[slice],
                                  buffers->firstProp[slice + 1] - buffers->firstProp[slice]);
        }
        std::vector<uint8_t>& floor = buffers->cellFloor;
        // Along a straight stretch the slice before (further ahead) had the same floor: the
        // cells' marks would come out as they are.
        const bool floorAsBefore = slice < grid.slices - 1 &&
                                   SameSpans(buffers->spans, buffers->lastSpans) &&
                                   SameSpans(buffers->ahead, buffers->lastAhead);
        if (!floorAsBefore) {
            floor.assign(size_t(grid.cells), 0);
            held = MarkOver(grid, buffers->spans, s.edgeMargin, kHeld, &floor);
            heldAhead = MarkOver(grid, buffers->ahead, s.edgeMargin, kHeldAhead, &floor);
            MarkOver(grid, buffers->spans, s.comfortMargin, kClear, &floor);
        }
        // Only cells held both now and halfway ahead take a value, and they lie in this run.
        const CellRange run{std::max(held.first, heldAhead.first),
                            std::min(held.end, heldAhead.end)};
        std::vector<float>& reachable = buffers->reachable;
        reachable.resize(size_t(grid.cells));
        if (slice < grid.slices - 1 && run.first < run.end) {
            BestReachable(&grid.at(slice + 1, 0), grid.cells, run, reach, moveCost.data(),
                          reachable.data());
        }
        for (int cell = run.first; cell < run.end; ++cell) {
            if ((floor[cell] & (kHeld | kHeldAhead)) != (kHeld | kHeldAhead)) continue;
            const float x = grid.x(cell);
            float gain = 0.0f;
            if (!(floor[cell] & kClear)) gain -= kEdgeCost;
            for (const PropSpot* prop : nearby) {
                if (std::fabs(prop->position.x - x) < ballRadius + prop->radius * 0.6f)
                    gain += kPropValue;
            }
            const float best = slice == grid.slices - 1 ? 0.0f : reachable[cell];
            if (best > kBlocked * 0.5f) grid.at(slice, cell) = gain + best;
        }
    }

    // Forwards from the ball's cell, taking the best reachable step each time.
    int cell = std::clamp(static_cast<int>(std::lround((ballX - grid.x0) / s.cellWidth)), 0,
                          grid.cells - 1);
    path->push_back(ballX);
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
        path->push_back(grid.x(cell));
    }
}

}  // namespace game::bot
