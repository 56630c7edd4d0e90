/*
 * Sums the signed turns of the direction from a point to a polygon's vertices, walked in order and
 * closed back to the first. A total near zero means outside, a full turn or more means inside.
 * Each vertex or edge is tested for contact before its turn is added, so a hit ends the walk at
 * once.
 */
#include "tools/oltrane/point_in_polygon.h"

#include <algorithm>
#include <cmath>

namespace oltrane {

namespace {

constexpr double PI = 3.141592653589793;
constexpr double PI2 = 2 * PI;

} // namespace

BoundaryTests::BoundaryTests(const double* X, const double* Y, int N0, double EPS)
    : TOL(4 * EPS * PI) {
    const auto [xmin, xmax] = std::minmax_element(X, X + N0);
    const auto [ymin, ymax] = std::minmax_element(Y, Y + N0);
    EPS_LENX = std::fabs(*xmax - *xmin) * EPS;
    EPS_LENY = std::fabs(*ymax - *ymin) * EPS;
}

bool BoundaryTests::Opposite(double THETA, double THETAI) const {
    return std::fabs(std::fabs(THETAI - THETA) - PI) < TOL;
}

namespace {

// Adds the signed turn from direction THETA to direction THETAI along the shorter arc.
void AddTurn(double THETA, double THETAI, double& SUM) {
    // Undoes the jump of atan2 at pi: from 3 to -3 the difference 6 becomes 6 - 2 pi = -0.28, and
    // the sign flip below makes it a turn of +0.28.
    double ANGLE = std::fabs(THETAI - THETA);
    if (ANGLE > PI)
        ANGLE -= PI2;
    if (THETA > THETAI)
        ANGLE = -ANGLE;
    SUM += ANGLE;
}

} // namespace

int LOCPT_INSIDE(double X0, double Y0, const double* X, const double* Y, int N0, double EPS) {
    if (N0 < 1)
        return kOutside;
    const BoundaryTests boundary(X, Y, N0, EPS);
    double U = X[0] - X0, V = Y[0] - Y0;
    if (boundary.OnVertex(U, V))
        return kOnBoundary;
    if (N0 < 2)
        return kOutside;
    const double THETA1 = std::atan2(V, U);
    double SUM = 0, THETA = THETA1;
    for (int I = 1; I < N0; ++I) {
        U = X[I] - X0;
        V = Y[I] - Y0;
        if (boundary.OnVertex(U, V))
            return kOnBoundary;
        const double THETAI = std::atan2(V, U);
        if (boundary.Opposite(THETA, THETAI))
            return kOnBoundary;
        AddTurn(THETA, THETAI, SUM);
        THETA = THETAI;
    }
    if (boundary.Opposite(THETA, THETA1))
        return kOnBoundary;
    AddTurn(THETA, THETA1, SUM);
    // The 0.2 absorbs rounding before the cut to an integer: one full turn gives 1.2 and so 1, no
    // turn gives 0.2 and so 0.
    const int M = static_cast<int>(std::fabs(SUM) / PI2 + 0.2);
    return M == 0 ? kOutside : kInside;
}

} // namespace oltrane
