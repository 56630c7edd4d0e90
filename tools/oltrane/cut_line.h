// One cut line of the plan: its two ends, its along-cut coordinate and the layout point of
// a position on it.
#pragma once

namespace oltrane {

// The point at distance D from (XA, YA) towards (XB, YB); coincident ends give (XA, YA).
double XMIX_FUNC(double D, double XA, double YA, double XB, double YB);
double YMIX_FUNC(double D, double XA, double YA, double XB, double YB);

struct CutLine {
    int CUTDIR = 1;        // 1 along x, 2 along y, 3 mixed-coordinate cut
    double PA[2] = {0, 0}; // start point
    double PB[2] = {0, 0}; // end point
    double D1 = 0, D2 = 0; // range of the along-cut coordinate

    // The along-cut coordinate of a contact (U, V) that POLY_INTERCEPT reports.
    double Along(double U, double V) const { return CUTDIR == 2 ? V : U; }
    // The layout point of along-cut coordinate s.
    void Point(double s, double& x, double& y) const;
};

} // namespace oltrane
