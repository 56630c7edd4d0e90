// The outline polygon of a GDSII PATH.
#pragma once

#include "tools/gdsii/gds_coord.h"

#include <vector>

namespace trovik {

// Outline of the centreline `centre` (n >= 1 points) with half width `halfWidth`,
// the start moved back by `beginExtension` and the end moved on by `endExtension`
// along the path. The 2n points run along the left side from the start to the end and
// back along the right side; interior vertices get mitred corners.
std::vector<CCoord> PathOutline(const std::vector<CCoord>& centre, double halfWidth,
                                double beginExtension, double endExtension);

} // namespace trovik
