/*
 * Joins loose directed segments end to end into point loops and cleans each loop of repeated and
 * collinear points. The loop builder hands the still unused edges to the chaining routine, which
 * starts from the first of them, grows a chain both ways and reports the edges it used; this
 * repeats until no edge is left. One rules structure carries the tolerances and choices through
 * all steps, and the remaining entry points only fill it in and pass their arguments on. The marks
 * of used segments drive the process: a segment enters one chain at most, and the outer loop ends
 * because of them.
 */
#include "tools/oltrane/wall_point_order.h"

#include "tools/oltrane/segment_tests.h"

#include <cmath>

namespace oltrane {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Neighbouring doubles near 1 differ by about 2e-16, so there this tolerance means exact equality.
// It cannot be 0, because COMP_2PNTS compares strictly and would then reject even identical
// points.
constexpr double kEdgeTouch = 1e-19;
constexpr int kLongestUnthinnedLoop = 20;

struct Point {
    double x, y;
};

// Inclusive, unlike Same: a gap of exactly errX still links two segments, but does not make two
// points count as repeated or a chain as closed.
bool Within(const Point& a, double x, double y, const WallPointRules& rules) {
    return std::fabs(x - a.x) <= rules.errX && std::fabs(y - a.y) <= rules.errY;
}

bool Same(const Point& a, const Point& b, const WallPointRules& rules) {
    return COMP_2PNTS_ERXY(a.x, a.y, b.x, b.y, rules.errX, rules.errY) == 1;
}

// Grows a chain from its last point: forward over segment starts (taking the smallest
// angle) or backward over segment ends (taking the largest).
void GrowChain(std::vector<Point>& chain, const Point& otherEndOfFirst, bool forward,
               const std::vector<double>& W2PX, const std::vector<double>& W2PY,
               std::vector<int>& JTAKEN, const WallPointRules& rules) {
    // Entry offsets within a segment: the near end must meet the chain's last point, the far end
    // becomes the new last point. Going backward swaps the two.
    const int near = forward ? 0 : 1;
    const int far = forward ? 1 : 0;
    std::vector<int> JCON;
    for (;;) {
        const Point last = chain.back();
        JCON.clear();
        for (std::size_t k = 0; k < JTAKEN.size(); ++k)
            if (JTAKEN[k] == 0 && Within(last, W2PX[2 * k + near], W2PY[2 * k + near], rules))
                JCON.push_back(static_cast<int>(k));
        if (JCON.empty())
            return;
        int taken = JCON.front();
        if (JCON.size() > 1) {
            // The point the chain came from gives the direction of arrival; a chain of one point
            // takes it from the other end of the first segment.
            const Point ref = chain.size() > 1 ? chain[chain.size() - 2] : otherEndOfFirst;
            double best = 0;
            for (std::size_t c = 0; c < JCON.size(); ++c) {
                const int k = JCON[c];
                // Arriving at (0, 0) from (-1, 0), a far end at (0, 1) gives pi/2 and one at (0,
                // -1) gives 3 pi/2, so the forward chain takes (0, 1), the sharper left turn.
                // Backward, the path is seen in reverse, and the largest angle picks the same kind
                // of turn.
                const double ANG =
                    INTANG_3PT(ref.x, ref.y, last.x, last.y, W2PX[2 * k + far], W2PY[2 * k + far]);
                // Strict comparisons leave a tie with the segment that comes first in the list.
                if (c == 0 || (forward ? ANG < best : ANG > best)) {
                    best = ANG;
                    taken = k;
                }
            }
        }
        // Only the far end is stored, so a gap within the tolerance disappears at the joint. Each
        // pass marks one segment, which bounds the loop by the number of segments.
        chain.push_back({W2PX[2 * taken + far], W2PY[2 * taken + far]});
        JTAKEN[taken] = 1;
    }
}

} // namespace

int COMP_2PNTS_ERXY(double X1, double Y1, double X2, double Y2, double ERRX, double ERRY) {
    return std::fabs(X1 - X2) < ERRX && std::fabs(Y1 - Y2) < ERRY ? 1 : 0;
}

int COMP_2PNTS(double X1, double Y1, double X2, double Y2, double ERR) {
    return COMP_2PNTS_ERXY(X1, Y1, X2, Y2, ERR, ERR);
}

double INTANG_3PT(double XA, double YA, double XM, double YM, double XB, double YB) {
    const double THETA1 = std::atan2(YA - YM, XA - XM);
    const double THETA2 = std::atan2(YB - YM, XB - XM);
    double ANG = THETA1 - THETA2;
    // The difference of two atan2 results can be negative and is then shifted by a full turn: -3
    // pi/4 minus 3 pi/4 is -3 pi/2, which becomes pi/2.
    if (ANG < -1e-99)
        ANG = std::fabs(ANG + kTwoPi);
    return ANG;
}

