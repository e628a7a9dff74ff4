// Broadphase: sweep and prune over fattened bounding boxes. Proxies are kept sorted along the
// axis where they spread most (insertion sort, cheap because the order changes little between
// steps). Only proxies whose fat box changed since the last pass can form new pairs, so each
// pass looks around those alone; pairs of unchanged boxes are kept by the contact list. Proxies
// much wider than the rest (floors, long walls) are tested against everyone separately so they
// do not spoil the sweep. Relies on shape.h for Aabb.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/internal/shape.h"

namespace engine::physics::detail {

class Broadphase {
public:
    // `isStatic` proxies never pair with each other.
    int Create(const Aabb& fat, uint32_t shape, bool isStatic);
    void Destroy(int proxy);
    void Update(int proxy, const Aabb& fat, bool isStatic);
    const Aabb& FatAabb(int proxy) const { return proxies_[proxy].fat; }
    // Overlapping pairs with at least one proxy created or moved since the last call, as
    // (smaller shape index << 32 | larger), in a fixed order.
    void FindNewPairs(std::vector<uint64_t>* pairs);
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
        int position = -1;  // slot in order_ after the last sort
    };
    // A small proxy as the sweep reads it: a copy in sweep order, so a scan walks memory in
    // sequence instead of jumping between proxies.
    struct SweepEntry {
        Aabb fat;
        uint32_t shape = 0;
        int proxy = 0;
        bool isStatic = false;
        bool moved = false;
    };
    void MarkMoved(int proxy);
    void PairsOfMovedSmall(int proxy, std::vector<uint64_t>* pairs) const;
    void PairsOfMovedLarge(int proxy, std::vector<uint64_t>* pairs) const;
    // Inlined: it runs once for every neighbour a sweep looks at.
    template <typename A, typename B>
    [[gnu::always_inline]] inline void Emit(const A& a, const B& b, int indexA, int indexB,
                                            std::vector<uint64_t>* pairs) const;
    bool IsLarge(const Aabb& fat) const;
    void ChooseAxis();
    void SortOrder();

    std::vector<Proxy> proxies_;
    std::vector<int> free_;
    std::vector<int> order_;         // small proxies, sorted by fat.min[axis_]
    std::vector<SweepEntry> sweep_;  // order_ as entries, refreshed by each sort
    std::vector<int> large_;
    std::vector<int> moved_;
    float maxSmallWidth_ = 0.0f;  // widest small proxy along axis_, bounds the backward scan
    int axis_ = 0;
};

}  // namespace engine::physics::detail
