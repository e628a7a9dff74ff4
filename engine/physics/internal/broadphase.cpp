// Broadphase: grid search, sweep order; see broadphase.h.
#include "engine/physics/internal/broadphase.h"

#include <algorithm>

namespace engine::physics::detail {
namespace {
constexpr float kLargeWidth = 12.0f;
// Small proxies wider than this many times the mean on an axis stay out of the grid, so one long
// box does not make every cell wide.
constexpr float kWideFactor = 4.0f;
// A search where at most this many proxies moved tests them against every proxy: building the
// grid would cost more than it saves (a rolling ball among a level's boxes).
constexpr size_t kDirectMovers = 4;

uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}
}  // namespace

// Whether a proxy is too wide for the sweep and is tested against all.
bool Broadphase::IsLarge(const Aabb& fat) const {
    vec3 size = fat.max - fat.min;
    return size.x > kLargeWidth || size.y > kLargeWidth || size.z > kLargeWidth;
}

// Queues a proxy for the next pair search (once).
void Broadphase::MarkMoved(int proxy) {
    changedSinceSearch_ = true;
    if (!proxies_[proxy].moved) {
        proxies_[proxy].moved = true;
        moved_.push_back(proxy);
    }
}

// Adds a proxy; it looks for pairs at the next search.
int Broadphase::Create(const Aabb& fat, uint32_t shape, bool isStatic) {
    int index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = int(proxies_.size());
        proxies_.emplace_back();
        changed_.push_back(0);
    }
    Proxy& p = proxies_[index];
    p = Proxy{fat, shape, isStatic, true, IsLarge(fat), false, -1};
    (p.large ? large_ : order_).push_back(index);
    MarkMoved(index);
    return index;
}

// Removes a proxy; its slot is reused.
void Broadphase::Destroy(int proxy) {
    Proxy& p = proxies_[proxy];
    auto& list = p.large ? large_ : order_;
    list.erase(std::find(list.begin(), list.end(), proxy));
    if (p.moved) moved_.erase(std::find(moved_.begin(), moved_.end(), proxy));
    p.alive = false;
    p.moved = false;
    free_.push_back(proxy);
    // The proxies after it in the sweep order moved up one place.
    changedSinceSearch_ = true;
}

// New fat box for a proxy; it looks for pairs at the next search.
void Broadphase::Update(int proxy, const Aabb& fat, bool isStatic) {
    Proxy& p = proxies_[proxy];
    bool large = IsLarge(fat);
    if (large != p.large) {
        auto& from = p.large ? large_ : order_;
        from.erase(std::find(from.begin(), from.end(), proxy));
        (large ? large_ : order_).push_back(proxy);
        p.large = large;
    }
    p.fat = fat;
    p.isStatic = isStatic;
    MarkMoved(proxy);
}

// Sweeps along the axis where the proxies spread most.
void Broadphase::ChooseAxis() {
    if (order_.size() < 2) return;
    vec3 sum{0.0f};
    vec3 sum2{0.0f};
    for (int index : order_) {
        vec3 c = (proxies_[index].fat.min + proxies_[index].fat.max) * 0.5f;
        sum += c;
        sum2 += c * c;
    }
    float n = float(order_.size());
    vec3 variance = sum2 / n - (sum / n) * (sum / n);
    int best = axis_;
    for (int k = 0; k < 3; ++k) {
        // Switch only for a clear gain: re-sorting from scratch costs more than a sweep.
        if (variance[k] > 1.5f * variance[best]) best = k;
    }
    if (best != axis_) {
        axis_ = best;
        std::stable_sort(order_.begin(), order_.end(), [this](int a, int b) {
            return proxies_[a].fat.min[axis_] < proxies_[b].fat.min[axis_];
        });
    }
}

// Restores the sweep order and each proxy's place in it.
void Broadphase::SortOrder() {
    // Insertion sort: near linear for the small moves of one step.
    for (size_t i = 1; i < order_.size(); ++i) {
        int item = order_[i];
        float key = proxies_[item].fat.min[axis_];
        size_t j = i;
        while (j > 0 && proxies_[order_[j - 1]].fat.min[axis_] > key) {
            order_[j] = order_[j - 1];
            --j;
        }
        order_[j] = item;
    }
    for (size_t i = 0; i < order_.size(); ++i)
        proxies_[order_[i]].position = int(i);
    for (size_t i = 0; i < large_.size(); ++i)
        proxies_[large_[i]].position = int(i);
}

// Puts the small proxies in the grid, except the few far wider than the typical one.
void Broadphase::BuildGrid() {
    vec3 mean{0.0f};
    for (int index : order_)
        mean += proxies_[index].fat.max - proxies_[index].fat.min;
    if (!order_.empty()) mean = mean * (1.0f / float(order_.size()));
    const vec3 limit = mean * kWideFactor;
    wide_ = large_;
    gridInput_.clear();
    for (int index : order_) {
        const Proxy& p = proxies_[index];
        vec3 size = p.fat.max - p.fat.min;
        if (size.x > limit.x || size.y > limit.y || size.z > limit.z) {
            wide_.push_back(index);
        } else {
            gridInput_.push_back({p.fat, p.shape, index, p.position, p.isStatic, p.moved});
        }
    }
    grid_.Build(gridInput_);
}

