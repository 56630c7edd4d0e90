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

} // namespace trovik
