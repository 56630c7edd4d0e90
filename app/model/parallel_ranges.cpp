#include "app/model/parallel_ranges.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

void ForEachIndexRange(std::size_t count, std::size_t minPerThread,
                       const std::function<void(std::size_t begin, std::size_t end)>& work) {
    const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    const std::size_t ranges =
        std::min(cores, std::max<std::size_t>(1, count / std::max<std::size_t>(1, minPerThread)));
    if (ranges == 1) {
        work(0, count);
        return;
    }
    std::exception_ptr failure;
    std::mutex failureLock;
    auto run = [&](std::size_t begin, std::size_t end) {
        try {
            work(begin, end);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    const std::size_t step = count / ranges, longer = count % ranges;
    auto rangeStart = [&](std::size_t k) { return k * step + std::min(k, longer); };
    std::vector<std::thread> threads;
    threads.reserve(ranges - 1);
    for (std::size_t k = 1; k < ranges; ++k) {
        try {
            threads.emplace_back(run, rangeStart(k), rangeStart(k + 1));
        } catch (const std::system_error&) {
            // No thread to be had: the range runs here instead.
            run(rangeStart(k), rangeStart(k + 1));
        }
    }
    run(0, rangeStart(1));
    for (std::thread& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}
