/*
 * Keeps a layer's polygons together with their common box, and builds the float boxes of the draw
 * cache. Adding a polygon can widen the common box but not narrow it, so after polygons shrink or
 * go, RecomputeExtents has to build it again from the reset state. The cache makes its boxes anew
 * only when the revision, the polygon array or the count differs.
 */
#include "app/geometry/layout_layer.h"

#include "app/model/parallel_ranges.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool CLayoutLayer::GetExtents(double& outMinX, double& outMaxX, double& outMinY,
                              double& outMaxY) const {
    outMinX = minX;
    outMaxX = maxX;
    outMinY = minY;
    outMaxY = maxY;
    return true;
}

void CLayoutLayer::ResetExtents() {
    MarkChanged();
    // Inverted start: the first box replaces all four values through min and max. Until then minX
    // stays above maxX, although GetExtents returns true.
    minX = minY = std::numeric_limits<double>::max();
    maxX = maxY = -std::numeric_limits<double>::max();
}

void CLayoutLayer::ExtendExtents(const CPolyline& polygon) {
    MarkChanged();
    double x0, x1, y0, y1;
    if (!polygon.GetExtents(x0, x1, y0, y1))
        return;
    minX = std::min(minX, x0);
    maxX = std::max(maxX, x1);
    minY = std::min(minY, y0);
    maxY = std::max(maxY, y1);
}

void CLayoutLayer::RecomputeExtents() {
    ResetExtents();
    for (const CPolyline& polygon : polygons)
        ExtendExtents(polygon);
}

void CLayoutLayer::AddPolygon(const CPolyline& polygon) {
    ExtendExtents(polygon);
    polygons.push_back(polygon);
}

void CLayoutLayer::AddPolygon(CPolyline&& polygon) {
    // The box is taken before the move, which may leave the source empty.
    ExtendExtents(polygon);
    polygons.push_back(std::move(polygon));
}

const CPolyline& CLayoutLayer::GetPolygon(int index) const {
    if (index < 0 || std::size_t(index) >= polygons.size())
        return sparePolygon;
    return polygons[std::size_t(index)];
}

// With an index out of range, edits land in sparePolygon and not in the layer; with a good one,
// the layer's box does not follow them.
CPolyline& CLayoutLayer::GetPolygon(int index) {
    if (index < 0 || std::size_t(index) >= polygons.size())
        return sparePolygon;
    return polygons[std::size_t(index)];
}

void CLayoutLayer::SetVisible(bool flag) {
    visible = flag;
    for (CPolyline& polygon : polygons)
        polygon.visible = flag ? 1 : 0;
}

namespace {

// Boxes of large layers are found on several threads, at least this many polygons each.
constexpr std::size_t POLYGONS_PER_THREAD = 16384;

} // namespace

const std::vector<LayerDrawCache::Box>&
LayerDrawCache::Boxes(const std::vector<CPolyline>& polygons, std::uint64_t revision) {
    // The array address tells apart two vectors of equal revision and count.
    if (valid && madeAtRevision == revision && madeFrom == polygons.data() &&
        boxes.size() == polygons.size())
        return boxes;
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // The float nearest below (or above) the double, so that the box only ever grows.
    const auto below = [&](double v) {
        const float f = float(v);
        return double(f) > v ? std::nextafter(f, -infinity) : f;
    };
    // For example, 16777217 rounds to the float 16777216: below keeps that, while above steps up
    // to 16777218.
    const auto above = [&](double v) {
        const float f = float(v);
        return double(f) < v ? std::nextafter(f, infinity) : f;
    };
    boxes.resize(polygons.size());
    boxes.shrink_to_fit();
    RunInRanges(polygons.size(), RangeCount(polygons.size(), POLYGONS_PER_THREAD),
                [&](std::size_t, std::size_t begin, std::size_t end) {
                    for (std::size_t i = begin; i < end; ++i) {
                        double x0, x1, y0, y1;
                        // A polygon without extents still takes its slot, so that box i belongs to
                        // polygon i; its inverted box contains no point.
                        boxes[i] = polygons[i].GetExtents(x0, x1, y0, y1)
                                       ? Box{below(x0), above(x1), below(y0), above(y1)}
                                       : Box{infinity, -infinity, infinity, -infinity};
                    }
                });
    madeFrom = polygons.data();
    madeAtRevision = revision;
    valid = true;
    return boxes;
}
