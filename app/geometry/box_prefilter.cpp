/*
 * Finds which shapes could touch by comparing slightly enlarged bounding boxes, so that costlier
 * tests can be limited to those pairs. Polygons and segments share one widening step, and the
 * resulting boxes go through a sorted sweep. Results refer to boxes by their index in the caller's
 * vector.
 */
#include "app/geometry/box_prefilter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace layoutcheck {

namespace {

Box Widen(double minX, double maxX, double minY, double maxY) {
    double scale = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)});
    // The relative part grows with the largest coordinate, as the rounding error of doubles does;
    // a fixed margin alone would be lost beside large values.
    double margin = BOX_MARGIN + BOX_RELATIVE_MARGIN * scale;
    Box box{minX - margin, maxX + margin, minY - margin, maxY + margin};
    // Finite coordinates can still overflow once the margin is added, so the widened values are
    // tested.
    if (!std::isfinite(box.minX) || !std::isfinite(box.maxX) || !std::isfinite(box.minY) ||
        !std::isfinite(box.maxY))
        return Box{};
    return box;
}

} // namespace

Box WidenedBox(const CPolyline& polygon) {
    if (polygon.empty())
        return Box{};
    double minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
    for (const auto& p : polygon) {
        // Checked per vertex because comparisons with NaN are false: min and max would silently
        // pass over a later NaN.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return Box{};
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Widen(minX, maxX, minY, maxY);
}

Box WidenedSegmentBox(double ax, double ay, double bx, double by) {
    return Widen(std::min(ax, bx), std::max(ax, bx), std::min(ay, by), std::max(ay, by));
}

std::vector<std::pair<std::size_t, std::size_t>> OverlappingPairs(const std::vector<Box>& boxes) {
    std::vector<std::size_t> order;
    order.reserve(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (!boxes[i].Empty())
            order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return boxes[a].minX < boxes[b].minX; });
    // A sweep along x: each box meets the boxes that start before it ends.
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Box& box = boxes[order[k]];
        // Sorting by minX lets the loop stop at the first box that starts too far right: 0..4
        // meets 1..2 and 3..6 but stops at 5..7. Starting at k + 1 visits a pair once.
        for (std::size_t m = k + 1; m < order.size() && boxes[order[m]].minX <= box.maxX; ++m) {
            if (box.Overlaps(boxes[order[m]]))
                pairs.emplace_back(std::min(order[k], order[m]), std::max(order[k], order[m]));
        }
    }
    // Ordering by index makes the result independent of how the sweep ordered boxes with equal
    // minX.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

std::vector<std::vector<std::size_t>> OverlapNeighbours(const std::vector<Box>& boxes) {
    // Boxes left out of the sweep keep an empty list, so list i still belongs to box i.
    std::vector<std::vector<std::size_t>> neighbours(boxes.size());
    for (const auto& [a, b] : OverlappingPairs(boxes)) {
        neighbours[a].push_back(b);
        neighbours[b].push_back(a);
    }
    for (auto& list : neighbours)
        std::sort(list.begin(), list.end());
    return neighbours;
}

} // namespace layoutcheck
