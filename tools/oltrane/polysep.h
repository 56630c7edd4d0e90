// Polygon orientation: every polygon read from the polygon text is made counter-clockwise
// before it is stored. Arrays hold one entry per vertex; the closing edge from the last
// vertex back to the first is implied.
#pragma once

#include <span>

// +1 counter-clockwise (also for a straight turn at the deciding vertex), -1 clockwise,
// 0 undecided. The turn at a leftmost vertex decides; the last deciding vertex in the
// order 2, 3, ..., npoint, 1 wins.
int CHECK_POLYGON_CLOCKWISE(int npoint, std::span<const double> xlist,
                            std::span<const double> ylist);

// Reverses the vertex order in place when the polygon is clockwise.
void POLYGON_CC(std::span<double> sx, std::span<double> sy, int npoint);

// The same, reversing the side tags together with their vertices.
void POLYGON_CC2(std::span<double> sx, std::span<double> sy, std::span<int> isd, int npoint);
