// Where a point lies relative to one polygon, by the winding angle of its edges.
#pragma once

#include <cmath>

namespace oltrane {

constexpr int kOutside = -1;
constexpr int kOnBoundary = 0;
constexpr int kInside = 1;

// -1 outside, 0 on the boundary (a vertex or an edge), 1 inside (winding number not 0).
// X, Y hold N0 vertices, the edge from the last back to the first implied; EPS is the
// relative tolerance of the boundary tests (0 switches them off).
int LOCPT_INSIDE(double X0, double Y0, const double* X, const double* Y, int N0, double EPS);

// The two boundary tests of LOCPT_INSIDE for one polygon. A point lies on the boundary
// exactly when one of them holds for some vertex or edge; each looks at one vertex or one
// edge only.
class BoundaryTests {
public:
    BoundaryTests(const double* X, const double* Y, int N0, double EPS);
    // Whether the offsets (U, V) from the point to a vertex put the point on it.
    bool OnVertex(double U, double V) const {
        return std::fabs(U) < EPS_LENX && std::fabs(V) < EPS_LENY;
    }
    // Whether the directions THETA and THETAI (atan2 of the offsets to an edge's two ends)
    // are opposite, so that the point lies on the edge between them.
    bool Opposite(double THETA, double THETAI) const;

private:
    double TOL = 0, EPS_LENX = 0, EPS_LENY = 0;
};

} // namespace oltrane
