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

bool Broadphase::IsLarge(const Aabb& fat) const {
    vec3 size = fat.max - fat.min;
    return size.x > kLargeWidth || size.y > kLargeWidth || size.z > kLargeWidth;
}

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
    p = Proxy{fat, shape, isStatic, true, IsLarge(fat)};
    (p.large ? large_ : order_).push_back(index);
    return index;
}

void Broadphase::Destroy(int proxy) {
    Proxy& p = proxies_[proxy];
    auto& list = p.large ? large_ : order_;
    list.erase(std::find(list.begin(), list.end(), proxy));
    p.alive = false;
    free_.push_back(proxy);
}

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
}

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
}

void Broadphase::FindPairs(std::vector<uint64_t>* pairs) {
    pairs->clear();
    ChooseAxis();
    SortOrder();
    const int axis = axis_;
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        const Proxy& a = proxies_[order_[i]];
        float maxA = a.fat.max[axis];
        for (size_t j = i + 1; j < count; ++j) {
            const Proxy& b = proxies_[order_[j]];
            if (b.fat.min[axis] > maxA) break;
            if (a.isStatic && b.isStatic) continue;
            if (a.fat.Overlaps(b.fat)) pairs->push_back(PairKey(a.shape, b.shape));
        }
    }
    for (size_t i = 0; i < large_.size(); ++i) {
        const Proxy& a = proxies_[large_[i]];
        for (size_t j = i + 1; j < large_.size(); ++j) {
            const Proxy& b = proxies_[large_[j]];
            if (!(a.isStatic && b.isStatic) && a.fat.Overlaps(b.fat)) {
                pairs->push_back(PairKey(a.shape, b.shape));
            }
        }
        for (int index : order_) {
            const Proxy& b = proxies_[index];
            if (!(a.isStatic && b.isStatic) && a.fat.Overlaps(b.fat)) {
                pairs->push_back(PairKey(a.shape, b.shape));
            }
        }
    }
}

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
