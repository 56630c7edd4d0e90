// Where a point lies relative to one polygon, by the winding angle of its edges.
#pragma once

namespace oltrane {

constexpr int kOutside = -1;
constexpr int kOnBoundary = 0;
constexpr int kInside = 1;

// -1 outside, 0 on the boundary (a vertex or an edge), 1 inside (winding number not 0).
// X, Y hold N0 vertices, the edge from the last back to the first implied; EPS is the
// relative tolerance of the boundary tests (0 switches them off).
int LOCPT_INSIDE(double X0, double Y0, const double* X, const double* Y, int N0, double EPS);

} // namespace oltrane
