#include "tools/oltrane/point_tree.h"

#include <numeric>

namespace oltrane {

namespace {

// Points per leaf.
constexpr std::size_t kLeafPoints = 32;

} // namespace

PointTree::PointTree(std::vector<double> x, std::vector<double> y)
    : x_(std::move(x)), y_(std::move(y)), index_(x_.size()) {
    std::iota(index_.begin(), index_.end(), std::size_t{0});
    // Leaves hold at least half of kLeafPoints, and a tree has fewer inner nodes than leaves.
    nodes_.reserve(2 * (index_.size() / (kLeafPoints / 2) + 1));
    if (index_.empty())
        return;
    // Built on the indices, then the points are put in their order, so that a search reads
    // each leaf's points side by side.
    const std::vector<double> givenX = x_, givenY = y_;
    Build(0, index_.size());
    for (std::size_t k = 0; k < index_.size(); ++k) {
        x_[k] = givenX[index_[k]];
        y_[k] = givenY[index_[k]];
    }
}

std::size_t PointTree::Build(std::size_t first, std::size_t last) {
    const std::size_t at = nodes_.size();
    nodes_.emplace_back();
    PointBox box{x_[index_[first]], x_[index_[first]], y_[index_[first]], y_[index_[first]]};
    for (std::size_t k = first; k < last; ++k) {
        const std::size_t i = index_[k];
        box.xmin = std::min(box.xmin, x_[i]);
        box.xmax = std::max(box.xmax, x_[i]);
        box.ymin = std::min(box.ymin, y_[i]);
        box.ymax = std::max(box.ymax, y_[i]);
    }
    nodes_[at].box = box;
    nodes_[at].first = first;
    nodes_[at].last = last;
    if (last - first <= kLeafPoints)
        return at;
    // Split at the median of the box's longer side.
    const bool byX = box.xmax - box.xmin >= box.ymax - box.ymin;
    const std::size_t middle = first + (last - first) / 2;
    const auto begin = index_.begin();
    std::nth_element(
        begin + static_cast<std::ptrdiff_t>(first), begin + static_cast<std::ptrdiff_t>(middle),
        begin + static_cast<std::ptrdiff_t>(last),
        [&](std::size_t a, std::size_t b) { return byX ? x_[a] < x_[b] : y_[a] < y_[b]; });
    const std::size_t low = Build(first, middle);
    const std::size_t high = Build(middle, last);
    nodes_[at].low = low;
    nodes_[at].high = high;
    return at;
}

} // namespace oltrane
