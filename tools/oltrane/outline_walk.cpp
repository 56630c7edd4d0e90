/*
 * Finds the common, joined or left-over area of two polygons by pairing their shared vertices and
 * walking the edges from pair to pair. POLYGON_CRS0 pairs the points, picks a start crossing and
 * lets Hop run along one polygon at a time; at each stop a direction test chooses which polygon to
 * follow next. Hops leave marks and traced edges in the two WalkSide records, and
 * DifferenceOutlines builds the remainders from these, so it has to run after the walk. Without a
 * genuine crossing there is no walk, and only coinciding outlines yield a result.
 */
#include "tools/oltrane/outline_walk.h"

#include "tools/oltrane/console.h"
#include "tools/oltrane/point_in_polygon.h"
#include "tools/oltrane/polygon_points.h"
#include "tools/oltrane/segment_tests.h"
#include "tools/oltrane/wall_point_order.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace oltrane {

namespace {

constexpr double kErr = 1e-6;
constexpr double kHelperInsideEps = 1e-8;
constexpr double kTouchInsideEps = 1e-6;
constexpr double kDifferenceChainErr = 1e-4;
constexpr double kAreaWarningRatio = 0.01;
constexpr double kPi = 3.141592653589793;
constexpr int kNoPartner = -1;

int Next(int i, int n) {
    return i + 1 == n ? 0 : i + 1;
}

// Where the point 5 * ERR to the left of the midpoint of the edge (X0, Y0) -> (X1, Y1) lies
// relative to the polygon.
int LeftOfMidpoint(double X0, double Y0, double X1, double Y1, double ERR,
                   const std::vector<double>& X, const std::vector<double>& Y, int N) {
    // The left normal of the unit direction (VX, VY) is (-VY, VX): for the edge (0, 0) -> (2, 0)
    // and ERR 1e-6 the test point is (1, 0.000005). The edge must be longer than zero, since its
    // direction is divided by the length.
    const double SMALL = 5 * ERR;
    const double length = std::hypot(X1 - X0, Y1 - Y0);
    const double VX = (X1 - X0) / length, VY = (Y1 - Y0) / length;
    const double UX = -VY, UY = VX;
    const double XM = (X0 + X1) / 2, YM = (Y0 + Y1) / 2;
    return LOCPT_INSIDE(XM + SMALL * UX, YM + SMALL * UY, X.data(), Y.data(), N, kHelperInsideEps);
}

// One polygon as the walk sees it: its points, crossing partners, visited marks, traced
// edges and the marks of the edges that became part of an outline.
struct WalkSide {
    // References to the caller's vectors, which must outlive this record and keep their size.
    const std::vector<double>& x;
    const std::vector<double>& y;
    int n;
    // Indexed by point; mark[q] stands for the edge leaving point q. used means "paired" while
    // crossings are collected and "visited" during the walk.
    std::vector<int> partner, used, mark;
    std::vector<std::pair<int, int>> edges; // traced edges: start and end point

