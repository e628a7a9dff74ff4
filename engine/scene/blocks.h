// Storage for scene objects and components: blocks of a few sizes kept on free lists and handed
// out again, so building and removing copies of templates (and the scene's churn in play) reuses
// memory instead of asking the heap each time. Blocks come from chunks that are never given back
// while the program runs; a size above the largest block goes straight to the heap. Used from
// the thread that runs the scene only. Under AddressSanitizer every block is its own heap
// allocation, so a use after free is still caught.
#pragma once

#include <cstddef>
#include <new>

namespace engine::scene_detail {

// At least `size` bytes, aligned for any ordinary type.
void* TakeBlock(std::size_t size);
// Gives back a block taken with the same size.
void GiveBackBlock(void* block, std::size_t size) noexcept;

// A standard allocator over the blocks, for the scene's small per-object lists.
template <class T>
struct BlockAllocator {
    using value_type = T;
    static_assert(alignof(T) <= alignof(std::max_align_t), "blocks have ordinary alignment");

    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(TakeBlock(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept {
        GiveBackBlock(block, count * sizeof(T));
    }
    template <class U>
    friend bool operator==(const BlockAllocator&, const BlockAllocator<U>&) noexcept {
        return true;
    }
};

}  // namespace engine::scene_detail
