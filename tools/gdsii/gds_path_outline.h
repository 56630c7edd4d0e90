// The outline polygon of a GDSII PATH.
#pragma once

#include "tools/gdsii/gds_coord.h"

#include <vector>

namespace trovik {

// Outline of the centreline `centre` (n >= 1 points) with half width `halfWidth`,
// the start moved back by `beginExtension` and the end moved on by `endExtension`
// along the path. The points run along the left side from the start to the end and back
// along the right side, one on each side per vertex where the path turns by a right
// angle or less (a mitred corner); sharper turns are cut on their outside and take two
// or three points on a side, so that no point lies further than sqrt(2) half widths
// from the centreline.
std::vector<CCoord> PathOutline(const std::vector<CCoord>& centre, double halfWidth,
                                double beginExtension, double endExtension);

} // namespace trovik