// Keeps the pair if the boxes overlap and it is not static-static, with its rank in the fixed
// order.
template <typename B>
inline void Broadphase::Consider(const Proxy& a, int indexA, const B& b, int indexB,
                                 uint32_t rankB) {
    if (indexB == indexA) return;
    if (a.isStatic && b.isStatic) return;
    // Two moved proxies find each other twice: keep the find of the lower index.
    if (b.moved && indexB < indexA) return;
    if (!a.fat.Overlaps(b.fat)) return;
    // Known pairs are dropped later, in one pass that can fetch table cells ahead.
    found_.push_back({uint64_t(uint32_t(indexA)) << 32 | rankB, PairKey(a.shape, b.shape)});
}

// Drops the found pairs that are already keys of `known`, keeping the others in order.
void Broadphase::DropKnown(const PairTable& known) {
    // Most overlapping pairs are known contacts, and each look-up would wait on a cache miss:
    // ask for the cells a few look-ups ahead.
    constexpr size_t kAhead = 8;
    const size_t n = found_.size();
    for (size_t i = 0; i < std::min(n, kAhead); ++i)
        known.Prefetch(found_[i].key);
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) known.Prefetch(found_[i + kAhead].key);
        if (known.Find(found_[i].key) == PairTable::kMissing) found_[kept++] = found_[i];
    }
    found_.resize(kept);
}

// Ranks of the neighbours of one moved proxy in the order a sweep would find them in.
struct Broadphase::SweepRanks {
    uint32_t n;
    uint32_t at;
    bool large;
    uint32_t Small(int position) const {
        uint32_t p = uint32_t(position);
        if (large) return p;
        return p < at ? at - p : n + p;
    }
    uint32_t Large(int position) const { return (large ? n : 2 * n) + uint32_t(position); }
    uint32_t Of(const Proxy& b) const { return b.large ? Large(b.position) : Small(b.position); }
};

// The ranks seen from one proxy.
Broadphase::SweepRanks Broadphase::RanksFrom(const Proxy& a) const {
    return {uint32_t(order_.size()), uint32_t(a.position), a.large};
}

// New pairs of one moved proxy, from the grid and the wide list.
void Broadphase::PairsOf(int index) {
    const Proxy& a = proxies_[index];
    const SweepRanks ranks = RanksFrom(a);
    grid_.ForEachNear(a.fat, [&](const CellGrid::Entry& b) {
        Consider(a, index, b, b.proxy, ranks.Small(b.position));
    });
    for (int j : wide_) {
        const Proxy& b = proxies_[j];
        Consider(a, index, b, j, ranks.Of(b));
    }
}

// New pairs of one moved proxy, testing every proxy: the same pairs as PairsOf.
void Broadphase::PairsOfAll(int index) {
    const Proxy& a = proxies_[index];
    const SweepRanks ranks = RanksFrom(a);
    for (size_t j = 0; j < proxies_.size(); ++j) {
        const Proxy& b = proxies_[j];
        if (b.alive) Consider(a, index, b, int(j), ranks.Of(b));
    }
}

// See broadphase.h.
void Broadphase::FindNewPairs(const PairTable& known, std::vector<uint64_t>* pairs) {
    pairs->clear();
    for (int index : lastMoved_)
        changed_[size_t(index)] = 0;
    lastMoved_ = moved_;
    for (int index : moved_)
        changed_[size_t(index)] = 1;
    // Unchanged boxes keep the axis (choosing again from the same spread picks the same one)
    // and the order, already sorted along it.
    if (changedSinceSearch_) {
        ChooseAxis();
        SortOrder();
        changedSinceSearch_ = false;
    }
    found_.clear();
    // The grid and the wide list serve this search only, so a search without movers needs
    // neither, and one with a few movers is quicker without them.
    if (moved_.size() <= kDirectMovers) {
        for (int index : moved_)
            PairsOfAll(index);
    } else {
        BuildGrid();
        for (int index : moved_)
            PairsOf(index);
    }
    DropKnown(known);
    std::sort(found_.begin(), found_.end(),
              [](const Found& x, const Found& y) { return x.rank < y.rank; });
    for (const Found& f : found_)
        pairs->push_back(f.key);
    for (int index : moved_)
        proxies_[index].moved = false;
    moved_.clear();
}

// See broadphase.h.
void Broadphase::Query(const Aabb& box, std::vector<uint32_t>* shapes) const {
    shapes->clear();
    for (int index : order_) {
        if (proxies_[index].fat.Overlaps(box)) shapes->push_back(proxies_[index].shape);
    }
    for (int index : large_) {
        if (proxies_[index].fat.Overlaps(box)) shapes->push_back(proxies_[index].shape);
    }
}

}  // namespace engine::physics::detail
