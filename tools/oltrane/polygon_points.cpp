/*
 * Thins point and distance lists, undoes a scaling and sums a signed area. REMOVE_POLY_DUP takes
 * its choice from KEPT_POINTS, so a caller can apply the same positions to another copy of the
 * points. No state outlives a call.
 */
#include "tools/oltrane/polygon_points.h"

#include "tools/oltrane/segment_tests.h"

#include <cmath>

namespace oltrane {

std::vector<int> KEPT_POINTS(const std::vector<double>& XQ, const std::vector<double>& YQ, int N,
                             double ERR) {
    std::vector<int> kept;
    if (N <= 0)
        return kept;
    kept.push_back(0);
    // Measuring from the last kept point stops a slow drift from vanishing: with ERR = 1, x = 0,
    // 0.6, 1.2 keeps 0 and 1.2.
    for (int j = 1; j < N; ++j)
        if (!(std::hypot(XQ[j] - XQ[kept.back()], YQ[j] - YQ[kept.back()]) < ERR))
            kept.push_back(j);
    if (std::hypot(XQ[kept.back()] - XQ[0], YQ[kept.back()] - YQ[0]) < ERR)
        kept.pop_back();
    return kept;
}

void REMOVE_POLY_DUP(std::vector<double>& XQ, std::vector<double>& YQ, int& N, double ERR) {
    const std::vector<int> kept = KEPT_POINTS(XQ, YQ, N, ERR);
    N = static_cast<int>(kept.size());
    // The positions ascend with kept[k] >= k, so this forward copy never overwrites an entry still
    // to be read.
    for (int k = 0; k < N; ++k) {
        XQ[k] = XQ[kept[k]];
        YQ[k] = YQ[kept[k]];
    }
    XQ.resize(N);
    YQ.resize(N);
}

void SCALEBACK(std::vector<double>& XP1, std::vector<double>& YP1, int N, double XSCALE,
               double YSCALE) {
    const double TMPX = 1 / XSCALE, TMPY = 1 / YSCALE;
    for (int i = 0; i < N; ++i) {
        XP1[i] *= TMPX;
        YP1[i] *= TMPY;
    }
}

double AREA_POLY(const std::vector<double>& XP, const std::vector<double>& YP, int N) {
    double TMPA = 0;
    for (int i = 2; i < N; ++i) {
        double FSIN = 0, PROD = 0, ANGLE = 0;
        CROSS(XP[i - 1] - XP[0], YP[i - 1] - YP[0], XP[i] - XP[0], YP[i] - YP[0], FSIN, PROD,
              ANGLE);
        TMPA += 0.5 * PROD;
    }
    return TMPA;
}

void CHK_SAMEPNT(int& N, std::vector<double>& DIST, std::vector<int>& JORD) {
    if (N <= 1)
        return;
    int kept = 0;
    double previous = DIST[0]; // the input entry before the current one
    for (int j = 1; j < N; ++j) {
        const double current = DIST[j];
        // Compares with the input neighbour, even a dropped one, so 0, 0.6e-9, 1.2e-9 shrinks to
        // its first entry.
        if (!(std::fabs(current - previous) < 1e-9)) {
            ++kept;
            DIST[kept] = current;
            JORD[kept] = JORD[j];
        }
        previous = current;
    }
    N = kept + 1;
}

} // namespace oltrane