void SORT_WALLPNT(int NSEG, const std::vector<double>& W2PX, const std::vector<double>& W2PY,
                  std::vector<double>& WX, std::vector<double>& WY, std::vector<int>& JTAKEN,
                  const WallPointRules& rules) {
    JTAKEN.assign(NSEG, 0);
    WX.clear();
    WY.clear();
    // Segment 1 is read unconditionally, so NSEG must be at least 1.
    const Point start{W2PX[0], W2PY[0]}, end{W2PX[1], W2PY[1]};
    std::vector<Point> up{end}, down{start};
    JTAKEN[0] = 1;
    // The forward chain grows first and the backward chain gets only what it leaves. For the four
    // sides of a unit square from (0, 0), up becomes (1, 0), (1, 1), (0, 1), (0, 0) and down keeps
    // just (0, 0); without the last point of up, the corner (0, 0) appears once in the loop.
    GrowChain(up, start, true, W2PX, W2PY, JTAKEN, rules);
    GrowChain(down, end, false, W2PX, W2PY, JTAKEN, rules);

    // The down chain reversed, then the up chain without its last point.
    std::vector<Point> loop(down.rbegin(), down.rend());
    loop.insert(loop.end(), up.begin(), up.end() - 1);
    const bool closed = Same(down.back(), up.back(), rules);
    // A refused chain leaves WX and WY empty, but its segments stay marked in JTAKEN, so a caller
    // that repeats over the unused ones still moves on.
    if (!closed && (!rules.openChainsAsLoops || loop.size() <= 2))
        return;

    // Repeated points, each compared with its predecessor in the assembled loop.
    std::vector<Point> kept{loop.front()};
    for (std::size_t i = 1; i < loop.size(); ++i)
        if (!Same(loop[i], loop[i - 1], rules))
            kept.push_back(loop[i]);

    // Collinear points, judged with their neighbours in the list left above.
    const std::size_t m = kept.size();
    auto append = [&](const Point& p) {
        WX.push_back(p.x);
        WY.push_back(p.y);
    };
    // The first and last points are kept without a collinearity test.
    append(kept.front());
    for (std::size_t i = 1; i + 1 < m; ++i) {
        double FSIN = 0, PROD = 0, ANGLE = 0;
        CROSS(kept[i - 1].x - kept[i].x, kept[i - 1].y - kept[i].y, kept[i + 1].x - kept[i].x,
              kept[i + 1].y - kept[i].y, FSIN, PROD, ANGLE);
        // Written as a negation so that a sine that is not a number keeps the corner.
        if (!(std::fabs(FSIN) < rules.minSine))
            append(kept[i]);
    }
    append(kept.back());
}

void SORT_WALLPNT0(int NSEG, const std::vector<double>& W2PX, const std::vector<double>& W2PY,
                   int& NOUT, std::vector<double>& WX, std::vector<double>& WY, double ERR,
                   std::vector<int>& JTAKEN) {
    WallPointRules rules;
    rules.errX = rules.errY = ERR;
    SORT_WALLPNT(NSEG, W2PX, W2PY, WX, WY, JTAKEN, rules);
    NOUT = static_cast<int>(WX.size());
}

