/*
 * Chooses how many ranges a job is worth and runs them side by side. The calling thread starts a
 * thread for each further range, works range 0 itself and waits for the rest. A failure is kept
 * until all ranges have ended and is then thrown to the caller.
 */
#include "app/model/parallel_ranges.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

std::size_t RangeCount(std::size_t count, std::size_t minimum, std::size_t threads) {
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    // With a minimum of 4, 10 items give 10 / 4 = 2 ranges, and 3 items give 0, raised to 1.
    return std::clamp<std::size_t>(count / std::max<std::size_t>(minimum, 1), 1, threads);
}

void RunInRanges(std::size_t count, std::size_t ranges,
                 const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
    ranges = std::max<std::size_t>(ranges, 1);
    // One slot per range, so the threads can store their failures without a lock.
    std::vector<std::exception_ptr> failures(ranges);
    auto run = [&](std::size_t range) {
        try {
            work(range, RangeBegin(count, ranges, range), RangeBegin(count, ranges, range + 1));
        } catch (...) {
            failures[range] = std::current_exception();
        }
    };
    {
        // The jthreads join when this block ends, so the failures are complete before they are
        // read below.
        std::vector<std::jthread> threads;
        threads.reserve(ranges - 1);
        for (std::size_t range = 1; range < ranges; ++range) {
            try {
                threads.emplace_back(run, range);
            } catch (const std::system_error&) { // no thread to be had: this one does it
                run(range);
            }
        }
        run(0);
    }
    // The failure of the lowest range is thrown; later ones are dropped.
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
