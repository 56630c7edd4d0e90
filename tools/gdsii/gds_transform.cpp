/*
 * Carries points from a placed structure into its parent's frame and finds where the instances of
 * an array sit. Child chains a reference onto the placement above it, keeping the quarter-turn
 * count in step with the angle, because RotatePoint ignores the angle when that count is 0 to 3.
 * ArrayLattice turns an array's three points into steps that Instance multiplies out.
 */
#include "tools/gdsii/gds_transform.h"

#include <cmath>
#include <numbers>

namespace trovik {

int QuarterTurns(double angle) {
    if (!std::isfinite(angle) || std::fmod(angle, 90) != 0)
        return -1;
    // Reducing before the cast keeps huge angles in range, and adding 4 lifts negative remainders:
    // -90 gives -1, then 3.
    return int(((long long)std::fmod(angle / 90, 4) % 4 + 4) % 4);
}

void RotatePoint(CCoord& p, double angle, int quarterTurns) {
    if (p.x == 0 && p.y == 0)
        return;
    switch (quarterTurns) {
    case 0:
        return;
    case 1:
        p = {-p.y, p.x};
        return;
    case 2:
        p = {-p.x, -p.y};
        return;
    case 3:
        p = {p.y, -p.x};
        return;
    default:
        break;
    }
    const double r = std::sqrt(p.x * p.x + p.y * p.y);
    const double t = std::atan2(p.y, p.x) + angle / 180 * std::numbers::pi;
    p = {r * std::cos(t), r * std::sin(t)};
}

void RotatePoint(CCoord& p, double angle) {
    RotatePoint(p, angle, QuarterTurns(angle));
}

double fmod360(double angle) {
    if (angle >= 360)
        return angle - 360;
    if (angle <= -360)
        return angle + 360;
    return angle;
}

Placement Placement::Child(const CGDSStrans& reference, const CCoord& position) const {
    Placement child;
    child.offset = Apply(position);
    child.mag = reference.GetMag() * mag;
    child.mirror = reference.IsReflect() != mirror;
    // A mirrored parent reverses the sense of rotation: at 90 degrees, a reference turned by 30
    // ends at 60.
    child.angle = fmod360(mirror ? angle - reference.GetAngle() : angle + reference.GetAngle());
    child.quarterTurns = QuarterTurns(child.angle);
    return child;
}

ArrayLattice::ArrayLattice(const CGDSAREF& array) {
    const std::size_t columns = array.GetNumCol(), rows = array.GetNumRow();
    if (columns == 0 || rows == 0)
        return; // no instances
    // An array without points has all three at the origin of its parent.
    const CCoord p0 = array.GetNthCoord(0), p1 = array.GetNthCoord(1), p2 = array.GetNthCoord(2);
    origin = p0;
    // The points span the whole array, so 4 columns over 400 units step by 100.
    columnStep = {(p1.x - p0.x) / double(columns), (p1.y - p0.y) / double(columns)};
    rowStep = {(p2.x - p0.x) / double(rows), (p2.y - p0.y) / double(rows)};
    columnsOuter = p0.x == p1.x && p0.y == p2.y;
    outerCount = columnsOuter ? columns : rows;
    innerCount = columnsOuter ? rows : columns;
}

CCoord ArrayLattice::Instance(std::size_t k) const {
    // With innerCount 3, k = 7 gives outer 2 and inner 1.
    const double outer = double(k / innerCount), inner = double(k % innerCount);
    const double column = columnsOuter ? outer : inner, row = columnsOuter ? inner : outer;
    return origin + columnStep * column + rowStep * row;
}

} // namespace trovik
