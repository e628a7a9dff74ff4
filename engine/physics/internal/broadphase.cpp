// Sweep and prune broadphase; see broadphase.h.
#include "engine/physics/internal/broadphase.h"

#include <algorithm>

namespace engine::physics::detail {
namespace {
constexpr float kLargeWidth = 12.0f;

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
    maxSmallWidth_ = 0.0f;
    sweep_.resize(order_.size());
    for (size_t i = 0; i < order_.size(); ++i) {
        Proxy& p = proxies_[order_[i]];
        p.position = int(i);
        maxSmallWidth_ = std::max(maxSmallWidth_, p.fat.max[axis_] - p.fat.min[axis_]);
        sweep_[i] = {p.fat, p.shape, order_[i], p.isStatic, p.moved};
    }
}

// Records the pair if the boxes overlap and it is not static-static.
template <typename A, typename B>
inline void Broadphase::Emit(const A& a, const B& b, int indexA, int indexB,
                             std::vector<uint64_t>* pairs) const {
    if (a.isStatic && b.isStatic) return;
    // Two moved proxies find each other twice: keep the find of the lower index.
    if (b.moved && indexB < indexA) return;
    if (a.fat.Overlaps(b.fat)) pairs->push_back(PairKey(a.shape, b.shape));
}

// Pairs of a moved small proxy: its sweep neighbours and the large proxies.
void Broadphase::PairsOfMovedSmall(int index, std::vector<uint64_t>* pairs) const {
    const Proxy& a = proxies_[index];
    const int axis = axis_;
    const float minA = a.fat.min[axis];
    const float maxA = a.fat.max[axis];
    for (int j = a.position - 1; j >= 0; --j) {
        const SweepEntry& b = sweep_[j];
        if (b.fat.min[axis] < minA - maxSmallWidth_) break;
        Emit(a, b, index, b.proxy, pairs);
    }
    for (size_t j = size_t(a.position) + 1; j < sweep_.size(); ++j) {
        const SweepEntry& b = sweep_[j];
        if (b.fat.min[axis] > maxA) break;
        Emit(a, b, index, b.proxy, pairs);
    }
    for (int j : large_)
        Emit(a, proxies_[j], index, j, pairs);
}

// Pairs of a moved large proxy: tested against every proxy.
void Broadphase::PairsOfMovedLarge(int index, std::vector<uint64_t>* pairs) const {
    const Proxy& a = proxies_[index];
    for (const SweepEntry& b : sweep_)
        Emit(a, b, index, b.proxy, pairs);
    for (int j : large_) {
        if (j != index) Emit(a, proxies_[j], index, j, pairs);
    }
}

// See broadphase.h.
void Broadphase::FindNewPairs(std::vector<uint64_t>* pairs) {
    pairs->clear();
    ChooseAxis();
    SortOrder();
    // A fixed order whatever the order of moves: by proxy index.
    std::sort(moved_.begin(), moved_.end());
    for (int index : moved_) {
        if (proxies_[index].large) {
            PairsOfMovedLarge(index, pairs);
        } else {
            PairsOfMovedSmall(index, pairs);
        }
    }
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
