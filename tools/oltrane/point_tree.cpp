#include "tools/oltrane/point_tree.h"

#include <numeric>

namespace oltrane {

namespace {

// Points per leaf.
constexpr std::size_t kLeafPoints = 8;

} // namespace

PointTree::PointTree(std::vector<double> x, std::vector<double> y)
    : x_(std::move(x)), y_(std::move(y)), order_(x_.size()) {
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    if (!order_.empty())
        Build(0, order_.size());
}

std::size_t PointTree::Build(std::size_t first, std::size_t last) {
    const std::size_t at = nodes_.size();
    nodes_.emplace_back();
    PointBox box{x_[order_[first]], x_[order_[first]], y_[order_[first]], y_[order_[first]]};
    for (std::size_t k = first; k < last; ++k) {
        const std::size_t i = order_[k];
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
    const auto begin = order_.begin();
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
