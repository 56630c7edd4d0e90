// The rule for virtual_zspace, the distance at which the converter puts a cut plane on each
// side of a mask edge that runs along the cut lines: the planes it makes must lie inside the
// simulation area and apart from each other.
#pragma once

#include <string>
#include <vector>

class CLayerMap;
class CMaskLayer;

// The positions across the cut lines of `direction` ('x': their y, 'y': their x) of the
// vertices beside which the converter puts two planes: those with an edge along the cut
// lines (within the degree the converter allows), of the layers `used` marks as used,
// scaled by `unitFactor` as the converter scales the layout. Sorted, each once.
std::vector<double> PlanePairPositions(const CLayerMap& layout, const std::vector<CMaskLayer>& used,
                                       char direction, double unitFactor);

// Empty when the converter, reading `space` back from the project file, keeps every plane it
// puts beside the `positions` that lie inside the area from `start` to `end` (across the cut
// lines) inside the area and apart: each plane farther than its merging distance (a
// thousandth of the space) from the area's edges and from the planes of the neighbouring
// positions, and the two planes of one position apart as the converter writes them (eight
// significant digits). Positions closer than the merging distance count as one. Whatever
// the layout, the space is less than the area's width divided by 2.002. Otherwise why, with
// the bound: the largest value below `space`, of six significant digits, that is taken as
// it is printed (the merging distance grows with the space, so a larger space may let two
// close edges count as one and still be refused for another reason). `axis` names the
// coordinate across the cut lines ("x" or "y").
std::string PlaneSpacingProblem(float space, double start, double end,
                                const std::vector<double>& positions, const std::string& axis);
