// Splitting a keyhole outline (an outer curve joined to its holes by split lines that the
// point list runs along twice) into the outer curve and one curve per hole.
#pragma once

#include "tools/oltrane/module_data.h"

#include <vector>

namespace oltrane {

// Removes, in the first N points, every point that lies within TOL in both axes of its
// input predecessor, and the last point when it lies strictly within TOL of the first.
// N becomes the number kept; a list of one point ends empty.
void REMOVE_DUPPT(std::vector<double>& X, std::vector<double>& Y, int& N, double TOL);

// Separates the closed outline XP, YP (NUM points, cleaned in place) into curves: curve k
// (0-based) occupies the 1-based positions JPT[k] .. JPT[k + 1] - 1 of XQ, YQ. An outline
// without split lines comes back as one curve. Long curves are thinned by MIN_SPACE.
void SEPHOLE(std::vector<double>& XP, std::vector<double>& YP, int& NUM, std::vector<double>& XQ,
             std::vector<double>& YQ, std::vector<int>& JPT, int& NUMQ,
             double MIN_SPACE = CUT_CONTROL::MIN_SPACE);

} // namespace oltrane
