/*
 * Replaces the global new and delete so every heap byte this process takes is counted. Each block
 * carries its size in a header that Release reads back. A running total and a high-water mark are
 * shared atomics. HeapWatch resets the shared mark when it is built, so only one watch at a time
 * gives a meaningful Peak.
 */
#include "HeapCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::int64_t> g_heapNow{0};
std::atomic<std::int64_t> g_heapPeak{0};

void* Allocate(std::size_t size) {
    // A size header in front of each block: 16 bytes keeps the block aligned as malloc's.
    auto* block = static_cast<std::max_align_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (block == nullptr) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    // The atomic += returns the new total.
    const std::int64_t now = g_heapNow += static_cast<std::int64_t>(size);
    std::int64_t peak = g_heapPeak.load(std::memory_order_relaxed);
    // On failure, compare_exchange_weak reloads `peak`, so the loop ends once the mark is at least
    // `now`.
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {}
    // Returns the block just past the header.
    return block + 1;
}

void Release(void* pointer) noexcept {
    if (pointer == nullptr) return;
    auto* block = static_cast<std::max_align_t*>(pointer) - 1;
    g_heapNow -= static_cast<std::int64_t>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }

std::int64_t HeapNow() { return g_heapNow.load(); }

// Setting the mark to the current total makes Peak start at zero.
HeapWatch::HeapWatch() : m_before(g_heapNow.load()) { g_heapPeak = m_before; }

std::int64_t HeapWatch::Peak() const { return g_heapPeak.load() - m_before; }