    WalkSide(const std::vector<double>& px, const std::vector<double>& py, int count)
        : x(px), y(py), n(count), partner(count, kNoPartner), used(count, 0), mark(count, 0) {}
};

// Callers first check that both points are unused, which keeps the pairing one to one.
void Pair(WalkSide& one, int i, WalkSide& two, int j, int& NUM_CROSS) {
    two.partner[j] = i;
    one.partner[i] = j;
    ++NUM_CROSS;
    one.used[i] = two.used[j] = 1;
}

// The outline being traced and the walk's position on both polygons.
struct Trace {
    std::vector<double> XQN, YQN;
    double X0 = 0, Y0 = 0;
    int II = 0, JJ = 0;
    int ICROSS_CNT = 0;
};

enum class HopEnd { Crossing, Closed, NoCrossing };

// Runs along `own` from its point `from` to the next crossing: every passed point joins the
// outline, every passed edge is traced. `start` is own's point where the outline began.
HopEnd Hop(WalkSide& own, WalkSide& other, int from, int start, int& ownIndex, int& otherIndex,
           Trace& t) {
    // The modulo carries the run past the last point: with n = 4 and from = 3 the first edge is 3
    // -> 0.
    for (int k = 1; k <= own.n + 1; ++k) {
        const int p = (from + k) % own.n, q = (from + k - 1) % own.n;
        own.edges.emplace_back(q, p);
        own.mark[q] = 1;
        own.used[p] = 1;
        if (own.partner[p] == kNoPartner) {
            t.XQN.push_back(own.x[p]);
            t.YQN.push_back(own.y[p]);
            continue;
        }
        ++t.ICROSS_CNT;
        t.X0 = own.x[p];
        t.Y0 = own.y[p];
        ownIndex = p;
        otherIndex = own.partner[p];
        // The start is not added again, so the outline holds it once. Its partner is marked as
        // well because the search for the next start reads polygon 1's marks, even when the
        // outline closes along polygon 2.
        if (p == start) {
            other.used[otherIndex] = 1;
            return HopEnd::Closed;
        }
        t.XQN.push_back(own.x[p]);
        t.YQN.push_back(own.y[p]);
        return HopEnd::Crossing;
    }
    return HopEnd::NoCrossing;
}

// The edges of `own` that no outline used, then the traced edges of `other` reversed,
// chained into closed outlines in the caller's units.
void DifferenceOutlines(const WalkSide& own, const WalkSide& other, double XSCALE, double YSCALE,
                        CurveSet& out) {
    // With own the square (0, 0)-(2, 2) and other (1, 1)-(3, 3), the overlap used own's (2, 1) ->
    // (2, 2) -> (1, 2) and other's (1, 2) -> (1, 1) -> (2, 1). Own's four unmarked edges plus (2,
    // 1) -> (1, 1) -> (1, 2) close to an L. The reversal is needed because the remainder lies on
    // the other side of those edges than the overlap.
    std::vector<double> XEDGE, YEDGE;
    for (int j = 0; j < own.n; ++j) {
        if (own.mark[j] != 0)
            continue;
        const int j2 = Next(j, own.n);
        XEDGE.insert(XEDGE.end(), {own.x[j], own.x[j2]});
        YEDGE.insert(YEDGE.end(), {own.y[j], own.y[j2]});
    }
    for (const auto& [from, to] : other.edges) {
        XEDGE.insert(XEDGE.end(), {other.x[to], other.x[from]});
        YEDGE.insert(YEDGE.end(), {other.y[to], other.y[from]});
    }
    const int NW = static_cast<int>(XEDGE.size() / 2);
    if (NW < 1) {
        out.Clear();
        out.JPT.push_back(0);
        return;
    }
    // Paired vertices may differ by up to kErr, so edge ends from the two polygons need not match
    // exactly; the chaining tolerance is 100 times wider.
    PICK_AND_SORT_WALLPNT_ERXY(XEDGE, YEDGE, NW, out.X, out.Y, out.JPT, out.N, kDifferenceChainErr,
                               kDifferenceChainErr);
    SCALEBACK(out.X, out.Y, out.JPT[out.N] - 1, XSCALE, YSCALE);
}

// Every point of polygon a lies inside or on polygon b.
bool NoPointOutside(const std::vector<double>& XA, const std::vector<double>& YA, int NA,
                    const std::vector<double>& XB, const std::vector<double>& YB, int NB) {
    // An empty polygon a passes, which is why the caller checks the counts first.
    for (int i = 0; i < NA; ++i)
        if (LOCPT_INSIDE(XA[i], YA[i], XB.data(), YB.data(), NB, kTouchInsideEps) == kOutside)
            return false;
    return true;
}

} // namespace

