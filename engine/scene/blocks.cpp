#include "engine/scene/blocks.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ROLLKICK_PLAIN_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROLLKICK_PLAIN_BLOCKS 1
#endif
#endif

namespace engine::scene_detail {

// Under the address sanitizer every block is a heap allocation of its own, so it can tell a
// block used after it was given back; the pools are then not built at all.
#ifndef ROLLKICK_PLAIN_BLOCKS
namespace {

constexpr std::size_t kGrain = alignof(std::max_align_t);  // block sizes step by this
constexpr std::size_t kLargestBlock = 1024;
constexpr std::size_t kClasses = kLargestBlock / kGrain;
constexpr std::size_t kChunkBytes = 16 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// One free list per block size.
struct Pools {
    std::array<FreeBlock*, kClasses> free{};
};

// Made once and never destroyed: objects and components held by other static objects may be
// given back while the program exits, after any ordinary static would have gone. Every chunk
// stays reachable from the free lists or from the blocks in use.
Pools& ThePools() {
    static Pools* pools = new Pools();
    return *pools;
}

std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kGrain;
}

// Cuts a new chunk into blocks of the class's size and puts them on its free list.
void Refill(FreeBlock*& list, std::size_t blockSize) {
    const std::size_t count = kChunkBytes / blockSize > 8 ? kChunkBytes / blockSize : 8;
    auto* chunk = static_cast<std::byte*>(::operator new(count* blockSize));
    for (std::size_t i = count; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
        block->next = list;
        list = block;
    }
}

}  // namespace
#endif

void* TakeBlock(std::size_t size) {
#ifdef ROLLKICK_PLAIN_BLOCKS
    return ::operator new(size);
#else
    if (size > kLargestBlock) return ::operator new(size);
    const std::size_t index = ClassOf(size);
    FreeBlock*& list = ThePools().free[index];
    if (!list) Refill(list, (index + 1) * kGrain);
    FreeBlock* block = list;
    list = block->next;
    return block;
#endif
}

void GiveBackBlock(void* block, std::size_t size) noexcept {
    if (!block) return;
#ifdef ROLLKICK_PLAIN_BLOCKS
    (void)size;
    ::operator delete(block);
#else
    if (size > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& list = ThePools().free[ClassOf(size)];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = list;
    list = freed;
#endif
}

}  // namespace engine::scene_detail
