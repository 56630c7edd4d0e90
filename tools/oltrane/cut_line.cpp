/*
 * Turns a position along a cut line into a point in the plane, by interpolation when the line is
 * oblique.
 */
#include "tools/oltrane/cut_line.h"

#include <cmath>

namespace oltrane {

namespace {

double FractionAlong(double D, double XA, double YA, double XB, double YB) {
    const double D12 = std::sqrt((XA - XB) * (XA - XB) + (YA - YB) * (YA - YB));
    // Coinciding end points give fraction 0, hence the first point, instead of a division by zero.
    return D12 > 0 ? D / D12 : 0;
}

} // namespace

double XMIX_FUNC(double D, double XA, double YA, double XB, double YB) {
    return XA + FractionAlong(D, XA, YA, XB, YB) * (XB - XA);
}

double YMIX_FUNC(double D, double XA, double YA, double XB, double YB) {
    return YA + FractionAlong(D, XA, YA, XB, YB) * (YB - YA);
}

void CutLine::Point(double s, double& x, double& y) const {
    switch (CUTDIR) {
    case 1:
        x = s;
        y = PA[1];
        return;
    case 2:
        x = PA[0];
        y = s;
        return;
    default:
        // Here s is a distance from PA towards PB: from (0,0) to (3,4), s = 2.5 gives (1.5,2).
        x = XMIX_FUNC(s, PA[0], PA[1], PB[0], PB[1]);
        y = YMIX_FUNC(s, PA[0], PA[1], PB[0], PB[1]);
        return;
    }
}

} // namespace oltrane
