// Closed intervals of one axis, found by the points they contain.
#pragma once

#include <cstddef>
#include <vector>

namespace oltrane {

struct Interval {
    double low = 0, high = 0;
    int id = 0;
};

class IntervalIndex {
public:
    IntervalIndex() = default;
    explicit IntervalIndex(std::vector<Interval> intervals);
    // Appends the ids of the intervals with low <= p <= high, in no particular order; a
    // point that is not a number lies in none.
    void Stab(double p, std::vector<int>& ids) const;

private:
    void Collect(std::size_t node, std::size_t first, std::size_t width, std::size_t count,
                 double p, std::vector<int>& ids) const;

    std::vector<Interval> byLow_; // sorted by low
    std::size_t leaves_ = 0;      // byLow_'s size rounded up to a power of two
    std::vector<double> highest_; // binary tree over byLow_: the largest high below each node
};

} // namespace oltrane
