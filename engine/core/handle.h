// Generational ids: an index into a slot table plus the generation the slot had when the id was
// made. When a slot is freed its generation moves on, so every old id to it reads as gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <class Tag>
struct GenerationalId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live slot

    bool IsNull() const { return generation == 0; }
    friend bool operator==(GenerationalId, GenerationalId) = default;
};

// A slot table that hands out generational ids and reads stale ones as empty.
template <class Tag, class Value>
class SlotTable {
public:
    using Id = GenerationalId<Tag>;

    Id Insert(Value value) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& slot = slots_[index];
        slot.value = std::move(value);
        slot.live = true;
        ++live_;
        return {index, slot.generation};
    }

    Value* Find(Id id) {
        if (id.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[id.index];
        return slot.live && slot.generation == id.generation ? &slot.value : nullptr;
    }
    const Value* Find(Id id) const { return const_cast<SlotTable*>(this)->Find(id); }

    // Frees the slot; returns false for a stale id.
    bool Erase(Id id) {
        if (!Find(id)) return false;
        Slot& slot = slots_[id.index];
        slot.value = Value{};
        slot.live = false;
        slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
        free_.push_back(id.index);
        --live_;
        return true;
    }

    size_t LiveCount() const { return live_; }

private:
    struct Slot {
        Value value{};
        uint32_t generation = 1;
        bool live = false;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

}  // namespace engine
