// Holes in a GDSII boundary: a boundary cannot have holes, so each outer polygon and the
// holes inside it become one outline. The holes are joined to the outer polygon and to one
// another by the shortest cut lines (a nearest-neighbour tree), and the outline walks the
// outer polygon counter-clockwise, leaving it along each cut line to walk around the hole
// clockwise and coming back along the same line. Also the small geometry tests that the
// writer and the import checks share.
#pragma once

#include <cstddef>
#include <vector>

namespace gdsii {

struct Point {
    double x = 0;
    double y = 0;
};
// A polygon in stored order, not closed: the last vertex connects to the first.
using Ring = std::vector<Point>;

// Two points coincide when both coordinates differ by less than 1e-13.
bool Coincide(const Point& a, const Point& b);

// The crossing-count test: a point on a bottom edge is outside, on a top edge inside.
// False for fewer than 3 points.
bool PointInPolygonCrossing(const Ring& ring, double x, double y);

// Intersection of segment P1-P2 with P3-P4: 0 (none), 1 (one point in `first`) or 2 (an
// overlap from `first` to `second`). `wideSpan` selects the span tolerance 3e-6, else 1e-10.
int IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4, Point& first, Point& second, bool wideSpan);
// |PA|^2 + |PB|^2 - |AB|^2 is not above the span tolerance.
bool PointWithinSegmentSpan(const Point& p, const Point& a, const Point& b, bool wideSpan);

// Whether `inner`, crossing no edge of `outer`, lies inside it. The first vertex of
// `inner` that lies off the outline of `outer` decides (failing those, the first edge
// midpoint off it), so a ring that touches the outline, even along whole edges, is placed
// like any other; a ring lying wholly on the outline counts as inside.
bool RingInside(const Ring& inner, const Ring& outer);

// (P1 - P0) x (P2 - P1).
double TurnCross(const Point& p0, const Point& p1, const Point& p2);
// 1 clockwise, -1 counter-clockwise (also for a polygon without a decidable turn).
int PolygonOrientation(const Ring& ring);

// Distance between edges A-B and C-D with the nearest points on each; 1e15 when the
// nearest point is the end vertex B or D (found again as the start of the next edge).
double EdgeGap(const Point& a, const Point& b, const Point& c, const Point& d, Point& onAB,
               Point& onCD);

struct Gap {
    double distance = 1e16;
    std::size_t edgeV = 0;
    Point onV;
    std::size_t edgeW = 0;
    Point onW;
};
// The nearest pair of edges of two polygons (the last examined among equal distances).
Gap PolygonGap(const Ring& v, const Ring& w);

// One cut line: from a point on an edge of the parent (the outer polygon or a hole linked
// before) to a point on an edge of the child hole. Polygons are indices into the ring list.
struct HoleLink {
    std::size_t parent = 0;
    std::size_t parentEdge = 0;
    Point parentPoint;
    std::size_t child = 0;
    std::size_t childEdge = 0;
    Point childPoint;
};

// The link tree of rings[outer] and every other ring as its hole; rings are given in the
// order of their identifiers. Holes that no cut line shorter than 1e14 reaches (degenerate
// rings without a proper edge) are left out of the tree and listed in `unlinked`.
std::vector<HoleLink> LinkHoles(const std::vector<Ring>& rings, std::size_t outer,
                                std::vector<std::size_t>& unlinked);

// The outline of rings[outer] with the linked holes: outer counter-clockwise from its first
// stored vertex, holes clockwise, the first point repeated at the end. Without links the
// outer polygon alone, counter-clockwise, closed.
std::vector<Point> WriteBoundaryPoints(const std::vector<Ring>& rings, std::size_t outer,
                                       const std::vector<HoleLink>& links);

// The point count of that outline when no two links meet at one point:
// n + 1 + the sum over all links of (h + 4 - a - b).
std::size_t CountBoundaryPoints(const std::vector<Ring>& rings, std::size_t outer,
                                const std::vector<HoleLink>& links);

} // namespace gdsii
