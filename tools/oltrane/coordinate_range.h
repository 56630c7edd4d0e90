// The range of coordinates the trial drivers accept: squares and cross products of
// differences of such coordinates stay finite, so no offset, area or crossing of theirs
// overflows into infinity or NaN.
#pragma once

#include <string>
#include <vector>

namespace oltrane {

constexpr double kLargestDriverCoordinate = 1e150;

// Stops the program with a message naming `source` when a coordinate lies beyond
// ±kLargestDriverCoordinate.
void CHECK_COORDINATE_RANGE(const std::vector<double>& x, const std::vector<double>& y,
                            const std::string& source);

} // namespace oltrane
