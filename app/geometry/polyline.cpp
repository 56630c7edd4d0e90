#include "app/geometry/polyline.h"

#include <algorithm>
#include <cmath>

using Zentri::Drawing::AngleBetween;
using Zentri::Drawing::CircleCentre;
using Zentri::Drawing::CMyLine;
using Zentri::Drawing::CMyPoint;
using Zentri::Drawing::Distance;

namespace {

constexpr double TWO_PI = 6.283185307179586;
constexpr double PI = 3.141592653589793;
constexpr double CIRCLE_TOLERANCE = 1.1920928955078125e-07;
constexpr double ARC_TOLERANCE = 1e-6;
constexpr double CLOSE_TOLERANCE = 1e-5;

// Brings an angle in degrees into [0, 360).
double WrapDegrees(double angle) {
    return angle - 360.0 * std::floor(angle / 360.0);
}

// 2 asin(chord / 2 / radius): the angle of a point seen from the centre, 0 .. pi.
double ChordAngle(double chord, double radius) {
    if (!(radius > 0))
        return 0.0;
    return 2 * std::asin(std::clamp(chord / 2 / radius, -1.0, 1.0));
}

// Angle in degrees (-180 .. 180) of point p around centre c.
double PointAngleDegrees(const CMyPoint& p, const CMyPoint& c) {
    double rho = Distance(p.x, p.y, c.x, c.y);
    double angle = ChordAngle(Distance(c.x + rho, c.y, p.x, p.y), rho);
    if (c.y > p.y)
        angle = -angle;
    return angle / TWO_PI * 360;
}

bool Near(const CMyPoint& a, const CMyPoint& b) {
    return std::fabs(a.x - b.x) < CLOSE_TOLERANCE && std::fabs(a.y - b.y) < CLOSE_TOLERANCE;
}

// Every vertex from index 1 to n - 2 lies at the distance of vertex 0 from the centre.
bool OnCommonCircle(const CPolyline& v, const CMyPoint& c, double tolerance) {
    double r0 = Distance(v[0].x, v[0].y, c.x, c.y);
    for (std::size_t i = 1; i + 1 < v.size(); ++i)
        if (!(std::fabs(Distance(v[i].x, v[i].y, c.x, c.y) - r0) < tolerance))
            return false;
    return true;
}

float AngleAsFloat(const CMyPoint& at, const CMyPoint& from, const CMyPoint& to) {
    return float(AngleBetween(at.x, at.y, from.x, from.y, to.x, to.y));
}

} // namespace

bool CPolyline::GetExtents(double& minX, double& maxX, double& minY, double& maxY) const {
    if (empty())
        return false;
    minX = maxX = front().x;
    minY = maxY = front().y;
    for (const auto& p : *this) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return true;
}

void CPolyline::Offset(double dx, double dy) {
    for (auto& p : *this) {
        p.x += dx;
        p.y += dy;
    }
}

bool CPolyline::IsTinyOnScreen(double unitsPerPixelX, double unitsPerPixelY) const {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    GetExtents(minX, maxX, minY, maxY);
    return maxX - minX < 10 * unitsPerPixelX || maxY - minY < 10 * unitsPerPixelY;
}

void CPolyline::GetCircleParameters(double& cx, double& cy, double& radius) const {
    if (size() < 4)
        return;
    const CPolyline& v = *this;
    CMyPoint centre(0, 0);
    CMyLine(v[1], v[0])
        .PerpendicularBisector()
        .Intersect(CMyLine(v[1], v[2]).PerpendicularBisector(), centre);
    cx = centre.x;
    cy = centre.y;
    radius = Distance(v[0].x, v[0].y, cx, cy);
}

void CPolyline::GetArcAngles(double& start, double& end) const {
    if (size() < 4)
        return;
    const CMyPoint& centre = back();
    start = PointAngleDegrees(front(), centre);
    end = PointAngleDegrees((*this)[size() - 2], centre);
}