int LEFT_PT_VALID(double X1, double Y1, double X2, double Y2, double X4, double Y4, double ERR,
                  const std::vector<double>& XQ1, const std::vector<double>& YQ1, int NQ1,
                  const std::vector<double>& XQ2, const std::vector<double>& YQ2, int NQ2) {
    // Each edge is tested against the other polygon. Opposite signs make a crossing; equal signs
    // or a 0 from either test do not.
    const int INSD1 = LeftOfMidpoint(X1, Y1, X2, Y2, ERR, XQ2, YQ2, NQ2);
    const int INSD2 = LeftOfMidpoint(X1, Y1, X4, Y4, ERR, XQ1, YQ1, NQ1);
    return INSD1 * INSD2 < 0 ? 1 : 0;
}

int LEFT_PT_CHECKIN(double X0, double Y0, double XI_NEXT, double YI_NEXT, double XJ_NEXT,
                    double YJ_NEXT, double ERR, const std::vector<double>& XQ1,
                    const std::vector<double>& YQ1, int NQ1, const std::vector<double>& XQ2,
                    const std::vector<double>& YQ2, int NQ2, int MODE) {
    auto follows = [MODE](int INSD) { return MODE == kUnionMode ? INSD < 0 : INSD > 0; };
    if (follows(LeftOfMidpoint(X0, Y0, XI_NEXT, YI_NEXT, ERR, XQ2, YQ2, NQ2)))
        return 1;
    if (follows(LeftOfMidpoint(X0, Y0, XJ_NEXT, YJ_NEXT, ERR, XQ1, YQ1, NQ1)))
        return 2;
    return 1;
}

int VEC3_LEFT_MOST(double DXIN, double DYIN, double DX1, double DY1, double DX2, double DY2) {
    // Angles below pi are left turns and those above it right turns. Within one group the larger
    // angle lies farther left, and a left turn beats a right one: heading (-1, 0), the direction
    // (0, -1) beats going straight on.
    const double A1 = INTANG_3PT(DX1, DY1, 0, 0, DXIN, DYIN);
    const double A2 = INTANG_3PT(DX2, DY2, 0, 0, DXIN, DYIN);
    if (A1 <= kPi && A2 <= kPi)
        return A1 >= A2 ? 1 : 2;
    if (A1 >= kPi && A2 >= kPi)
        return A1 >= A2 ? 1 : 2;
    if (A1 >= kPi && A2 <= kPi)
        return 2;
    return 1;
}

