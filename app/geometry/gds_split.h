// Splitting a boundary outline that holds more points than one GDSII XY record into
// pieces that each fit and that together cover the same area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace gdsii {

// Points in database units; an outline repeats its first point at the end.
using DbPoints = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Cuts the closed outline in halves (across its longer side) until every piece, holes
// joined in as keyholes, has at most maxPoints points. `complete` becomes false when some
// part could not be brought under the limit; that part is left out.
std::vector<DbPoints> SplitOutline(const DbPoints& outline, std::size_t maxPoints, bool& complete);

} // namespace gdsii
