// One-dimensional mesh points between two positions: uniform, geometrically graded
// from the start, or symmetrically graded about a centre that may be shifted.
#pragma once

#include <vector>

// Places `pointCount` points from `start` to `end` (both included) into `points`, which is
// resized to hold them: points[0] = start, points[pointCount - 1] = end.
//
// - ratio == 1: uniform spacing.
// - ratio > 0: each step is `ratio` times the one before, from the start on.
// - ratio <= 0: symmetric grading with |ratio| from both ends towards the centre; the
//   caller's `ratio` is replaced by its absolute value. The left half is stretched by
//   1 + 2*shift and the right half by 1 - 2*shift, so shift moves the centre point.
// Where a grading factor makes its formula divide by zero (|ratio| = 1 in the symmetric
// pattern, a ratio so close to 1 that ratio^(n-1) == 1), the even spacing that the
// formula tends to is used instead.
//
// `countPlaced` is set to `pointCount`. With two points only the ends are placed and the
// ratio is not looked at. With fewer than two points the routine prints its five mesh
// error lines on standard output and ends the program with exit status 1.
void PGMSH00(double start, double end, double& ratio, int pointCount, int& countPlaced,
             std::vector<double>& points, double shift);