void POLYGON_CRS0(std::vector<double>& XQ1, std::vector<double>& YQ1, int& NQ1,
                  std::vector<double>& XQ2, std::vector<double>& YQ2, int& NQ2, int& KOLAP,
                  double& AREA_OLAP, int /*NODE*/, int /*NODE1*/, double XSCALE, double YSCALE,
                  CurveSet& OLAP, int MODE, CurveSet& BMA, CurveSet& AMB) {
    OLAP.Clear();
    // Has to come before the WalkSide records, whose arrays are sized by the remaining counts.
    REMOVE_POLY_DUP(XQ1, YQ1, NQ1, kErr);
    REMOVE_POLY_DUP(XQ2, YQ2, NQ2, kErr);
    WalkSide one(XQ1, YQ1, NQ1), two(XQ2, YQ2, NQ2);

    // Shared vertices where the edges leaving them are not parallel; the walk starts at the
    // first genuine crossing among them.
    int NUM_CROSS = 0, I0 = 0, J0 = 0;
    bool I1ST = false;
    double AREA_TINY = 0;
    for (int i = 0; i < NQ1; ++i) {
        const int i2 = Next(i, NQ1);
        for (int j = 0; j < NQ2; ++j) {
            const int j2 = Next(j, NQ2);
            double XX = 0, YY = 0;
            int JSTT = 0, KRX1 = 0, KRX2 = 0;
            LINE_CROSS(XQ1[i], YQ1[i], XQ1[i2], YQ1[i2], XQ2[j], YQ2[j], XQ2[j2], YQ2[j2], XX, YY,
                       JSTT, KRX1, KRX2, kErr, AREA_TINY);
            // Only contacts at the start of both edges count, so a shared vertex is taken at the
            // edges leaving it and not again at those arriving.
            if (JSTT != kOneContact || KRX1 != kAtFirstEnd || KRX2 != kAtFirstEnd)
                continue;
            if (!I1ST && LEFT_PT_VALID(XQ1[i], YQ1[i], XQ1[i2], YQ1[i2], XQ2[j2], YQ2[j2], kErr,
                                       XQ1, YQ1, NQ1, XQ2, YQ2, NQ2) == 1) {
                I1ST = true;
                I0 = i;
                J0 = j;
            }
            // Pairing does not ask for a genuine crossing, so vertices where the outlines merely
            // touch also become stops for Hop.
            if (one.used[i] == 0 && two.used[j] == 0)
                Pair(one, i, two, j, NUM_CROSS);
        }
    }

    // A single pair gets a second one from two coincident points that are both unpaired.
    if (NUM_CROSS == 1) {
        // The pass above skips a shared vertex whose leaving edges are parallel, as where the
        // outlines run together. Here position alone decides, within kErr on each axis, and the
        // last match wins.
        int I2ND = -1, J2ND = -1;
        for (int i = 0; i < NQ1; ++i)
            for (int j = 0; j < NQ2; ++j)
                if (std::fabs(XQ1[i] - XQ2[j]) <= kErr && std::fabs(YQ1[i] - YQ2[j]) <= kErr &&
                    one.used[i] == 0 && two.used[j] == 0) {
                    I2ND = i;
                    J2ND = j;
                }
        if (I2ND >= 0)
            Pair(one, I2ND, two, J2ND, NUM_CROSS);
    }

    if (!I1ST) {
        // No genuine crossing: the outlines coincide when no point of either lies outside
        // the other.
        const bool JTOUCH = NQ1 > 0 && NQ2 > 0 && NoPointOutside(XQ1, YQ1, NQ1, XQ2, YQ2, NQ2) &&
                            NoPointOutside(XQ2, YQ2, NQ2, XQ1, YQ1, NQ1);
        BMA.Clear();
        AMB.Clear();
        // A polygon strictly inside the other also ends here: the outer one's corners lie outside
        // the inner one, so KOLAP is 0.
        if (!JTOUCH) {
            KOLAP = 0;
            AREA_OLAP = 0.0;
            return;
        }
        KOLAP = 1;
        // This path scales the caller's own vectors in place, while the walk below scales only its
        // traced copy.
        SCALEBACK(XQ1, YQ1, NQ1, XSCALE, YSCALE);
        OLAP.Append(XQ1, YQ1);
        const double TMPA1 = AREA_POLY(XQ1, YQ1, NQ1);
        SCALEBACK(XQ2, YQ2, NQ2, XSCALE, YSCALE);
        const double TMPA2 = AREA_POLY(XQ2, YQ2, NQ2);
        const double larger = std::max(std::fabs(TMPA1), std::fabs(TMPA2));
        // Avoids dividing by zero. Areas of 100 and 98 give a ratio of 0.02, which warns, and
        // AREA_OLAP becomes 98.
        if (larger > 0) {
            const double RATIO = std::fabs(TMPA1 - TMPA2) / larger;
            if (RATIO > kAreaWarningRatio)
                SAY("WARNING: z-connectivity approximated. ratio=", RATIO);
        }
        AREA_OLAP = std::min(TMPA1, TMPA2);
        return;
    }

    // The walk. A union outline can hold every point of both polygons; an outline that
    // grows beyond that without closing is abandoned.
    std::fill(one.used.begin(), one.used.end(), 0);
    std::fill(two.used.begin(), two.used.end(), 0);
    const std::size_t longestOutline = static_cast<std::size_t>(NQ1) + NQ2 + 5;
    AREA_OLAP = 0.0;
    Trace t;
    for (;;) {
        t.X0 = XQ1[I0];
        t.Y0 = YQ1[I0];
        const int I_START = I0, J_START = J0;
        t.II = I0;
        t.JJ = J0;
        t.XQN.clear();
        t.YQN.clear();
        HopEnd end = HopEnd::Crossing;
        while (end == HopEnd::Crossing) {
            if (t.XQN.empty()) {
                t.XQN.push_back(t.X0);
                t.YQN.push_back(t.Y0);
            }
            const std::size_t IQ = t.XQN.size();
            // Leaving here keeps end at Crossing, so the check after the loop drops this outline
            // and ends the walk; outlines already in OLAP stay.
            if (IQ > longestOutline)
                break;
            const int inext = Next(t.II, NQ1), jnext = Next(t.JJ, NQ2);
            const double XI_NEXT = XQ1[inext], YI_NEXT = YQ1[inext];
            const double XJ_NEXT = XQ2[jnext], YJ_NEXT = YQ2[jnext];
            int JFLAG = 1;
            // With only the start point there is no incoming direction yet, so the first choice
            // rests on the inside test instead of the turn.
            if (IQ <= 1) {
                JFLAG = LEFT_PT_CHECKIN(t.X0, t.Y0, XI_NEXT, YI_NEXT, XJ_NEXT, YJ_NEXT, kErr, XQ1,
                                        YQ1, NQ1, XQ2, YQ2, NQ2, MODE);
            } else {
                JFLAG =
                    VEC3_LEFT_MOST(t.XQN[IQ - 1] - t.XQN[IQ - 2], t.YQN[IQ - 1] - t.YQN[IQ - 2],
                                   XI_NEXT - t.X0, YI_NEXT - t.Y0, XJ_NEXT - t.X0, YJ_NEXT - t.Y0);
                // The overlap hugs the left-most edge, the union the other one.
                if (MODE == kUnionMode)
                    JFLAG = JFLAG == 1 ? 2 : 1;
            }
            // On polygon 2 the roles of JJ and II swap. Hop takes its from argument by value, so
            // overwriting the same index through ownIndex is harmless.
            end = JFLAG == 2 ? Hop(two, one, t.JJ, J_START, t.JJ, t.II, t)
                             : Hop(one, two, t.II, I_START, t.II, t.JJ, t);
        }
        if (end != HopEnd::Closed)
            break;

        KOLAP = 1;
        const int NQN = static_cast<int>(t.XQN.size());
        // XQ1 to YQ2 stay in scaled units, as the next outline and the differences still read
        // them; the area is taken after scaling and so is in the caller's units.
        SCALEBACK(t.XQN, t.YQN, NQN, XSCALE, YSCALE);
        OLAP.Append(t.XQN, t.YQN);
        AREA_OLAP += AREA_POLY(t.XQN, t.YQN, NQN);
        if (AREA_OLAP < AREA_TINY)
            KOLAP = 0;

        // ICROSS_CNT runs on across outlines and includes each closing crossing; the two squares
        // of the example above stop at 2 of 2.
        if (MODE == kUnionMode || t.ICROSS_CNT >= NUM_CROSS)
            break;
        int nextStart = -1;
        for (int i = 0; i < NQ1 && nextStart < 0; ++i)
            if (one.used[i] == 0 && one.partner[i] != kNoPartner)
                nextStart = i;
        if (nextStart < 0)
            break;
        I0 = nextStart;
        J0 = one.partner[nextStart];
    }

    if (MODE == kUnionMode || MODE == kOverlapMode)
        return;
    DifferenceOutlines(two, one, XSCALE, YSCALE, BMA);
    DifferenceOutlines(one, two, XSCALE, YSCALE, AMB);
}

} // namespace oltrane
