/*
 * Decides whether two polygons overlap, and joins two outlines into one. OVERLAP_TEST tries a
 * series of separate signs of overlap, from vertex means to crossing edges, and the first that
 * holds settles the answer. P1_INSIDE_P2 links the polygons at their closest pair of vertices and
 * walks one forwards and the other backwards, which leaves polygon 1 as a hole when both are
 * stored in the same direction.
 */
#include "tools/oltrane/polygon_overlap.h"

#include "tools/oltrane/point_in_polygon.h"
#include "tools/oltrane/segment_tests.h"

#include <cmath>

namespace oltrane {

namespace {

constexpr double kInsideEps = 1e-28;
constexpr double kStrictlyLeftSine = 1e-7;
constexpr double kEdgeTouchErr = 1e-6;

// Holds references to the caller's vectors, so it must not outlive them; n, not the vector length,
// sets how many points count.
struct Polygon {
    const std::vector<double>& x;
    const std::vector<double>& y;
    int n;
    // 0-based vertex after i, cyclic.
    int Next(int i) const { return i + 1 == n ? 0 : i + 1; }
    int Previous(int i) const { return i == 0 ? n - 1 : i - 1; }
    // A point on the outline counts as held, since kOnBoundary is 0 and just kOutside lies below
    // it.
    bool Holds(double px, double py) const {
        return LOCPT_INSIDE(px, py, x.data(), y.data(), n, kInsideEps) >= kOnBoundary;
    }
};

bool VertexMeanIn(const Polygon& a, const Polygon& b) {
    double XW = 0, YW = 0;
    for (int i = 0; i < a.n; ++i) {
        XW += a.x[i];
        YW += a.y[i];
    }
    return b.Holds(XW / a.n, YW / a.n);
}

// Some vertex of a lies strictly to the left of every edge of b.
bool VertexLeftOfEveryEdge(const Polygon& a, const Polygon& b) {
    for (int k = 0; k < a.n; ++k) {
        // A point left of every edge sees each edge turn counter-clockwise around it, so the turns
        // cannot cancel and the point is inside b. One edge below the limit, even one merely in
        // line with the point, rules the vertex out.
        int KINSIDE = 1;
        for (int j = 0; j < b.n; ++j) {
            double FSIN = 0, PROD = 0, ANGLE = 0;
            const int j2 = b.Next(j);
            CROSS(b.x[j] - a.x[k], b.y[j] - a.y[k], b.x[j2] - b.x[j], b.y[j2] - b.y[j], FSIN, PROD,
                  ANGLE);
            if (FSIN < kStrictlyLeftSine)
                KINSIDE = 0;
        }
        if (KINSIDE == 1)
            return true;
    }
    return false;
}

// Tests the midpoint between the two neighbours of each vertex. In the square (0,0), (2,0), (2,2),
// (0,2) vertex 0 has the neighbours (0,2) and (2,0), which give the centre (1,1).
bool NeighbourMidpointIn(const Polygon& a, const Polygon& b) {
    for (int k = 0; k < a.n; ++k) {
        const int before = a.Previous(k), after = a.Next(k);
        if (b.Holds((a.x[before] + a.x[after]) / 2, (a.y[before] + a.y[after]) / 2))
            return true;
    }
    return false;
}

// Two edges meet at a point strictly inside at least one of them.
bool EdgesCrossInside(const Polygon& a, const Polygon& b) {
    for (int i = 0; i < a.n; ++i) {
        const int i2 = a.Next(i);
        for (int j = 0; j < b.n; ++j) {
            const int j2 = b.Next(j);
            double XC = 0, YC = 0, ERRL = 0;
            int JSTT = 0, KRX1 = 0, KRX2 = 0;
            LINE_CROSS(a.x[i], a.y[i], a.x[i2], a.y[i2], b.x[j], b.y[j], b.x[j2], b.y[j2], XC, YC,
                       JSTT, KRX1, KRX2, kEdgeTouchErr, ERRL);
            // Two corners that merely meet do not count, but a corner resting inside the other
            // polygon's edge does.
            if (JSTT == kOneContact && (KRX1 == kBetweenEnds || KRX2 == kBetweenEnds))
                return true;
        }
    }
    return false;
}

} // namespace

void OVERLAP_TEST(const std::vector<double>& XP1, const std::vector<double>& YP1, int NP1,
                  const std::vector<double>& XP2, const std::vector<double>& YP2, int NP2,
                  int& KOVERLAP, int /*NODE*/, int /*NODE1*/) {
    KOVERLAP = 0;
    if (NP1 <= 0 || NP2 <= 0)
        return;
    const Polygon p1{XP1, YP1, NP1}, p2{XP2, YP2, NP2};
    // The one-sided tests run in both directions; EdgesCrossInside runs once because it already
    // covers every pair of edges.
    if (VertexMeanIn(p1, p2) || VertexMeanIn(p2, p1) || VertexLeftOfEveryEdge(p1, p2) ||
        VertexLeftOfEveryEdge(p2, p1) || NeighbourMidpointIn(p1, p2) ||
        NeighbourMidpointIn(p2, p1) || EdgesCrossInside(p1, p2))
        KOVERLAP = 1;
}

void P1_INSIDE_P2(const std::vector<double>& XP1, const std::vector<double>& YP1, int NP1,
                  const std::vector<double>& XP2, const std::vector<double>& YP2, int NP2,
                  std::vector<double>& BMAX, std::vector<double>& BMAY, int& NB) {
    BMAX.clear();
    BMAY.clear();
    NB = 0;
    if (NP1 <= 0 || NP2 <= 0)
        return;
    double DISTMIN = 1e49;
    int I1MIN = 0, I2MIN = 0;
    for (int i1 = 0; i1 < NP1; ++i1)
        for (int i2 = 0; i2 < NP2; ++i2) {
            const double DIST = std::hypot(XP1[i1] - XP2[i2], YP1[i1] - YP2[i2]);
            // The strict comparison keeps the first of several equally close pairs.
            if (DIST < DISTMIN) {
                DISTMIN = DIST;
                I1MIN = i1;
                I2MIN = i2;
            }
        }
    auto append = [&](double x, double y) {
        BMAX.push_back(x);
        BMAY.push_back(y);
    };
    // Runs to NP2 inclusive to return to the linking vertex before the outline passes over to
    // polygon 1.
    for (int k = 0; k <= NP2; ++k) {
        const int i = (I2MIN + k) % NP2;
        append(XP2[i], YP2[i]);
    }
    for (int k = 0; k <= NP1; ++k) {
        // The remainder of a negative number is negative in C++, hence the added NP1: with I1MIN =
        // 0 and NP1 = 3 the walk is 0, 2, 1, 0.
        const int i = ((I1MIN - k) % NP1 + NP1) % NP1;
        append(XP1[i], YP1[i]);
    }
    // Each polygon contributes its linking vertex twice: 3 and 4 points give 9.
    NB = NP1 + NP2 + 2;
}

} // namespace oltrane
