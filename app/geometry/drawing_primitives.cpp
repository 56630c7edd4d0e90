/*
 * Answers how points, segments, lines and polygons lie relative to one another, working in x and y
 * only. The anonymous helpers hold the arithmetic: OnSegment and Straddles feed the public segment
 * tests, and CountCrossings turns those into point-in-polygon answers. On these rest
 * SegmentInsidePolygon, then PolygonInsidePolygon, and finally PolygonsOverlap, so a change in how
 * touching is treated at the bottom shows in all of them. Polygons are vertex arrays closed
 * implicitly, the last vertex joining the first through the modulo index. The line functions work
 * on coefficients a, b, c of ax + by + c = 0.
 */
#include "app/geometry/drawing_primitives.h"

#include <algorithm>
#include <cmath>

namespace Zentri::Drawing {

namespace {

using Wide = long double;

// Cross product of (end - start) and (point - start), formed without rounding to double.
Wide Cross(const CMyPoint& start, const CMyPoint& end, const CMyPoint& point) {
    // Widening one operand of each subtraction makes the whole expression long double; z plays no
    // part.
    return (Wide(end.y) - start.y) * (Wide(point.x) - start.x) -
           (Wide(point.y) - start.y) * (Wide(end.x) - start.x);
}

// The tolerance bounds the cross product, not a distance: the product is distance times segment
// length, so a longer segment accepts a narrower band. For a zero-length segment the product is 0
// for every point and the extent test below decides alone.
bool OnSegment(const CMyPoint& start, const CMyPoint& end, const CMyPoint& point,
               double tolerance) {
    if (std::fabs(Cross(start, end, point)) > tolerance)
        return false;
    // Subtracting in the wide type keeps the tiny tolerance meaningful; in double, 1000 plus the
    // tolerance is 1000 again.
    return Wide(point.x) - std::min(start.x, end.x) >= -tolerance &&
           Wide(point.x) - std::max(start.x, end.x) <= tolerance &&
           Wide(point.y) - std::min(start.y, end.y) >= -tolerance &&
           Wide(point.y) - std::max(start.y, end.y) <= tolerance;
}

// Signed areas of the straddle tests: does segment (a1, a2) straddle the line of (b1, b2)?
bool Straddles(const CMyPoint& a1, const CMyPoint& a2, const CMyPoint& b1, const CMyPoint& b2) {
    // With b2 at the far end of a crossing ray dx is about 1.8e308, and the products below stay
    // finite only where long double has a larger range than double.
    Wide dx = Wide(b2.x) - b1.x;
    Wide dy = Wide(b2.y) - b1.y;
    Wide first = dy * (Wide(b1.x) - a1.x) - dx * (Wide(b1.y) - a1.y);
    Wide second = dy * (Wide(b1.x) - a2.x) - dx * (Wide(b1.y) - a2.y);
    // Zero counts as straddling, so an endpoint on the line passes, and so do collinear segments
    // however far apart. Callers therefore compare extents as well.
    return first * second <= 0;
}

// The crossing-count test shared by PointInPolygon and CMyPolygon::Contains.
template <typename OnEdge, typename Crossing>
bool CountCrossings(const CMyPoint* v, std::size_t n, const CMyPoint& p, double flatTolerance,
                    OnEdge onEdge, Crossing crossing) {
    // The ray runs from p towards positive x at constant y. Its length blows up the cross product
    // for the slightest y difference, so a vertex is in effect on the ray only when its y equals
    // p.y exactly.
    const CMyPoint far(LARGEST_DOUBLE, p.y);
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const CMyPoint& a = v[i];
        const CMyPoint& b = v[(i + 1) % n];
        if (onEdge(a, b, p))
            return true;
        // Flat edges add nothing; the edges on either side of them account for their end vertices.
        if (std::fabs(a.y - b.y) <= flatTolerance)
            continue;
        // A vertex on the ray counts only for an edge that has it as the upper end, so a
        // pass-through counts once, a local top twice and a local bottom not at all. For the
        // diamond (0,-1), (1,0), (0,1), (-1,0) and the point (0,0), the ray meets (1,0): the edge
        // below counts, the edge above does not, and the total of 1 means inside.
        if (onEdge(p, far, a)) {
            if (a.y > b.y)
                ++count;
        } else if (onEdge(p, far, b)) {
            if (b.y > a.y)
                ++count;
        } else if (crossing(a, b, p, far)) {
            ++count;
        }
    }
    // An odd number of crossings means inside; without vertices the count is 0 and the answer
    // false.
    return count % 2 == 1;
}

bool SegmentsMeet(const CMyPoint& a1, const CMyPoint& a2, const CMyPoint& b1, const CMyPoint& b2) {
    return Zentri::Drawing::SegmentsIntersect(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y);
}

// PointInPolygon accepts boundary points, so they are taken out again here.
bool StrictlyInside(const CMyPoint* v, std::size_t n, const CMyPoint& p) {
    return PointInPolygon(v, n, p) && !PointOnPolygonBoundary(v, n, p);
}

CMyPoint Midpoint(const CMyPoint& a, const CMyPoint& b) {
    return CMyPoint((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

} // namespace

bool CMySegment::Contains(double x, double y) const {
    return OnSegment(start, end, CMyPoint(x, y), POINT_TOLERANCE);
}

bool CMySegment::Crosses(const CMySegment& other) const {
    const CMySegment& o = other;
    // These comparisons are strict, unlike those of SegmentsIntersect: (0,0)-(1,1) and (1,1)-(2,2)
    // do not cross here but do intersect there.
    bool extents = std::min(start.x, end.x) < std::max(o.start.x, o.end.x) &&
                   std::min(o.start.x, o.end.x) < std::max(start.x, end.x) &&
                   std::min(o.start.y, o.end.y) < std::max(start.y, end.y) &&
                   std::min(start.y, end.y) < std::max(o.start.y, o.end.y);
    return extents && Straddles(start, end, o.start, o.end) &&
           Straddles(o.start, o.end, start, end);
}

// The coefficients are not normalised. Points (0,1) and (2,5) give a = 4, b = -2, c = 2, hence
// slope 2; two equal points give three zeros.
CMyLine::CMyLine(const CMyPoint& p1, const CMyPoint& p2)
    : kind(FROM_POINTS), start(p1), end(p2), a(p2.y - p1.y), b(p1.x - p2.x),
      c(p1.y * p2.x - p1.x * p2.y) {}

// Works from start and end rather than the coefficients, so it needs a line built from two points.
// The result carries coefficients only.
CMyLine CMyLine::PerpendicularBisector() const {
    CMyLine line;
    Zentri::Drawing::PerpendicularBisector(start, end, line.a, line.b, line.c);
    return line;
}

double CMyLine::Slope() const {
    // The magnitude of b decides: a line with negative b has a slope like any other.
    return std::fabs(b) >= LINE_TOLERANCE ? -a / b : LARGEST_DOUBLE;
}

bool CMyLine::IsParallel(const CMyLine& other) const {
    if (std::fabs(b) < LINE_TOLERANCE && std::fabs(other.b) < LINE_TOLERANCE)
        return true;
    // The tolerance is absolute, whatever the steepness. A vertical line against a sloping one
    // gives a huge difference, as Slope returns the largest double for it.
    return std::fabs(Slope() - other.Slope()) < LINE_TOLERANCE;
}

bool CMyLine::IsPerpendicular(const CMyLine& other) const {
    // A vertical and a horizontal line need their own test: their slopes multiply to 0, not -1.
    if ((std::fabs(b) < LINE_TOLERANCE && std::fabs(other.a) < LINE_TOLERANCE) ||
        (std::fabs(a) < LINE_TOLERANCE && std::fabs(other.b) < LINE_TOLERANCE))
        return true;
    return Slope() * other.Slope() == -1.0;
}

bool CMyLine::Intersect(const CMyLine& other, CMyPoint& point) const {
    if (IsParallel(other))
        return false;
    if (b == 0 && other.a == 0) {
        point.x = -c;
        point.y = -other.c;
    } else if (a == 0 && other.b == 0) {
        point.x = -other.c;
        point.y = -c;
    } else {
        // Cramer's rule with the sign of the determinant and of both numerators flipped, which
        // cancels out.
        double d = other.a * b - other.b * a;
        point.x = (c * other.b - other.c * b) / d;
        point.y = (other.c * a - c * other.a) / d;
    }
    return true;
}

bool CMyPolygon::Contains(double x, double y) const {
    if (vertices.empty())
        return false;
    auto onEdge = [](const CMyPoint& s, const CMyPoint& e, const CMyPoint& p) {
        return CMySegment(s, e).Contains(p);
    };
    auto crossing = [](const CMyPoint& a1, const CMyPoint& a2, const CMyPoint& b1,
                       const CMyPoint& b2) {
        return CMySegment(a1, a2).Crosses(CMySegment(b1, b2));
    };
    // Differs from PointInPolygon in two ways: flat edges are judged by the polygon's own
    // tolerance, and crossings by the strict Crosses.
    return CountCrossings(vertices.data(), vertices.size(), CMyPoint(x, y), tolerance, onEdge,
                          crossing);
}

double Distance(double x1, double y1, double x2, double y2) {
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double AngleBetween(double x0, double y0, double x1, double y1, double x2, double y2) {
    double ux = x1 - x0, uy = y1 - y0;
    double vx = x2 - x0, vy = y2 - y0;
    double k = (ux * vx + uy * vy) / (std::sqrt(vx * vx + vy * vy) * std::sqrt(ux * ux + uy * uy));
    // Rounding can push k just outside -1 to 1, where acos has no value. Exactly opposite
    // directions yield minus pi, not plus pi.
    if (k >= 1)
        return 0.0;
    if (k <= -1)
        return -3.141592653589793;
    double t = std::acos(k);
    // Clockwise turns are positive when y points up: from (1,0) to (0,1) around the origin the
    // result is minus pi/2.
    return (x0 - x1) * vy - (y0 - y1) * vx > 0 ? t : -t;
}

bool IntersectLines(double a1, double b1, double c1, double a2, double b2, double c2, double& x,
                    double& y) {
    if (b1 == 0) {
        if (b2 == 0)
            return false;
        if (a2 == 0) {
            x = -c1;
            y = -c2;
            return true;
        }
    } else if (b2 != 0 && a2 / b2 == a1 / b1) {
        // Equal ratios cover coincident lines too, so these also report no intersection.
        return false;
    }
    if (a1 != 0 || b2 != 0) {
        double v = b1 * a2 - a1 * b2;
        x = (b2 * c1 - b1 * c2) / v;
        y = (a1 * c2 - a2 * c1) / v;
    } else {
        x = -c2;
        y = -c1;
    }
    return true;
}

void PerpendicularBisector(const CMyPoint& p1, const CMyPoint& p2, double& a, double& b,
                           double& c) {
    double mx = (p1.x + p2.x) * 0.5;
    double my = (p1.y + p2.y) * 0.5;
    if (p1.x == p2.x) {
        // The coefficient of 1 here and in the next case matters: IntersectLines reads a
        // coordinate directly as -c when one line is vertical and the other horizontal.
        a = 0, b = 1, c = -my;
    } else if (p1.y == p2.y) {
        a = 1, b = 0, c = -mx;
    } else {
        double m = (p1.x - p2.x) / (p1.y - p2.y);
        a = m, b = 1, c = -(m * mx + my);
    }
}

// The bisectors of p1-p2 and p2-p3 meet at the centre: (0,0), (2,0), (2,2) give x = 1 and y = 1.
// On failure centre keeps its old value.
bool CircleCentre(const CMyPoint& p1, const CMyPoint& p2, const CMyPoint& p3, CMyPoint& centre) {
    double a1, b1, c1, a2, b2, c2;
    PerpendicularBisector(p1, p2, a1, b1, c1);
    PerpendicularBisector(p2, p3, a2, b2, c2);
    double x = 0, y = 0;
    if (!IntersectLines(a1, b1, c1, a2, b2, c2, x, y) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    centre = CMyPoint(x, y, 0);
    return true;
}

// Without a centre this returns the default point (0,0,0); callers that must tell the case apart
// use the overload returning bool.
CMyPoint CircleCentre(const CMyPoint& p1, const CMyPoint& p2, const CMyPoint& p3) {
    CMyPoint centre;
    CircleCentre(p1, p2, p3, centre);
    return centre;
}

bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    // Needed because Straddles accepts collinear segments: (0,0)-(1,0) and (2,0)-(3,0) are
    // rejected only here. Extents that just touch still pass.
    if (!(std::max(x3, x4) >= std::min(x1, x2) && std::max(x1, x2) >= std::min(x3, x4) &&
          std::max(y1, y2) >= std::min(y3, y4) && std::max(y3, y4) >= std::min(y1, y2)))
        return false;
    CMyPoint a1(x1, y1), a2(x2, y2), b1(x3, y3), b2(x4, y4);
    return Straddles(a1, a2, b1, b2) && Straddles(b1, b2, a1, a2);
}

bool PointOnSegment(const CMyPoint& start, const CMyPoint& end, const CMyPoint& point) {
    return OnSegment(start, end, point, POINT_TOLERANCE);
}

bool PointInPolygon(const CMyPoint* vertices, std::size_t count, const CMyPoint& point) {
    if (!vertices)
        return false;
    auto crossing = [](const CMyPoint& a1, const CMyPoint& a2, const CMyPoint& b1,
                       const CMyPoint& b2) { return SegmentsMeet(a1, a2, b1, b2); };
    return CountCrossings(vertices, count, point, POINT_TOLERANCE, PointOnSegment, crossing);
}

bool PointOnPolygonBoundary(const CMyPoint* vertices, std::size_t count, const CMyPoint& point) {
    if (!vertices)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (PointOnSegment(vertices[i], vertices[(i + 1) % count], point))
            return true;
    return false;
}

// Collects the places where the segment touches the boundary and checks the stretch between each
// neighbouring two. In a U shape the line joining the two inner tips touches at both ends and
// crosses nothing, yet its midpoint lies outside.
bool SegmentInsidePolygon(const CMyPoint* v, std::size_t n, const CMyPoint& a, const CMyPoint& b) {
    if (!v || !PointInPolygon(v, n, a) || !PointInPolygon(v, n, b))
        return false;
    std::vector<CMyPoint> touches;
    for (std::size_t i = 0; i < n; ++i) {
        const CMyPoint& s = v[i];
        const CMyPoint& e = v[(i + 1) % n];
        // The touch tests must come before SegmentsMeet, which is also true for mere touches and
        // would reject them.
        if (PointOnSegment(s, e, a))
            touches.push_back(a);
        else if (PointOnSegment(s, e, b))
            touches.push_back(b);
        else if (PointOnSegment(a, b, s))
            touches.push_back(s);
        else if (PointOnSegment(a, b, e))
            touches.push_back(e);
        else if (SegmentsMeet(s, e, a, b))
            return false;
    }
    // All touches lie on one segment, so ordering by x, or by y when x is equal, orders them along
    // it.
    auto before = [](const CMyPoint& p, const CMyPoint& q) {
        return p.x < q.x || (std::fabs(p.x - q.x) < POINT_TOLERANCE && p.y < q.y);
    };
    for (std::size_t i = 1; i < touches.size(); ++i)
        for (std::size_t j = i; j > 0 && before(touches[j], touches[j - 1]); --j)
            std::swap(touches[j], touches[j - 1]);
    // Duplicate touches do no harm: their midpoint is the touch itself.
    for (std::size_t i = 1; i < touches.size(); ++i)
        if (!PointInPolygon(v, n, Midpoint(touches[i - 1], touches[i])))
            return false;
    return true;
}

bool PolygonInsidePolygon(const CMyPoint* outer, std::size_t outerCount, const CMyPoint* inner,
                          std::size_t innerCount) {
    if (!outer || !inner)
        return false;
    // Checks whole edges, not just vertices, since an edge can leave a concave outer polygon
    // between two inside vertices. An inner polygon without vertices passes.
    for (std::size_t i = 0; i < innerCount; ++i)
        if (!SegmentInsidePolygon(outer, outerCount, inner[i], inner[(i + 1) % innerCount]))
            return false;
    return true;
}

bool PolygonsOverlap(const CMyPoint* p, std::size_t n, const CMyPoint* q, std::size_t m) {
    if (!p || !q)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const CMyPoint& e1 = p[i];
        const CMyPoint& e2 = p[(i + 1) % n];
        for (std::size_t j = 0; j < m; ++j) {
            const CMyPoint& f1 = q[j];
            const CMyPoint& f2 = q[(j + 1) % m];
            // Contact alone is no overlap: the touching edge's midpoint must lie strictly inside
            // the other polygon. Two squares sharing one side therefore do not overlap.
            if (PointOnSegment(e1, e2, f1) || PointOnSegment(e1, e2, f2)) {
                if (StrictlyInside(p, n, Midpoint(f1, f2)))
                    return true;
            } else if (PointOnSegment(f1, f2, e1) || PointOnSegment(f1, f2, e2)) {
                if (StrictlyInside(q, m, Midpoint(e1, e2)))
                    return true;
            } else if (SegmentsMeet(e1, e2, f1, f2)) {
                return true;
            }
        }
    }
    // Covers what the edge loop cannot settle: one polygon lying wholly within the other, or both
    // being identical.
    return PolygonInsidePolygon(p, n, q, m) || PolygonInsidePolygon(q, m, p, n);
}

std::uint32_t APHash(std::string_view text) {
    std::uint32_t h = 0xAAAAAAAA;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Going through signed char makes the hash independent of the platform's char: byte 0xE9
        // becomes 0xFFFFFFE9 everywhere.
        std::uint32_t c = std::uint32_t(std::int32_t(static_cast<signed char>(text[i])));
        if (i % 2 == 0)
            h ^= (h << 7) ^ (c * (h >> 3));
        else
            h ^= ~(((h << 11) + c) ^ (h >> 5));
    }
    return h;
}

} // namespace Zentri::Drawing