bool CPolyline::IsRectangle() const {
    if (size() != 4)
        return false;
    const CPolyline& v = *this;
    for (std::size_t i = 0; i < 4; ++i) {
        CMyLine before(v[i], v[(i + 3) % 4]);
        CMyLine after(v[i], v[(i + 1) % 4]);
        if (std::fabs(before.a) < Zentri::Drawing::POINT_TOLERANCE &&
            std::fabs(before.b) < Zentri::Drawing::POINT_TOLERANCE)
            return false;
        // The editing dialogs edit a rectangle through its bounding box, so only a rectangle
        // whose sides follow the axes counts: one side of every corner horizontal, one vertical.
        bool vertical = std::fabs(before.b) < Zentri::Drawing::LINE_TOLERANCE &&
                        std::fabs(after.a) < Zentri::Drawing::LINE_TOLERANCE;
        bool horizontal = std::fabs(before.a) < Zentri::Drawing::LINE_TOLERANCE &&
                          std::fabs(after.b) < Zentri::Drawing::LINE_TOLERANCE;
        if (!vertical && !horizontal)
            return false;
    }
    return true;
}

bool CPolyline::IsArc() const {
    if (size() < 20)
        return false;
    CMyPoint c;
    if (!CircleCentre((*this)[0], (*this)[1], (*this)[2], c))
        return false;
    return OnCommonCircle(*this, c, ARC_TOLERANCE) && std::fabs(back().x - c.x) < ARC_TOLERANCE &&
           std::fabs(back().y - c.y) < ARC_TOLERANCE;
}

bool CPolyline::IsCircle() const {
    if (size() < 20 || IsArc())
        return false;
    CMyPoint c;
    if (!CircleCentre((*this)[0], (*this)[1], (*this)[2], c))
        return false;
    return OnCommonCircle(*this, c, CIRCLE_TOLERANCE);
}

int CPolyline::GetShapeKind() const {
    if (size() == 4)
        return IsRectangle() ? SHAPE_RECTANGLE : SHAPE_POLYGON;
    if (IsArc())
        return SHAPE_ARC;
    return IsCircle() ? SHAPE_CIRCLE : SHAPE_POLYGON;
}

void CPolyline::MakeCircle(double cx, double cy, double radius, int count) {
    if (count < 3)
        return;
    clear();
    reserve(std::size_t(count));
    double step = TWO_PI / count;
    for (int i = 0; i < count; ++i)
        emplace_back(cx + radius * std::cos(i * step), cy + radius * std::sin(i * step));
    closed = 1;
}

void CPolyline::MakeSector(double cx, double cy, double startDegrees, double endDegrees,
                           double radius, int count) {
    if (count < 4)
        return;
    clear();
    double start = WrapDegrees(startDegrees) / 360 * TWO_PI;
    double end = WrapDegrees(endDegrees) / 360 * TWO_PI;
    double sweep = end - start;
    if (sweep < 0)
        sweep += TWO_PI;
    double step = sweep / count;
    for (int i = 0; i < count; ++i) {
        double theta = start + i * step;
        if (theta >= TWO_PI)
            theta -= TWO_PI;
        emplace_back(cx + radius * std::cos(theta), cy + radius * std::sin(theta));
    }
    emplace_back(cx, cy);
    closed = 1;
}

