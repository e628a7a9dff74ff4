/*
 * Routes the replaced operator new forms through one allocator, which adds to two program-wide
 * counters before taking memory from the C heap. Deletes leave the counters alone, so they are
 * running totals, not live memory; a caller measures a stretch of work by subtracting two
 * readings.
 */
#include "bench/counted_heap.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so allocations made by other files' static constructors are counted too.
// Relaxed order suffices because no other data is published through the counters.
std::atomic<long long> g_allocations{0};
std::atomic<long long> g_bytes{0};

void* Allocate(std::size_t size, std::size_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken below for exhaustion; the byte count has
    // already recorded 0.
    if (size == 0) size = 1;
    void* memory = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        memory = std::malloc(size);
    } else {
        // For example, 100 bytes at alignment 64 become 128, while g_bytes grew by 100.
        size = (size + alignment - 1) / alignment * alignment;  // aligned_alloc wants a multiple
        memory = std::aligned_alloc(alignment, size);
    }
    if (!memory) throw std::bad_alloc();
    return memory;
}

}  // namespace

namespace bench {

long long HeapAllocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

long long HeapBytes() {
    return g_bytes.load(std::memory_order_relaxed);
}

}  // namespace bench

// The compiler cannot see that these news and deletes are pairs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    return Allocate(size, 0);
}
void* operator new[](std::size_t size) {
    return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
// Memory from malloc and aligned_alloc alike goes back through free, so the deletes can ignore
// size and alignment.
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop
