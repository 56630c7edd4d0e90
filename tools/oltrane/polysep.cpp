#include "tools/oltrane/polysep.h"

#include <cmath>
#include <utility>

int CHECK_POLYGON_CLOCKWISE(int npoint, std::span<const double> xlist,
                            std::span<const double> ylist) {
    // A single vertex has no turn to look at.
    if (npoint < 2)
        return 0;
    // The next and next-but-one vertex after vertex i (0-based) around the outline.
    auto next = [npoint](int i, int step) { return (i + step) % npoint; };

    double xmin = 1.0e10;
    for (int i = 0; i < npoint; ++i)
        if (xlist[static_cast<std::size_t>(i)] < xmin)
            xmin = xlist[static_cast<std::size_t>(i)];

    // The tolerance is a single-precision constant.
    const double tolerance = static_cast<double>(1.0e-10f);
    int result = 0;
    for (int i = 0; i < npoint; ++i) {
        const auto a = static_cast<std::size_t>(i);
        const auto b = static_cast<std::size_t>(next(i, 1));
        const auto c = static_cast<std::size_t>(next(i, 2));
        if (!(std::fabs(xlist[b] - xmin) < tolerance))
            continue;
        if (!(std::fabs(xlist[a] - xmin) > tolerance || std::fabs(xlist[c] - xmin) > tolerance))
            continue;
        const double turn = (xlist[b] - xlist[a]) * (ylist[c] - ylist[b]) -
                            (xlist[c] - xlist[b]) * (ylist[b] - ylist[a]);
        result = turn < 0.0 ? -1 : 1;
    }
    return result;
}

namespace {

// Reverses the first npoint entries of every list, so the outline runs the other way round.
template <typename... Lists> void ReverseOutline(int npoint, Lists... lists) {
    for (int is = 0; is < npoint / 2; ++is) {
        const auto a = static_cast<std::size_t>(is);
        const auto b = static_cast<std::size_t>(npoint - 1 - is);
        (std::swap(lists[a], lists[b]), ...);
    }
}

} // namespace

void POLYGON_CC(std::span<double> sx, std::span<double> sy, int npoint) {
    if (CHECK_POLYGON_CLOCKWISE(npoint, sx, sy) < 0)
        ReverseOutline(npoint, sx, sy);
}

void POLYGON_CC2(std::span<double> sx, std::span<double> sy, std::span<int> isd, int npoint) {
    if (CHECK_POLYGON_CLOCKWISE(npoint, sx, sy) < 0)
        ReverseOutline(npoint, sx, sy, isd);
}
