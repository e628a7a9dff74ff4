// The contact list's index: shape-pair key -> slot in the contact list, as one flat table with
// linear probing (no node per entry, one probe run per look-up). Keys are (smaller shape index
// << 32 | larger), so the all-ones key never occurs and marks an empty cell. Nothing iterates
// the table, so its layout never decides an order.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::physics::detail {

class PairTable {
public:
    static constexpr uint32_t kMissing = UINT32_MAX;

    // The slot stored for a key, or kMissing.
    uint32_t Find(uint64_t key) const {
        if (cells_.empty()) return kMissing;
        for (size_t i = Home(key);; i = (i + 1) & mask_) {
            if (cells_[i].key == key) return cells_[i].value;
            if (cells_[i].key == kEmpty) return kMissing;
        }
    }

    // Asks the cache for the cell where a look-up of `key` starts, ahead of the look-up.
    void Prefetch(uint64_t key) const {
        if (!cells_.empty()) __builtin_prefetch(&cells_[Home(key)]);
    }

    // Stores a key's slot, replacing the one it had.
    void Set(uint64_t key, uint32_t value) {
        if (2 * (count_ + 1) > cells_.size()) Grow();
        size_t i = Home(key);
        while (cells_[i].key != kEmpty && cells_[i].key != key)
            i = (i + 1) & mask_;
        if (cells_[i].key == kEmpty) ++count_;
        cells_[i] = {key, value};
    }

    // Removes a key if present, moving later cells of its probe run back into the gap.
    void Erase(uint64_t key) {
        if (cells_.empty()) return;
        size_t i = Home(key);
        while (cells_[i].key != key) {
            if (cells_[i].key == kEmpty) return;
            i = (i + 1) & mask_;
        }
        --count_;
        for (size_t j = (i + 1) & mask_; cells_[j].key != kEmpty; j = (j + 1) & mask_) {
            // A cell may fill the gap only if the gap lies on its way from its home to it.
            size_t home = Home(cells_[j].key);
            if (((j - home) & mask_) >= ((j - i) & mask_)) {
                cells_[i] = cells_[j];
                i = j;
            }
        }
        cells_[i].key = kEmpty;
    }

    size_t size() const { return count_; }

private:
    static constexpr uint64_t kEmpty = UINT64_MAX;
    struct Cell {
        uint64_t key = kEmpty;
        uint32_t value = 0;
    };

    size_t Home(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_; }

    // Doubles the table (at least 64 cells) and puts every entry back.
    void Grow() {
        std::vector<Cell> old;
        old.swap(cells_);
        cells_.assign(old.empty() ? 64 : 2 * old.size(), Cell{});
        mask_ = cells_.size() - 1;
        count_ = 0;
        for (const Cell& cell : old) {
            if (cell.key != kEmpty) Set(cell.key, cell.value);
        }
    }

    std::vector<Cell> cells_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace engine::physics::detail