void PICK_AND_SORT_WALLPNT_RULES(std::vector<double>& XEDGE, std::vector<double>& YEDGE, int& NEDGE,
                                 std::vector<double>& BNX, std::vector<double>& BNY,
                                 std::vector<int>& JBN_PT, int& NLOOP,
                                 const WallPointRules& rules) {
    if (rules.dropLooseEdges) {
        // All four pairings of ends count, whatever the directions of the two edges.
        auto touches = [&](int i, int j) {
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                    if (COMP_2PNTS(XEDGE[2 * i + a], YEDGE[2 * i + a], XEDGE[2 * j + b],
                                   YEDGE[2 * j + b], kEdgeTouch) == 1)
                        return true;
            return false;
        };
        // 1 means loose; the first touching edge clears the mark and ends the inner search.
        std::vector<int> MARK(NEDGE, 1);
        for (int i = 0; i < NEDGE; ++i)
            for (int j = 0; j < NEDGE && MARK[i] == 1; ++j)
                if (j != i && touches(i, j))
                    MARK[i] = 0;
        // Compacts in place: kept never exceeds i, so no edge is overwritten before it is read.
        int kept = 0;
        for (int i = 0; i < NEDGE; ++i) {
            if (MARK[i] == 1)
                continue;
            for (int e = 0; e < 2; ++e) {
                XEDGE[2 * kept + e] = XEDGE[2 * i + e];
                YEDGE[2 * kept + e] = YEDGE[2 * i + e];
            }
            ++kept;
        }
        NEDGE = kept;
        XEDGE.resize(2 * static_cast<std::size_t>(kept));
        YEDGE.resize(2 * static_cast<std::size_t>(kept));
    }

    // JTAKEN refers to the whole edge list, JUSED to the shorter list of one pass; INDEX_EDG leads
    // from the second back to the first.
    std::vector<int> JTAKEN(NEDGE, 0), INDEX_EDG, JUSED;
    std::vector<double> XPT, YPT, WX, WY;
    BNX.clear();
    BNY.clear();
    // Loops of 4 and 3 points give 1, 5, 8.
    JBN_PT.assign(1, 1);
    NLOOP = 0;
    for (;;) {
        XPT.clear();
        YPT.clear();
        INDEX_EDG.clear();
        for (int i = 0; i < NEDGE; ++i) {
            if (JTAKEN[i] != 0)
                continue;
            XPT.insert(XPT.end(), {XEDGE[2 * i], XEDGE[2 * i + 1]});
            YPT.insert(YPT.end(), {YEDGE[2 * i], YEDGE[2 * i + 1]});
            INDEX_EDG.push_back(i);
        }
        // This also keeps SORT_WALLPNT from being called without segments. Each call marks at
        // least its first segment, so the passes come to an end.
        if (INDEX_EDG.empty())
            break;
        SORT_WALLPNT(static_cast<int>(INDEX_EDG.size()), XPT, YPT, WX, WY, JUSED, rules);

        // Thinning compares each point with its predecessor as returned, the last with
        // the first.
        const std::size_t NW = WX.size();
        if (rules.thinSpace >= 0 && NW > kLongestUnthinnedLoop) {
            std::vector<double> TX{WX[0]}, TY{WY[0]};
            for (std::size_t i = 0; i + 1 < NW; ++i) {
                const std::size_t from = i + 1 == NW - 1 ? 0 : i;
                // With a spacing of 1, points at 0, 0.6 and 1.2 along a line lose both later ones,
                // since each is measured from its direct predecessor even when that one was
                // dropped.
                if (std::hypot(WX[i + 1] - WX[from], WY[i + 1] - WY[from]) > rules.thinSpace) {
                    TX.push_back(WX[i + 1]);
                    TY.push_back(WY[i + 1]);
                }
            }
            WX.swap(TX);
            WY.swap(TY);
        }

        for (std::size_t k = 0; k < INDEX_EDG.size(); ++k)
            if (JUSED[k] == 1)
                JTAKEN[INDEX_EDG[k]] = 1;
        // A refused chain counts as a loop too, with no points: its two JBN_PT entries are equal.
        ++NLOOP;
        BNX.insert(BNX.end(), WX.begin(), WX.end());
        BNY.insert(BNY.end(), WY.begin(), WY.end());
        JBN_PT.push_back(static_cast<int>(BNX.size()) + 1);
    }
}

void PICK_AND_SORT_WALLPNT(std::vector<double>& XEDGE, std::vector<double>& YEDGE, int& NEDGE,
                           std::vector<double>& BNX, std::vector<double>& BNY,
                           std::vector<int>& JBN_PT, int& NLOOP, double MIN_SPACE) {
    WallPointRules rules;
    rules.errX = rules.errY = kEdgeTouch;
    // A MIN_SPACE of 0 still thins, removing points that coincide with their predecessor; only a
    // negative value turns thinning off.
    rules.thinSpace = MIN_SPACE;
    PICK_AND_SORT_WALLPNT_RULES(XEDGE, YEDGE, NEDGE, BNX, BNY, JBN_PT, NLOOP, rules);
}

WallPointRules OutlineWalkRules(double ERRX, double ERRY) {
    WallPointRules rules;
    rules.errX = ERRX;
    rules.errY = ERRY;
    rules.minSine = 1e-5;
    rules.openChainsAsLoops = false;
    rules.dropLooseEdges = false;
    return rules;
}

void SORT_WALLPNT0_ERXY(int NSEG, const std::vector<double>& W2PX, const std::vector<double>& W2PY,
                        int& NOUT, std::vector<double>& WX, std::vector<double>& WY,
                        std::vector<int>& JTAKEN, double ERRX, double ERRY) {
    SORT_WALLPNT(NSEG, W2PX, W2PY, WX, WY, JTAKEN, OutlineWalkRules(ERRX, ERRY));
    NOUT = static_cast<int>(WX.size());
}

void PICK_AND_SORT_WALLPNT_ERXY(const std::vector<double>& XEDGE, const std::vector<double>& YEDGE,
                                int NEDGE, std::vector<double>& BNX, std::vector<double>& BNY,
                                std::vector<int>& JBN_PT, int& NLOOP, double ERRX, double ERRY) {
    // The shared builder takes its edge arrays by non-const reference, so it works on copies;
    // NEDGE is already a copy here.
    std::vector<double> x = XEDGE, y = YEDGE;
    PICK_AND_SORT_WALLPNT_RULES(x, y, NEDGE, BNX, BNY, JBN_PT, NLOOP, OutlineWalkRules(ERRX, ERRY));
}

} // namespace oltrane
