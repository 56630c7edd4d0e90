/*
 * Works on directed edges held in four parallel arrays. CANCEL_EDGE tests pairs with LINE_CROSS2
 * and passes on those that meet its contact conditions; PARALLEL_VECTOR_SUBTRACT then works out
 * what remains of each edge. Results are written back in place, with a mark for edges to drop, and
 * a last pass closes the gaps.
 */
#include "tools/oltrane/edge_cancel.h"

#include "tools/common/sort_utils.h"

#include <cmath>

namespace oltrane {

namespace {

// A sine of 0.01 is about 0.57 degrees.
constexpr double kParallelSine = 0.01;

// The comparison is strict, so with ERR 0 even identical points are unequal.
bool Equal(double xa, double ya, double xb, double yb, double ERR) {
    return std::fabs(xa - xb) < ERR && std::fabs(ya - yb) < ERR;
}

} // namespace

void PARALLEL_VECTOR_SUBTRACT(double X1, double Y1, double X2, double Y2, double& X3, double& Y3,
                              double& X4, double& Y4, std::array<EdgePiece, 2>& pieces, int& NTMP,
                              double ERR) {
    // A stretch that covers the edge, in either direction, leaves nothing.
    if ((Equal(X1, Y1, X3, Y3, ERR) && Equal(X2, Y2, X4, Y4, ERR)) ||
        (Equal(X2, Y2, X3, Y3, ERR) && Equal(X1, Y1, X4, Y4, ERR))) {
        NTMP = 0;
        return;
    }
    double FCOS = 0, DOT = 0, ANGLE = 0;
    PROJ(X4 - X3, Y4 - Y3, X2 - X1, Y2 - Y1, FCOS, DOT, ANGLE);
    // A negative cosine means the stretch runs against the edge. After the swap, P3 is the end
    // nearer P1, so the tests below need only compare like ends.
    if (FCOS < 0) {
        std::swap(X3, X4);
        std::swap(Y3, Y4);
    }
    if (Equal(X1, Y1, X3, Y3, ERR)) {
        pieces[0] = {X4, Y4, X2, Y2};
        NTMP = 1;
    } else if (Equal(X2, Y2, X4, Y4, ERR)) {
        pieces[0] = {X1, Y1, X3, Y3};
        NTMP = 1;
    } else {
        // For an edge from 0 to 10, a stretch from 6 to 4 has been turned to 4 to 6 and leaves 0
        // to 4 and 6 to 10.
        pieces[0] = {X1, Y1, X3, Y3};
        pieces[1] = {X4, Y4, X2, Y2};
        NTMP = 2;
    }
}

void CANCEL_EDGE(std::vector<double>& XFROM, std::vector<double>& XTO, std::vector<double>& YFROM,
                 std::vector<double>& YTO, int& N, double ERR) {
    std::vector<int> MARK(N, 0);
    auto cut = [&](int e, double& X3, double& Y3, double& X4, double& Y4) {
        std::array<EdgePiece, 2> pieces;
        int NTMP = 0;
        PARALLEL_VECTOR_SUBTRACT(XFROM[e], YFROM[e], XTO[e], YTO[e], X3, Y3, X4, Y4, pieces, NTMP,
                                 ERR);
        if (NTMP == 0) {
            MARK[e] = 1;
            return;
        }
        XFROM[e] = pieces[0].x1;
        YFROM[e] = pieces[0].y1;
        XTO[e] = pieces[0].x2;
        YTO[e] = pieces[0].y2;
        if (NTMP == 2) {
            XFROM.push_back(pieces[1].x1);
            YFROM.push_back(pieces[1].y1);
            XTO.push_back(pieces[1].x2);
            YTO.push_back(pieces[1].y2);
            MARK.push_back(0);
        }
    };
    // The arrays must match MARK in length, so that an appended piece and its mark share one
    // index.
    XFROM.resize(N);
    XTO.resize(N);
    YFROM.resize(N);
    YTO.resize(N);
    for (int I = 0; I + 1 < N; ++I)
        for (int J = I + 1; J < N; ++J) {
            SegmentContact c;
            LINE_CROSS2(XFROM[I], YFROM[I], XTO[I], YTO[I], XFROM[J], YFROM[J], XTO[J], YTO[J], ERR,
                        c);
            // An overlap whose ends coincide within ERR is a mere point with nothing to remove.
            if (c.JSTATUS != kCollinearContact || (c.KRX1 <= 0 && c.KRX2 <= 0) ||
                (std::fabs(c.XX - c.XX2) <= ERR && std::fabs(c.YY - c.YY2) <= ERR))
                continue;
            double FSIN = 0, PROD = 0, ANGLE = 0;
            CROSS(XTO[I] - XFROM[I], YTO[I] - YFROM[I], XTO[J] - XFROM[J], YTO[J] - YFROM[J], FSIN,
                  PROD, ANGLE);
            if (!(std::fabs(FSIN) < kParallelSine))
                continue;
            // This call may swap the overlap's ends in c; the next one can still use them, as it
            // orients them to its own edge.
            cut(I, c.XX, c.YY, c.XX2, c.YY2);
            cut(J, c.XX, c.YY, c.XX2, c.YY2);
        }
    // Since kept never exceeds e, compacting in place overwrites no entry still to be read, and
    // the order is preserved.
    int kept = 0;
    for (std::size_t e = 0; e < MARK.size(); ++e) {
        if (MARK[e] != 0)
            continue;
        XFROM[kept] = XFROM[e];
        XTO[kept] = XTO[e];
        YFROM[kept] = YFROM[e];
        YTO[kept] = YTO[e];
        ++kept;
    }
    N = kept;
    XFROM.resize(N);
    XTO.resize(N);
    YFROM.resize(N);
    YTO.resize(N);
}

} // namespace oltrane
