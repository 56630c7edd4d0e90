// Points, segments, lines and polygons of the layout, with the geometric tests that
// picking, selection and the polygon shape checks rely on.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Zentri::Drawing {

// Absolute tolerance of the point-on-segment tests (the double epsilon).
constexpr double POINT_TOLERANCE = 2.220446049250313e-16;
// Absolute tolerance of the line slope tests (the float epsilon).
constexpr double LINE_TOLERANCE = 1.1920928955078125e-07;
// Largest double: the slope of a vertical line and the far end of a crossing ray.
constexpr double LARGEST_DOUBLE = 1.7976931348623157e308;

// Base of every shape: its colour.
class CMyShape {
public:
    virtual ~CMyShape() = default;

    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// A point in space; it carries no colour, so it stays three doubles.
class CMyPoint {
public:
    CMyPoint() = default;
    CMyPoint(double px, double py, double pz = 0.0) : x(px), y(py), z(pz) {}

    bool operator==(const CMyPoint& other) const {
        return x == other.x && y == other.y && z == other.z;
    }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A vertex of a layout polygon. A layout lies in one plane (z is always 0 there), and holds
// millions of vertices, so a vertex keeps x and y only. It reads as a CMyPoint with z = 0
// wherever the geometric functions take one.
class CPlanePoint {
public:
    CPlanePoint() = default;
    CPlanePoint(double px, double py) : x(px), y(py) {}
    operator CMyPoint() const { return {x, y, 0.0}; }

    bool operator==(const CPlanePoint& other) const = default;

    double x = 0.0;
    double y = 0.0;
};

class CMySegment : public CMyShape {
public:
    CMySegment() = default;
    CMySegment(const CMyPoint& from, const CMyPoint& to) : start(from), end(to) {}

    // The point lies on the segment (within the point tolerance).
    bool Contains(double x, double y) const;
    bool Contains(const CMyPoint& point) const { return Contains(point.x, point.y); }
    // The segments cross or touch; extents that only touch do not count.
    bool Crosses(const CMySegment& other) const;

    CMyPoint start;
    CMyPoint end;
};

class CMyLine : public CMyShape {
public:
    enum Kind { FROM_POINTS = 1, FROM_COEFFICIENTS = 3 };

    CMyLine() = default;
    // The line through two points: a = y2 - y1, b = x1 - x2, c = y1*x2 - x1*y2.
    CMyLine(const CMyPoint& p1, const CMyPoint& p2);
    CMyLine(double ca, double cb, double cc) : kind(FROM_COEFFICIENTS), a(ca), b(cb), c(cc) {}

    CMyPoint GetStart() const { return start; }
    CMyPoint GetEnd() const { return end; }

    // The perpendicular bisector of start and end, as a coefficient line.
    CMyLine PerpendicularBisector() const;
    bool IsParallel(const CMyLine& other) const;
    bool IsPerpendicular(const CMyLine& other) const;
    // Writes x and y of the intersection; false (point untouched) for parallel lines.
    bool Intersect(const CMyLine& other, CMyPoint& point) const;
    // -a/b, or the largest double for a line that is vertical within the line tolerance.
    double Slope() const;

    int kind = FROM_COEFFICIENTS;
    CMyPoint start;
    CMyPoint end;
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};

class CMyPolygon : public CMyShape {
public:
    // Inside or on the boundary.
    bool Contains(double x, double y) const;
    // One filled OpenGL polygon in the shape's colour (drawing code, linked separately).
    void Draw() const;

    std::vector<CMyPoint> vertices;
    // Edges whose two y differ by no more than this are skipped by Contains.
    double tolerance = 1e-8;
};

double Distance(double x1, double y1, double x2, double y2);
// Signed angle in radians at P0 from P1 to P2.
double AngleBetween(double x0, double y0, double x1, double y1, double x2, double y2);
// Intersection of a1 x + b1 y + c1 = 0 and a2 x + b2 y + c2 = 0; false when parallel.
bool IntersectLines(double a1, double b1, double c1, double a2, double b2, double c2, double& x,
                    double& y);
void PerpendicularBisector(const CMyPoint& p1, const CMyPoint& p2, double& a, double& b, double& c);
// Centre of the circle through three points; false when they are collinear (no centre).
bool CircleCentre(const CMyPoint& p1, const CMyPoint& p2, const CMyPoint& p3, CMyPoint& centre);
CMyPoint CircleCentre(const CMyPoint& p1, const CMyPoint& p2, const CMyPoint& p3);
bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4);
bool PointOnSegment(const CMyPoint& start, const CMyPoint& end, const CMyPoint& point);
bool PointInPolygon(const CMyPoint* vertices, std::size_t count, const CMyPoint& point);
bool PointOnPolygonBoundary(const CMyPoint* vertices, std::size_t count, const CMyPoint& point);
bool SegmentInsidePolygon(const CMyPoint* vertices, std::size_t count, const CMyPoint& start,
                          const CMyPoint& end);
bool PolygonInsidePolygon(const CMyPoint* outer, std::size_t outerCount, const CMyPoint* inner,
                          std::size_t innerCount);
bool PolygonsOverlap(const CMyPoint* p, std::size_t pCount, const CMyPoint* q, std::size_t qCount);
std::uint32_t APHash(std::string_view text);

} // namespace Zentri::Drawing
