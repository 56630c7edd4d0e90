/*
 * Checks that RunInRanges splits a count into adjoining ranges and passes on a failure, and that
 * RangeCount picks a sensible number of ranges.
 */
#include "app/model/parallel_ranges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

// The ranges cover every item once, in order, including when there are more ranges than
// items; a range that fails makes the whole call fail, whichever thread ran it.
TEST(RunInRanges, CoversEveryItemOnceAndPassesFailuresOn) {
    // With 5 items and 8 ranges some ranges are empty, yet the callback still has to run for the
    // last one, or ends.back() would stay 0 instead of 5.
    for (std::size_t count : {0, 1, 5, 1000})
        for (std::size_t ranges : {1, 3, 8}) {
            // The counters are atomic because ranges may run on different threads and could
            // overlap if the split were wrong. The bounds need no such care, as each range writes
            // its own slot.
            std::vector<std::atomic<int>> visits(count);
            std::vector<std::size_t> begins(ranges), ends(ranges);
            RunInRanges(count, ranges, [&](std::size_t range, std::size_t begin, std::size_t end) {
                begins[range] = begin;
                ends[range] = end;
                for (std::size_t i = begin; i < end; ++i)
                    ++visits[i];
            });
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(visits[i], 1) << count << " " << ranges << " " << i;
            EXPECT_EQ(begins.front(), 0u);
            EXPECT_EQ(ends.back(), count);
            for (std::size_t range = 1; range < ranges; ++range)
                EXPECT_EQ(begins[range], ends[range - 1]);
        }
    // Both the first range and a later one are made to fail, as they may run on different threads.
    for (std::size_t failing : {0, 2})
        EXPECT_THROW(RunInRanges(100, 4,
                                 [&](std::size_t range, std::size_t, std::size_t) {
                                     if (range == failing)
                                         throw std::runtime_error("range failed");
                                 }),
                     std::runtime_error);
    // The count is divided by the minimum of 10 items per range and kept between 1 and 4: 0 gives
    // 1, 25 gives 2, and 1000 gives 100, cut to 4.
    EXPECT_EQ(RangeCount(0, 10, 4), 1u);
    EXPECT_EQ(RangeCount(25, 10, 4), 2u);
    EXPECT_EQ(RangeCount(1000, 10, 4), 4u);
}
