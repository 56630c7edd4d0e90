// Bounding boxes that rule pairs of polygons out before their edges are compared: two
// polygons whose boxes, widened by the segment tests' tolerances, do not overlap can
// neither touch, cross nor contain one another.
#pragma once

#include "app/geometry/polyline.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace layoutcheck {

// Wider than every tolerance of the segment and containment tests: the crossing test
// accepts a point up to 0.0005 beyond a segment's end, the overlap test up to about
// 0.0013; the relative part covers rounding of large coordinates.
constexpr double BOX_MARGIN = 0.01;
constexpr double BOX_RELATIVE_MARGIN = 1e-9;

struct Box {
    double minX = 0, maxX = -1, minY = 0, maxY = -1;
    bool Empty() const { return !(minX <= maxX && minY <= maxY); }
    bool Overlaps(const Box& other) const {
        return !Empty() && !other.Empty() && minX <= other.maxX && other.minX <= maxX &&
               minY <= other.maxY && other.minY <= maxY;
    }
};

// The polygon's box widened by the margins; empty for a polygon without vertices or with
// a coordinate that is not a finite number.
Box WidenedBox(const CPolyline& polygon);
// The box of the segment a-b, widened the same way.
Box WidenedSegmentBox(double ax, double ay, double bx, double by);

// Every pair (a, b), a < b, of overlapping boxes, ordered by a and then b.
std::vector<std::pair<std::size_t, std::size_t>> OverlappingPairs(const std::vector<Box>& boxes);

// For each box the indexes of the boxes it overlaps, ascending.
std::vector<std::vector<std::size_t>> OverlapNeighbours(const std::vector<Box>& boxes);

} // namespace layoutcheck
