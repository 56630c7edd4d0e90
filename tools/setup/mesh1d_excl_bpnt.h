// Mesh points on a segment whose ends may be moved inward by a gap, so that a point that
// a neighbouring segment owns is left out of this one.
#pragma once

#include <vector>

// Places n points from a + g1 to b - g2 (a gap of 1e-59 or less is none) into XX, which is
// resized to n: evenly for r = 1, with each step r times the one before for r > 0, and
// for r <= 0 graded with |r| from both ends towards the middle, shifted by the fraction s
// of the segment; r is then replaced by |r|. |r| = 1 in the symmetric pattern spaces the
// points evenly.
// Stops (SetupStop) when the gaps fill the segment (g1 + g2 >= b - a), tested first, and
// when n < 2.
void MESH1D_EXCL_BPNT(double a, double b, double& r, int n, std::vector<double>& XX, double g1,
                      double g2, double s);
