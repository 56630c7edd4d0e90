#include "tools/oltrane/polygon_offset.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace oltrane {

namespace {

// A unit sum of edge directions shorter than this counts as no turn at all: the two edges
// run straight back on each other.
constexpr double kSpikeLength = 1e-12;

struct Vector {
    double x = 0, y = 0;
};

// The unit vector of a non-zero vector; scaled first, so that tiny and huge components
// keep their direction.
Vector Unit(Vector v) {
    const double scale = std::max(std::fabs(v.x), std::fabs(v.y));
    const Vector s{v.x / scale, v.y / scale};
    const double length = std::hypot(s.x, s.y);
    return {s.x / length, s.y / length};
}

bool SamePoint(std::span<const double> XP, std::span<const double> YP, std::size_t a,
               std::size_t b) {
    return XP[a] == XP[b] && YP[a] == YP[b];
}

// For every vertex, the vertices before and after it around the outline that differ from
// it: runs of repeated vertices are walked once, so the search stays linear. Both are the
// vertex itself when all vertices coincide.
void DistinctNeighbours(std::span<const double> XP, std::span<const double> YP,
                        std::vector<std::size_t>& before, std::vector<std::size_t>& after) {
    const std::size_t n = XP.size();
    before.assign(n, 0);
    after.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        before[i] = after[i] = i;
    // A vertex that starts a run: it differs from the one before it.
    std::size_t start = n;
    for (std::size_t i = 0; i < n && start == n; ++i)
        if (!SamePoint(XP, YP, i, (i + n - 1) % n))
            start = i;
    if (start == n)
        return;
    // The runs in outline order, each by its first vertex and its length.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t i = (start + step) % n;
        if (step == 0 || !SamePoint(XP, YP, i, (i + n - 1) % n))
            runs.emplace_back(i, 0);
        ++runs.back().second;
    }
    const std::size_t r = runs.size();
    for (std::size_t k = 0; k < r; ++k)
        for (std::size_t m = 0; m < runs[k].second; ++m) {
            const std::size_t i = (runs[k].first + m) % n;
            before[i] = runs[(k + r - 1) % r].first;
            after[i] = runs[(k + 1) % r].first;
        }
}

} // namespace

void SHIFT_IN_OUT(std::span<const double> XP, std::span<const double> YP, double DSHIFT, int INOUT,
                  std::span<double> XQ, std::span<double> YQ) {
    const std::size_t n = XP.size();
    std::vector<std::size_t> before, after;
    DistinctNeighbours(XP, YP, before, after);
    for (std::size_t i = 0; i < n; ++i) {
        XQ[i] = XP[i];
        YQ[i] = YP[i];
        if (before[i] == i)
            continue; // every vertex lies on this one
        const Vector v1 = Unit({XP[i] - XP[before[i]], YP[i] - YP[before[i]]});
        const Vector v2 = Unit({XP[after[i]] - XP[i], YP[after[i]] - YP[i]});
        Vector v3{v1.x + v2.x, v1.y + v2.y};
        if (std::hypot(v3.x, v3.y) < kSpikeLength)
            v3 = v1;
        const Vector v4 = INOUT == kMoveInward ? Vector{-v3.y, v3.x} : Vector{v3.y, -v3.x};
        const Vector move = Unit(v4);
        XQ[i] = XP[i] + DSHIFT * move.x;
        YQ[i] = YP[i] + DSHIFT * move.y;
    }
}

void SHIFT_IN_OUT_SIMPLE(std::span<const double> XP, std::span<const double> YP, double DSHIFT,
                         int INOUT, std::span<double> XQ, std::span<double> YQ) {
    if (XP.empty())
        return;
    const auto [xmin, xmax] = std::minmax_element(XP.begin(), XP.end());
    const auto [ymin, ymax] = std::minmax_element(YP.begin(), YP.end());
    const double XC = 0.5 * (*xmax + *xmin);
    const double YC = 0.5 * (*ymax + *ymin);
    const double shift = INOUT == kMoveInward ? -DSHIFT : DSHIFT;
    // The factor that moves a half width h by the shift; 1 where the box has no extent.
    auto factor = [shift](double h) { return h == 0 ? 1.0 : (h + shift) / h; };
    const double FRX = factor(*xmax - XC);
    const double FRY = factor(*ymax - YC);
    for (std::size_t i = 0; i < XP.size(); ++i) {
        XQ[i] = (XP[i] - XC) * FRX + XC;
        YQ[i] = (YP[i] - YC) * FRY + YC;
    }
}

int DISTINCT_VERTEX_COUNT(std::span<const double> XP, std::span<const double> YP) {
    std::vector<std::pair<double, double>> points;
    points.reserve(XP.size());
    for (std::size_t i = 0; i < XP.size(); ++i)
        points.emplace_back(XP[i], YP[i]);
    std::sort(points.begin(), points.end());
    return static_cast<int>(std::unique(points.begin(), points.end()) - points.begin());
}

} // namespace oltrane
