#include "tools/oltrane/point_in_polygon.h"

#include <algorithm>
#include <cmath>

namespace oltrane {

namespace {

constexpr double PI = 3.141592653589793;
constexpr double PI2 = 2 * PI;

// The signed turn from direction THETA to direction THETAI along the shorter arc; false
// when the two directions are opposite, so that the point lies on the edge between them.
bool AddTurn(double THETA, double THETAI, double TOL, double& SUM) {
    double ANGLE = std::fabs(THETAI - THETA);
    if (std::fabs(ANGLE - PI) < TOL)
        return false;
    if (ANGLE > PI)
        ANGLE -= PI2;
    if (THETA > THETAI)
        ANGLE = -ANGLE;
    SUM += ANGLE;
    return true;
}

} // namespace

int LOCPT_INSIDE(double X0, double Y0, const double* X, const double* Y, int N0, double EPS) {
    if (N0 < 1)
        return kOutside;
    const double TOL = 4 * EPS * PI;
    const auto [xmin, xmax] = std::minmax_element(X, X + N0);
    const auto [ymin, ymax] = std::minmax_element(Y, Y + N0);
    const double EPS_LENX = std::fabs(*xmax - *xmin) * EPS;
    const double EPS_LENY = std::fabs(*ymax - *ymin) * EPS;
    auto onVertex = [&](double U, double V) {
        return std::fabs(U) < EPS_LENX && std::fabs(V) < EPS_LENY;
    };

    double U = X[0] - X0, V = Y[0] - Y0;
    if (onVertex(U, V))
        return kOnBoundary;
    if (N0 < 2)
        return kOutside;
    const double THETA1 = std::atan2(V, U);
    double SUM = 0, THETA = THETA1;
    for (int I = 1; I < N0; ++I) {
        U = X[I] - X0;
        V = Y[I] - Y0;
        if (onVertex(U, V))
            return kOnBoundary;
        const double THETAI = std::atan2(V, U);
        if (!AddTurn(THETA, THETAI, TOL, SUM))
            return kOnBoundary;
        THETA = THETAI;
    }
    if (!AddTurn(THETA, THETA1, TOL, SUM))
        return kOnBoundary;
    const int M = static_cast<int>(std::fabs(SUM) / PI2 + 0.2);
    return M == 0 ? kOutside : kInside;
}

} // namespace oltrane
