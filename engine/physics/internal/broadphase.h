// Broadphase over fattened bounding boxes. Only proxies whose fat box changed since the last pass
// can form new pairs, so each pass looks around those alone; pairs of unchanged boxes are kept by
// the contact list. Neighbours are found in a uniform grid of the small proxies; proxies much
// wider than the rest (floors, long walls) are tested against everyone separately so they do not
// spoil the grid. The order of the pairs comes from a sweep order: small proxies sorted along
// the axis where they spread most (insertion sort, cheap because the order changes little
// between steps). Relies on shape.h for Aabb, cell_grid.h and pair_table.h.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/internal/cell_grid.h"
#include "engine/physics/internal/pair_table.h"
#include "engine/physics/internal/shape.h"

namespace engine::physics::detail {

class Broadphase {
public:
    // `isStatic` proxies never pair with each other.
    int Create(const Aabb& fat, uint32_t shape, bool isStatic);
    void Destroy(int proxy);
    void Update(int proxy, const Aabb& fat, bool isStatic);
    const Aabb& FatAabb(int proxy) const { return proxies_[proxy].fat; }
    // Whether a proxy was created or moved between the last two searches, so that its pairs
    // may have parted (a pair of unchanged boxes that overlapped still does).
    bool ChangedAtLastSearch(int proxy) const { return changed_[size_t(proxy)] != 0; }
    // Overlapping pairs with at least one proxy created or moved since the last call that are
    // not keys of `known`, as (smaller shape index << 32 | larger), in a fixed order: by the
    // moved proxy's index (the lower one when both moved); for a small one, its sweep
    // neighbours from the nearest backwards, then onwards, then the large proxies; for a large
    // one, the small proxies in sweep order, then the large ones.
    void FindNewPairs(const PairTable& known, std::vector<uint64_t>* pairs);
    // Shapes whose fat box overlaps `box`, in a fixed order.
    void Query(const Aabb& box, std::vector<uint32_t>* shapes) const;

private:
    struct Proxy {
        Aabb fat;
        uint32_t shape = 0;
        bool isStatic = false;
        bool alive = false;
        bool large = false;
        bool moved = false;
        int position = -1;  // slot in order_ (small) or large_ (large) at the last search
    };
    // A new pair and where it goes in the fixed order.
    struct Found {
        uint64_t rank = 0;
        uint64_t key = 0;
    };
    struct SweepRanks;
    void MarkMoved(int proxy);
    SweepRanks RanksFrom(const Proxy& a) const;
    void PairsOf(int proxy);
    void PairsOfAll(int proxy);
    // Inlined: it runs once for every neighbour a search looks at.
    template <typename B>
    [[gnu::always_inline]] inline void Consider(const Proxy& a, int indexA, const B& b, int indexB,
                                                uint32_t rankB);
    void DropKnown(const PairTable& known);
    bool IsLarge(const Aabb& fat) const;
    void ChooseAxis();
    void SortOrder();
    void BuildGrid();

    std::vector<Proxy> proxies_;
    std::vector<int> free_;
    std::vector<int> order_;  // small proxies, sorted by fat.min[axis_]
    std::vector<int> large_;
    std::vector<int> wide_;  // large proxies and small ones kept out of the grid
    std::vector<int> moved_;
    std::vector<uint8_t> changed_;  // by proxy: moved at the last search
    std::vector<int> lastMoved_;    // the proxies changed_ marks
    CellGrid grid_;
    std::vector<CellGrid::Entry> gridInput_;
    std::vector<Found> found_;
    int axis_ = 0;
    // Whether a proxy was created, destroyed or given a new box since the last search: with none,
    // the sweep axis and order still hold as that search left them.
    bool changedSinceSearch_ = false;
};

}  // namespace engine::physics::detail
