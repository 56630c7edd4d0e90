// Runs work over the indices 0..count-1 split into contiguous ranges, one per hardware
// thread, and returns when every range is done.
#pragma once

#include <cstddef>
#include <functional>

// Calls work(begin, end) for ranges that together cover [0, count) exactly once. Ranges
// run on up to std::thread::hardware_concurrency() threads, the calling thread among
// them; with fewer than 2 * minPerThread indices everything runs on the calling thread.
// The work must touch only what its own range owns. An exception thrown by the work is
// passed on to the caller (the first one, after every thread has stopped).
void ForEachIndexRange(std::size_t count, std::size_t minPerThread,
                       const std::function<void(std::size_t begin, std::size_t end)>& work);
