#include "tools/oltrane/cut_winding.h"

#include <algorithm>
#include <cmath>

namespace oltrane {

namespace {

int NextPoint(const CutPolygon& polygon, int i) {
    return i + 1 < polygon.count ? i + 1 : 0;
}

} // namespace

PolygonCutIndex::PolygonCutIndex(const CutPolygon& polygon, int CUTDIR)
    : boundary_(polygon.x, polygon.y, polygon.count, kWithinTolerance) {
    const double* across = CUTDIR == 1 ? polygon.y : polygon.x;
    std::vector<Interval> extents;
    extents.reserve(polygon.count);
    for (int i = 0; i < polygon.count; ++i) {
        const auto [low, high] = std::minmax(across[i], across[NextPoint(polygon, i)]);
        extents.push_back({low - polygon.margin, high + polygon.margin, i});
    }
    across_ = IntervalIndex(std::move(extents));

    const auto [x0, x1] = std::minmax_element(polygon.x, polygon.x + polygon.count);
    const auto [y0, y1] = std::minmax_element(polygon.y, polygon.y + polygon.count);
    const double extent = (*x1 - *x0) + (*y1 - *y0);
    const double scale = std::max({std::fabs(*x0), std::fabs(*x1), std::fabs(*y0), std::fabs(*y1)});
    // The edge test holds only where an edge's ends are seen within 4e-10 pi of opposite
    // directions: for a point of the widened box, closer to the edge than 1e-9 of the
    // box's size. The vertex test holds within 1e-10 of the extents. Both lie far inside
    // the reach, which in turn lies far inside the margin.
    reach_ = 1e-8 * (extent + 3 * polygon.margin);
    rounding_ = 1e-12 * scale;
}

void PolygonCutIndex::EdgesNear(double position, std::vector<int>& edges) const {
    const std::size_t first = edges.size();
    across_.Stab(position, edges);
    std::sort(edges.begin() + static_cast<std::ptrdiff_t>(first), edges.end());
}

CutWinding::CutWinding(const CutPolygon& polygon, const PolygonCutIndex& index, const CutLine& cut,
                       const std::vector<int>& edges)
    : polygon_(polygon), index_(index) {
    const bool alongX = cut.CUTDIR == 1;
    const double* along = alongX ? polygon.x : polygon.y;
    const double* across = alongX ? polygon.y : polygon.x;
    const double plane = alongX ? cut.PA[1] : cut.PA[0];
    const double band = 2 * index.Reach();
    const double widen = band + index.Rounding();
    std::vector<Interval> near;
    for (int edge : edges) {
        const int next = NextPoint(polygon, edge);
        const double s1 = along[edge], s2 = along[next];
        const double a1 = across[edge], a2 = across[next];
        // Half-open rule: an end on the cut counts on the side the edge leaves it to, so
        // that every crossing of the outline is counted once.
        if ((a1 <= plane) != (a2 <= plane))
            crossings_.push_back({s1 + (plane - a1) * (s2 - s1) / (a2 - a1), a2 > a1 ? 1 : -1});
        // The stretch of the cut within `band` of the edge.
        double t1 = 0, t2 = 1;
        if (a1 != a2) {
            t1 = (plane - band - a1) / (a2 - a1);
            t2 = (plane + band - a1) / (a2 - a1);
            if (t1 > t2)
                std::swap(t1, t2);
            t1 = std::max(t1, 0.0);
            t2 = std::min(t2, 1.0);
            if (t1 > t2)
                continue;
        } else if (!(std::fabs(a1 - plane) <= band)) {
            continue;
        }
        const double from = s1 + t1 * (s2 - s1), to = s1 + t2 * (s2 - s1);
        near.push_back({std::min(from, to) - widen, std::max(from, to) + widen, edge});
    }
    std::sort(crossings_.begin(), crossings_.end(),
              [](const Crossing& a, const Crossing& b) { return a.along < b.along; });
    turnsBeyond_.assign(crossings_.size() + 1, 0);
    for (std::size_t i = crossings_.size(); i-- > 0;)
        turnsBeyond_[i] = turnsBeyond_[i + 1] + crossings_[i].turn;
    near_ = IntervalIndex(std::move(near));
}

bool CutWinding::Touches(int edge, double x, double y) const {
    const int next = NextPoint(polygon_, edge);
    const double U1 = polygon_.x[edge] - x, V1 = polygon_.y[edge] - y;
    const double U2 = polygon_.x[next] - x, V2 = polygon_.y[next] - y;
    const BoundaryTests& boundary = index_.Boundary();
    return boundary.OnVertex(U1, V1) || boundary.OnVertex(U2, V2) ||
           boundary.Opposite(std::atan2(V1, U1), std::atan2(V2, U2));
}

int CutWinding::Locate(double s, double x, double y) const {
    stabbed_.clear();
    near_.Stab(s, stabbed_);
    for (int edge : stabbed_)
        if (Touches(edge, x, y))
            return kOnBoundary;
    // The winding number is the sum of the turns of the crossings beyond the point; where
    // a crossing lies within rounding of the point, which side it lies on is not known.
    auto byAlong = [](const Crossing& c, double v) { return c.along < v; };
    const auto close =
        std::lower_bound(crossings_.begin(), crossings_.end(), s - index_.Rounding(), byAlong);
    if (close != crossings_.end() && close->along <= s + index_.Rounding())
        return LOCPT_INSIDE(x, y, polygon_.x, polygon_.y, polygon_.count, kWithinTolerance);
    const auto beyond = std::upper_bound(crossings_.begin(), crossings_.end(), s,
                                         [](double v, const Crossing& c) { return v < c.along; });
    return turnsBeyond_[beyond - crossings_.begin()] != 0 ? kInside : kOutside;
}

} // namespace oltrane
