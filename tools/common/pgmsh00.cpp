/*
 * Spreads points over an interval in one of three patterns, chosen by the ratio. The entry routine
 * sizes the array and writes both ends, then one helper fills the interior positions only, so the
 * ends stay exact. Helpers count positions from 1, hence xx[i - 1].
 */
#include "tools/common/pgmsh00.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {

[[noreturn]] void StopTooFewPoints() {
    std::cout << " Mesh error: too few mesh allocated in an edge\n"
                 " There must be at least 2 mesh points per edge\n"
                 " Please check your input file related to\n"
                 " mesh allocattion.\n"
                 " Procedure=pgmsh00\n"
              << std::flush;
    std::exit(1);
}

// Offset from the first point after `steps` steps, the first step being `firstStep` and each
// next one `ratio` times the one before. Evaluated as (d * (r^k - 1)) / (r - 1); with
// ratio 1 the steps are all equal.
double SeriesOffset(double firstStep, double ratio, int steps) {
    if (ratio == 1.0)
        return firstStep * steps;
    return (firstStep * (std::pow(ratio, steps) - 1.0)) / (ratio - 1.0);
}

void PlaceUniform(double a, double b, int n, std::vector<double>& xx) {
    for (int i = 2; i <= n - 1; ++i)
        xx[i - 1] = a + ((b - a) * (i - 1)) / (n - 1);
}

void PlaceGeometric(double a, double b, double r, int n, std::vector<double>& xx) {
    const double t = std::pow(r, n - 1);
    if (t == 1.0) {
        PlaceUniform(a, b, n, xx);
        return;
    }
    // The first step is chosen so that n - 1 growing steps sum to b - a: from 0 to 7 with r = 2
    // and n = 4, t is 8, d is 1 and the points are 0, 1, 3, 7.
    const double d = ((b - a) * (r - 1.0)) / (t - 1.0);
    for (int i = 2; i <= n - 1; ++i)
        xx[i - 1] = a + SeriesOffset(d, r, i - 1);
}

void PlaceSymmetric(double a, double b, double r, int n, double shift, std::vector<double>& xx) {
    const double f = 2.0 * shift + 1.0;
    const double g = 1.0 - 2.0 * shift;
    int m = 0;
    if (n % 2 == 1) {
        const int h = (n - 1) / 2;
        m = h + 1;
        const double t = std::pow(r, h);
        const double d = (r == 1.0) ? ((b - a) * 0.5) / h : ((b - a) * 0.5 * (r - 1.0)) / (t - 1.0);
        xx[m - 1] = a + (b - a) * 0.5 * f;
        for (int i = 2; i <= m - 1; ++i)
            xx[i - 1] = a + SeriesOffset(d, r, i - 1) * f;
    } else {
        m = n / 2;
        const double t = std::pow(r, m - 1);
        // An even count has no centre point: m - 1 steps on each side enclose a middle step of d *
        // r^(m-1). For n = 6 and r = 2, w = 6 + 4 = 10, so 0 to 10 without shift gives 0, 1, 3, 7,
        // 9, 10.
        const double w = (r == 1.0) ? 2.0 * (m - 1) + t : ((t - 1.0) * 2.0) / (r - 1.0) + t;
        const double d = (b - a) / w;
        for (int i = 2; i <= m; ++i)
            xx[i - 1] = a + SeriesOffset(d, r, i - 1) * f;
    }
    // Mirrors the finished left half, so it must run last; dividing by f undoes the left stretch
    // before g applies.
    for (int i = n - 1; i >= m + 1; --i)
        xx[i - 1] = b - ((xx[n - i] - a) * g) / f;
}

} // namespace

void PGMSH00(double start, double end, double& ratio, int pointCount, int& countPlaced,
             std::vector<double>& points, double shift) {
    countPlaced = pointCount;
    if (pointCount <= 1)
        StopTooFewPoints();
    points.assign(static_cast<std::size_t>(pointCount), 0.0);
    points.front() = start;
    points.back() = end;
    if (pointCount == 2)
        return;
    if (ratio == 1.0) {
        PlaceUniform(start, end, pointCount, points);
    } else if (ratio > 0.0) {
        PlaceGeometric(start, end, ratio, pointCount, points);
    } else {
        // The caller's variable loses its sign here, so passing it again unchanged selects grading
        // from the start instead of symmetric grading.
        ratio = std::fabs(ratio);
        PlaceSymmetric(start, end, ratio, pointCount, shift, points);
    }
}
