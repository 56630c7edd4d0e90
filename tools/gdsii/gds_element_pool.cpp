#include "tools/gdsii/gds_element_pool.h"

#include <sys/mman.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>

namespace trovik {
namespace {

// Under the address checker every element is allocated on its own, so that it sees them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool POOLED = false;
#elif defined(__has_feature)
constexpr bool POOLED = !__has_feature(address_sanitizer);
#else
constexpr bool POOLED = true;
#endif

constexpr std::size_t GRAIN = 8;
constexpr std::size_t LARGEST = 512;       // larger sizes come from the heap
constexpr std::size_t BLOCK = 4 << 20;     // two huge pages
constexpr std::size_t HUGE_PAGE = 2 << 20; // the alignment that lets them be used

struct FreeSlot {
    FreeSlot* next;
};

// Blocks are never given back: they hold the elements of libraries, and freed slots
// serve the next library.
class Pool {
public:
    void* Allocate(std::size_t size) {
        const std::lock_guard lock(mutex_);
        FreeSlot*& free = free_[size / GRAIN];
        if (free) {
            FreeSlot* slot = free;
            free = slot->next;
            return slot;
        }
        if (BLOCK - used_ < size) {
            block_ = static_cast<char*>(std::aligned_alloc(HUGE_PAGE, BLOCK));
            if (!block_)
                throw std::bad_alloc();
            madvise(block_, BLOCK, MADV_HUGEPAGE);
            used_ = 0;
        }
        void* memory = block_ + used_;
        used_ += size;
        return memory;
    }
    void Free(void* memory, std::size_t size) {
        const std::lock_guard lock(mutex_);
        FreeSlot*& free = free_[size / GRAIN];
        free = new (memory) FreeSlot{free};
    }

private:
    std::mutex mutex_;
    std::array<FreeSlot*, LARGEST / GRAIN + 1> free_{};
    char* block_ = nullptr;
    std::size_t used_ = BLOCK;
};

Pool& ThePool() {
    static Pool* pool = new Pool; // outlives every library, also at exit
    return *pool;
}

std::size_t Rounded(std::size_t size) {
    return (size + GRAIN - 1) / GRAIN * GRAIN;
}

} // namespace

void* AllocateElement(std::size_t size) {
    if (!POOLED || Rounded(size) > LARGEST)
        return ::operator new(size);
    return ThePool().Allocate(Rounded(size));
}

void FreeElement(void* memory, std::size_t size) {
    if (!POOLED || Rounded(size) > LARGEST) {
        ::operator delete(memory);
        return;
    }
    ThePool().Free(memory, Rounded(size));
}

} // namespace trovik
