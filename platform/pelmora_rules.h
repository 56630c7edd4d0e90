// What pelmora refuses of its answers, said in one place: pelmora stops with these reasons,
// and the window refuses a multiple cut with them before pelmora runs.
#pragma once

#include <string>

namespace platform {

// Why pelmora refuses the mesh ratio `ratio` typed as `text`: neither its growing pattern
// nor its symmetric one has a step for 0 or -1. Empty when it takes it.
std::string MeshRatioRefusal(const std::string& text, double ratio);

// Why it refuses the shift of the centre point with this ratio: a negative ratio puts the
// centre at x1 + (x2 - x1) * (1 + 2 * shift) / 2, which must lie between x1 and x2.
std::string CentreShiftRefusal(const std::string& text, double shift, double ratio);

// Why it refuses the range x1 .. x2: no point lies between two equal ends.
std::string MeshRangeRefusal(double x1, double x2);

} // namespace platform