void CPolyline::MakeArcFromPoints(double cx, double cy, double firstX, double firstY,
                                  double secondX, double secondY, double radius, int count) {
    if (count < 4)
        return;
    clear();
    double a1 = ChordAngle(Distance(cx + radius, cy, firstX, firstY), radius);
    if (firstY < cy)
        a1 = -a1;
    double secondRadius = Distance(secondX, secondY, cx, cy);
    double a2 = ChordAngle(Distance(cx + secondRadius, cy, secondX, secondY), secondRadius);
    if (secondY < cy)
        a2 = -a2;
    startAngle = a1 / TWO_PI * 360;
    endAngle = a2 / TWO_PI * 360;
    double base = a1 < 0 ? a1 + TWO_PI : a1;
    double sweep = a2 - a1;
    if (sweep < 0)
        sweep += TWO_PI;
    double step = sweep / count;
    for (int i = 0; i < count; ++i) {
        double theta = i * step + base;
        if (theta >= TWO_PI)
            theta -= TWO_PI;
        emplace_back(cx + radius * std::cos(theta), cy + radius * std::sin(theta));
    }
    emplace_back(cx, cy);
    closed = 1;
}

void CPolyline::Close() {
    if (size() < 4)
        return;
    closed = 1;
    // One pass over neighbour pairs: a removed duplicate is not compared again with the
    // vertex before it, so of three equal neighbours one duplicate stays.
    std::vector<value_type> kept;
    kept.reserve(size());
    kept.push_back(front());
    std::size_t j = 0;
    while (j + 1 < size()) {
        if (Near((*this)[j], (*this)[j + 1])) {
            if (j + 2 < size())
                kept.push_back((*this)[j + 2]);
            j += 2;
        } else {
            kept.push_back((*this)[j + 1]);
            j += 1;
        }
    }
    if (kept.size() > 1 && Near(kept.back(), kept.front()))
        kept.pop_back();
    assign(kept.begin(), kept.end());
}

void CPolyline::Reset() {
    clear();
    lineWidth = 3.0f;
    closed = 0;
    visible = 1;
}

void CPolyline::SimplifyByAngle(const float& toleranceDegrees) {
    if (size() <= 2)
        return;
    // Only the candidate vertex is ever removed, and everything after it is still as it was,
    // so the kept vertices go to a new list and the rest is read from the old one: the
    // vertex at current index i + d is source[j + d].
    const std::vector<value_type> source(begin(), end());
    std::vector<value_type> kept{source[0]};
    const double ct = std::cos(toleranceDegrees / 180.0 * PI);
    const std::size_t last = source.size() - 1;
    bool firstEnd = true;
    for (std::size_t j = 1; j < last; ++j) {
        const CMyPoint anchor = kept.back();
        const CMyPoint p = source[j];
        // The far vertex: the first one at least as far from P around the local circle as
        // the anchor is (the scan wraps to the first vertex); without a circle (collinear
        // vertices) the next vertex.
        std::size_t far = j + 1; // an index into source, or last + 1 for the first vertex
        CMyPoint c;
        if (CircleCentre(anchor, p, source[j + 1], c)) {
            float cA = float(std::cos(AngleAsFloat(c, p, anchor)));
            for (std::size_t m = j + 1; m <= last + 1; ++m) {
                const CMyPoint v = m <= last ? source[m] : kept.front();
                float cm = float(std::cos(AngleAsFloat(c, p, v)));
                if (std::fabs(cm - cA) < 1.1920929e-07f || cA > cm) {
                    far = m;
                    break;
                }
            }
        }
        if (far >= last && firstEnd) {
            firstEnd = false;
            kept.push_back(source[j]);
            continue;
        }
        const CMyPoint farVertex = far <= last ? source[far] : kept.front();
        float cphi = float(std::cos(AngleAsFloat(p, anchor, farVertex)));
        if (ct <= cphi || std::fabs(cphi - ct) <= CIRCLE_TOLERANCE)
            kept.push_back(source[j]);
    }
    kept.push_back(source[last]);
    assign(kept.begin(), kept.end());
}

bool CPolyline::PrecedesByMinX(CPolyline& a, const CPolyline& b) {
    double minX = 0, maxX, minY, maxY;
    a.GetExtents(minX, maxX, minY, maxY);
    a.minXCache = minX;
    double otherMinX = 0;
    b.GetExtents(otherMinX, maxX, minY, maxY);
    return otherMinX < minX;
}
