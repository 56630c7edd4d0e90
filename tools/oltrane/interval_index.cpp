/*
 * Finds the intervals that contain a point, using a list sorted by low end and a binary tree of
 * the largest high ends. The constructor builds both; Stab then limits the search to intervals
 * starting at or before the point and enters only branches whose largest high reaches it.
 */
#include "tools/oltrane/interval_index.h"

#include <algorithm>
#include <limits>

namespace oltrane {

IntervalIndex::IntervalIndex(std::vector<Interval> intervals) : byLow_(std::move(intervals)) {
    std::sort(byLow_.begin(), byLow_.end(),
              [](const Interval& a, const Interval& b) { return a.low < b.low; });
    leaves_ = 1;
    while (leaves_ < byLow_.size())
        leaves_ *= 2;
    // Node 1 is the root, node n has the children 2n and 2n + 1, and the leaves start at leaves_.
    // Three intervals give four leaves, and the spare one keeps minus infinity, which no finite
    // point matches.
    highest_.assign(2 * leaves_, -std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < byLow_.size(); ++i)
        highest_[leaves_ + i] = byLow_[i].high;
    // Runs from the last inner node up to the root, so both children are final when their parent
    // is set.
    for (std::size_t node = leaves_ - 1; node >= 1; --node)
        highest_[node] = std::max(highest_[2 * node], highest_[2 * node + 1]);
}

void IntervalIndex::Stab(double p, std::vector<int>& ids) const {
    if (byLow_.empty())
        return;
    // Only the intervals that start at or before p can hold it.
    const auto end = std::upper_bound(byLow_.begin(), byLow_.end(), p,
                                      [](double v, const Interval& i) { return v < i.low; });
    Collect(1, 0, leaves_, static_cast<std::size_t>(end - byLow_.begin()), p, ids);
}

void IntervalIndex::Collect(std::size_t node, std::size_t first, std::size_t width,
                            std::size_t count, double p, std::vector<int>& ids) const {
    // Written as a negated >= so that a p that is not a number also stops here, at the root.
    if (first >= count || !(highest_[node] >= p))
        return;
    if (width == 1) {
        ids.push_back(byLow_[first].id);
        return;
    }
    Collect(2 * node, first, width / 2, count, p, ids);
    Collect(2 * node + 1, first + width / 2, width / 2, count, p, ids);
}

} // namespace oltrane
