// Small routines on the point lists of the polygon self-union: duplicate removal, undoing
// the relation test's scaling, signed area and the compaction of sorted distance lists.
// A polygon is closed implicitly: its last vertex joins the first.
#pragma once

#include <vector>

namespace oltrane {

// Drops every point closer than ERR to the point kept before it, then the last kept point
// when it lies closer than ERR to the first. N is the count in and out; XQ, YQ are cut to N.
void REMOVE_POLY_DUP(std::vector<double>& XQ, std::vector<double>& YQ, int& N, double ERR);

// The 0-based positions of the points that REMOVE_POLY_DUP keeps, in order.
std::vector<int> KEPT_POINTS(const std::vector<double>& XQ, const std::vector<double>& YQ, int N,
                             double ERR);

// Returns the first N points to the caller's units: x times 1/XSCALE, y times 1/YSCALE.
void SCALEBACK(std::vector<double>& XP1, std::vector<double>& YP1, int N, double XSCALE,
               double YSCALE);

// Signed area of the first N points as a fan from vertex 1: positive counter-clockwise.
double AREA_POLY(const std::vector<double>& XP, const std::vector<double>& YP, int N);

// Drops each entry of an ascending distance list whose distance lies within 1e-9 of the
// entry before it in the input, with its index in JORD. N is the count in and out.
void CHK_SAMEPNT(int& N, std::vector<double>& DIST, std::vector<int>& JORD);

} // namespace oltrane
