// Memory for the elements of a library. A large stream holds millions of small elements;
// taking them from large blocks that the system can back with huge pages saves most of
// the cost of touching fresh memory one small page at a time.
#pragma once

#include <cstddef>

namespace trovik {

// Memory of `size` bytes for one element; freed memory is reused for elements of the same
// size. Safe from any thread.
void* AllocateElement(std::size_t size);
void FreeElement(void* memory, std::size_t size);

// The element lists take their blocks from the pool too: a list of millions of
// elements then costs no more than its pointers.
template <typename T> struct PoolAllocator {
    using value_type = T;

    PoolAllocator() = default;
    template <typename U> PoolAllocator(const PoolAllocator<U>&) {}

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateElement(n * sizeof(T))); }
    void deallocate(T* memory, std::size_t n) { FreeElement(memory, n * sizeof(T)); }
    template <typename U> bool operator==(const PoolAllocator<U>&) const { return true; }
};

} // namespace trovik
