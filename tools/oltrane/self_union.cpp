#include "tools/oltrane/self_union.h"

#include "tools/oltrane/console.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/outline_walk.h"
#include "tools/oltrane/polygon_points.h"
#include "tools/oltrane/polygon_relation.h"
#include "tools/oltrane/polysep.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace oltrane {

namespace {

constexpr double PTINY = 1e-5;
constexpr int kUnnamedNode = -1;

std::span<const double> CurveX(const CurveSet& set, int k) {
    return std::span<const double>(set.X).subspan(set.First(k), set.Count(k));
}

std::span<const double> CurveY(const CurveSet& set, int k) {
    return std::span<const double>(set.Y).subspan(set.First(k), set.Count(k));
}

// A union outline may fall short of the larger input by rounding alone, never by more.
constexpr double kAreaRoundingShare = 1e-9;

double AbsoluteArea(std::span<const double> x, std::span<const double> y) {
    return std::fabs(AREA_POLY({x.begin(), x.end()}, {y.begin(), y.end()}, int(x.size())));
}

} // namespace

void SELF_UNION(CurveSet& B) {
    // The outline walk follows counter-clockwise curves.
    for (int k = 0; k < B.N; ++k)
        POLYGON_CC(std::span(B.X).subspan(B.First(k), B.Count(k)),
                   std::span(B.Y).subspan(B.First(k), B.Count(k)), B.Count(k));
    CurveSet C;
    MULTIPLE_UNION(B, C);
    CurveSet result;
    for (int i = 0; i < C.N; ++i) {
        std::vector<double> x(CurveX(C, i).begin(), CurveX(C, i).end());
        std::vector<double> y(CurveY(C, i).begin(), CurveY(C, i).end());
        int NP = static_cast<int>(x.size());
        MERGE_POLY_LINE(x, y, NP);
        result.Append(std::span(x).first(NP), std::span(y).first(NP));
    }
    B = std::move(result);
}

void MULTIPLE_UNION(const CurveSet& B, CurveSet& C) {
    CurveSet current = B;
    bool passedOn = false; // a pass merged and left more than one curve
    for (;;) {
        std::vector<int> MARK(current.N, 0);
        bool MERGE1 = false;
        CurveSet collected, V;
        for (int I = 0; I + 1 < current.N; ++I) {
            for (int J = I + 1; J < current.N && MARK[I] == 0; ++J) {
                if (MARK[J] != 0)
                    continue;
                UNION_TWO(CurveX(current, I), CurveY(current, I), CurveX(current, J),
                          CurveY(current, J), V);
                if (V.N != 1)
                    continue;
                MERGE1 = true;
                MARK[I] = MARK[J] = 1;
                collected.Append(CurveX(V, 0), CurveY(V, 0));
            }
        }
        for (int k = 0; k < current.N; ++k)
            if (MARK[k] == 0)
                collected.Append(CurveX(current, k), CurveY(current, k));
        if (collected.N == 0)
            STOP_MEM(1);
        if (!MERGE1 || collected.N == 1) {
            C = std::move(collected);
            break;
        }
        passedOn = true;
        current = std::move(collected);
    }
    if (passedOn && C.N > kMostUnionCurves) {
        SAY("Sorry, geometry internal error 18881");
        STOP_MEM(1);
    }
}

void UNION_TWO(std::span<const double> X1, std::span<const double> Y1, std::span<const double> X2,
               std::span<const double> Y2, CurveSet& V) {
    int NP1 = static_cast<int>(X1.size()), NP2 = static_cast<int>(X2.size());
    int KOLAP = 0;
    double AREA_OLAP = 0;
    CurveSet BMA, AMB;
    POLYGON_REL(X1, Y1, NP1, X2, Y2, NP2, KOLAP, AREA_OLAP, kUnnamedNode, kUnnamedNode, V,
                kUnionMode, BMA, AMB);
    // Where the walk returns an outline smaller than the larger input (around a hole it
    // encloses, or along edges the two share in pieces), the union would lose area: the
    // two curves stay apart, as curves that do not merge.
    if (V.N != 1)
        return;
    const double larger = std::max(AbsoluteArea(X1, Y1), AbsoluteArea(X2, Y2));
    if (AbsoluteArea(CurveX(V, 0), CurveY(V, 0)) >= larger * (1 - kAreaRoundingShare))
        return;
    V.Clear();
    V.Append(X2, Y2);
    V.Append(X1, Y1);
}

void MERGE_POLY_LINE(std::span<double> X, std::span<double> Y, int& NP) {
    if (NP < 2)
        return;
    // The neighbours of each vertex as they were on entry.
    const std::vector<double> x0(X.begin(), X.begin() + NP), y0(Y.begin(), Y.begin() + NP);
    int kept = 1;
    for (int I = 1; I + 1 < NP; ++I) {
        const double DX1 = x0[I] - x0[I - 1], DY1 = y0[I] - y0[I - 1];
        const double DX2 = x0[I + 1] - x0[I], DY2 = y0[I + 1] - y0[I];
        bool stays = true;
        if (std::fabs(DX1) > PTINY && std::fabs(DX2) > PTINY)
            stays = std::fabs(DY1 / DX1 - DY2 / DX2) > PTINY;
        else if (std::fabs(DX1) < PTINY && std::fabs(DX2) < PTINY)
            stays = false;
        if (stays) {
            X[kept] = x0[I];
            Y[kept] = y0[I];
            ++kept;
        }
    }
    X[kept] = x0[NP - 1];
    Y[kept] = y0[NP - 1];
    NP = kept + 1;

    // The first vertex, on the line of the closing edge and the edge after it.
    const double DX1 = X[1] - X[0], DY1 = Y[1] - Y[0];
    const double DX2 = X[0] - X[NP - 1], DY2 = Y[0] - Y[NP - 1];
    const bool JSAME = (std::fabs(DX1) > PTINY && std::fabs(DX2) > PTINY &&
                        std::fabs(DY1 / DX1 - DY2 / DX2) < PTINY) ||
                       (std::fabs(DX1) < PTINY && std::fabs(DX2) < PTINY);
    if (JSAME) {
        X[0] = X[NP - 1];
        Y[0] = Y[NP - 1];
        --NP;
    }
}

} // namespace oltrane
