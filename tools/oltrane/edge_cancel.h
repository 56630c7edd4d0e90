// Cutting the collinear overlaps out of a list of straight directed edges.
#pragma once

#include "tools/oltrane/segment_tests.h"

#include <array>
#include <vector>

namespace oltrane {

// Removes from every two collinear edges of the list the stretch where they overlap; an edge
// is shortened, split (its second piece appended) or dropped. Edge i runs from (XFROM[i],
// YFROM[i]) to (XTO[i], YTO[i]); N is the edge count, ERR the distance tolerance. The
// overlap ends come from LINE_CROSS2, whose collinear contact leaves both on-segment codes at
// 0, so no pair qualifies and the list comes back unchanged.
void CANCEL_EDGE(std::vector<double>& XFROM, std::vector<double>& XTO, std::vector<double>& YFROM,
                 std::vector<double>& YTO, int& N, double ERR);

// One piece of an edge: from (x1, y1) to (x2, y2).
struct EdgePiece {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Removes the stretch P3-P4 (lying on the edge P1-P2) from the edge and returns the NTMP
// (0, 1 or 2) pieces that remain, each in the edge's direction. Turns the stretch to the
// edge's direction in the caller's variables. Points closer than ERR in both axes are equal.
void PARALLEL_VECTOR_SUBTRACT(double X1, double Y1, double X2, double Y2, double& X3, double& Y3,
                              double& X4, double& Y4, std::array<EdgePiece, 2>& pieces, int& NTMP,
                              double ERR);

// The point-on-segment test of the edge routines: LINE_TOUCH itself.
inline int LINE_TOUCH_OLD(double XP, double YP, double X1, double Y1, double X2, double Y2,
                          int& KTOUCH, double ERR, double ERRL) {
    return LINE_TOUCH(XP, YP, X1, Y1, X2, Y2, KTOUCH, ERR, ERRL);
}

} // namespace oltrane
