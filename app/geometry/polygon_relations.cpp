/*
 * Compares two polygons in two independent ways. The contact search narrows by boxes, from whole
 * outlines to edges near the other outline to edge pairs, so the segment intersection runs only on
 * pairs that survive. The containment test looks at vertices alone, against a ring converted
 * beforehand.
 */
#include "app/geometry/polygon_relations.h"

#include "app/geometry/box_prefilter.h"

#include <vector>

namespace layoutcheck {

namespace {

struct Edge {
    std::size_t from;
    std::size_t to;
};

// The edges of `polygon` whose widened boxes meet `area`, in outline order.
std::vector<Edge> EdgesNear(const CPolyline& polygon, const Box& area) {
    std::vector<Edge> edges;
    std::size_t n = polygon.size();
    for (std::size_t k = 0; k < n; ++k) {
        // The outline closes here: with 4 vertices, k = 3 gives next = 0.
        std::size_t next = (k + 1) % n;
        Box box = WidenedSegmentBox(polygon[k].x, polygon[k].y, polygon[next].x, polygon[next].y);
        if (box.Overlaps(area))
            edges.push_back({k, next});
    }
    return edges;
}

} // namespace

gdsii::Ring ToRing(const CPolyline& polygon) {
    gdsii::Ring ring;
    ring.reserve(polygon.size());
    for (const auto& p : polygon)
        ring.push_back({p.x, p.y});
    return ring;
}

int FirstContact(const CPolyline& a, const CPolyline& b, bool wideSpan) {
    Box boxA = WidenedBox(a), boxB = WidenedBox(b);
    if (!boxA.Overlaps(boxB))
        return 0;
    // Both lists must keep outline order, since the kind returned below is that of the first pair
    // found.
    std::vector<Edge> edgesA = EdgesNear(a, boxB), edgesB = EdgesNear(b, boxA);
    for (const Edge& ea : edgesA) {
        Box boxEa = WidenedSegmentBox(a[ea.from].x, a[ea.from].y, a[ea.to].x, a[ea.to].y);
        for (const Edge& eb : edgesB) {
            if (!boxEa.Overlaps(
                    WidenedSegmentBox(b[eb.from].x, b[eb.from].y, b[eb.to].x, b[eb.to].y)))
                continue;
            gdsii::Point first, second;
            int kind = gdsii::IntersectSegments(a[ea.from].x, a[ea.from].y, a[ea.to].x, a[ea.to].y,
                                                b[eb.from].x, b[eb.from].y, b[eb.to].x, b[eb.to].y,
                                                first, second, wideSpan);
            if (kind != 0)
                return kind;
        }
    }
    return 0;
}

bool LiesInside(const CPolyline& inner, const gdsii::Ring& outer) {
    // Without this check an empty polygon would skip the loop and count as inside.
    if (inner.empty() || outer.size() < 3)
        return false;
    // Edges are not tested: in a U-shaped ring an edge can cross the notch with both ends inside.
    for (const auto& p : inner)
        if (!gdsii::PointInPolygonCrossing(outer, p.x, p.y))
            return false;
    return true;
}

} // namespace layoutcheck
