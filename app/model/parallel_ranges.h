// Work over many items split into consecutive ranges that run side by side, each on a
// thread of its own (the first on the calling thread), for reading and copying large layouts.
#pragma once

#include <cstddef>
#include <functional>

// How many ranges `count` items get: one per `minimum` items at least, at most `threads`
// (none given: the machine's hardware threads), and one for a small or empty job.
std::size_t RangeCount(std::size_t count, std::size_t minimum, std::size_t threads = 0);

// Where range `range` of `ranges` consecutive, nearly equal ranges of [0, count) begins.
inline std::size_t RangeBegin(std::size_t count, std::size_t ranges, std::size_t range) {
    return count * range / ranges;
}

// Calls work(range, begin, end) for each of those ranges and returns when all are done; an
// exception of any range is thrown here.
void RunInRanges(
    std::size_t count, std::size_t ranges,
    const std::function<void(std::size_t range, std::size_t begin, std::size_t end)>& work);
