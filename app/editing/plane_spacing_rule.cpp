/*
 * Judges whether a plane spacing suits the mask edges it is applied to. PlanePairPositions
 * collects where edges along the cut lines lie, measured across those lines, and
 * PlaneSpacingProblem looks for the tightest upper limit they set, then for a spacing too small to
 * show in the written positions. The positions must arrive sorted and without repeats, because
 * gaps are taken between neighbours, and in the same unit as the start and end of the area.
 */
#include "app/editing/plane_spacing_rule.h"

#include "app/document/cutfile/mask_layer.h"
#include "app/document/cutfile/number_text.h"
#include "app/geometry/layer_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The converter's test of an edge along the cut lines: its angle from them, taken from the
// edge's extent across and along them, is below one degree.
bool AlongCutLines(double across, double along) {
    // The absolute values make the edge's direction irrelevant. An extent of 0.01 across and 1
    // along is about 0.57 degrees and passes; 0.02 across is about 1.15 degrees and does not. Two
    // equal points give an angle of 0 and pass.
    const double degree = 3.14159 / 180;
    return std::atan2(std::fabs(across), std::fabs(along)) < degree;
}

// A plane position as the converter writes it: eight significant digits.
std::string WrittenPosition(double position) {
    char text[40];
    std::snprintf(text, sizeof text, "%.7E", position);
    return text;
}

// The largest number of six significant digits below `bound` (> 0): what the field may hold.
double KeptBelow(double bound) {
    char text[40];
    std::snprintf(text, sizeof text, "%.5e", bound);
    double kept = std::strtod(text, nullptr);
    // Rounding to six digits can land on or above the bound, so one unit of the sixth digit is
    // taken off: 0.999000999 rounds to 0.999001 and becomes 0.999.
    if (kept >= bound)
        kept -= std::pow(10.0, std::floor(std::log10(bound)) - 5);
    return kept;
}

} // namespace

std::vector<double> PlanePairPositions(const CLayerMap& layout, const std::vector<CMaskLayer>& used,
                                       char direction, double unitFactor) {
    std::vector<double> positions;
    for (const CMaskLayer& entry : used) {
        const auto layer = layout.layers.find(entry.layerNumber);
        if (!entry.used || layer == layout.layers.end())
            continue;
        for (const CPolyline& polygon : layer->second.polygons) {
            const std::size_t count = polygon.size();
            // For direction 'x' the cut lines run along x, so an edge's position across them is
            // its y; for any other direction the two swap.
            const auto across = [&](std::size_t i) {
                return (direction == 'x' ? polygon[i].y : polygon[i].x) * unitFactor;
            };
            const auto along = [&](std::size_t i) {
                return (direction == 'x' ? polygon[i].x : polygon[i].y) * unitFactor;
            };
            for (std::size_t i = 0; i < count; ++i) {
                // The indices wrap around, so the closing edge between the last and the first
                // point is tested too. A point counts when either of its two edges runs along the
                // cut lines.
                const std::size_t before = i == 0 ? count - 1 : i - 1;
                const std::size_t after = i + 1 == count ? 0 : i + 1;
                if (AlongCutLines(across(before) - across(i), along(before) - along(i)) ||
                    AlongCutLines(across(after) - across(i), along(after) - along(i)))
                    positions.push_back(across(i));
            }
        }
    }
    // unique removes only equal neighbours, so the sort has to come first; a rectangle's four
    // corners thus leave two positions.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

std::string PlaneSpacingProblem(float typed, double start, double end,
                                const std::vector<double>& positions, const std::string& axis) {
    const double space = AsWritten(typed);
    // Written as negations so that a value that is not a number also ends the check here, before
    // any division or logarithm.
    if (!(space > 0) || !(end > start))
        return {};
    const double merging = 0.001 * space;
    const auto at = [&axis](double position) { return axis + "=" + FormatReal(position); };
    // Half the width, less a small margin, is the limit that holds even without edges: an area 2
    // wide gives about 0.999. Bound and reason change together below, so the message names the
    // tightest limit.
    double bound = (end - start) / 2.002;
    std::string why = "they must lie inside the simulation area, " + FormatReal(end - start) +
                      " wide across the cut lines";
    std::vector<double> inside;
    // Edges on or outside the border set no limit.
    for (double position : positions)
        if (start + 1e-19 < position && position < end - 1e-19)
            inside.push_back(position);
    for (std::size_t i = 0; i < inside.size(); ++i) {
        const double position = inside[i];
        if (const double border = std::min(position - start, end - position) / 1.001;
            border < bound) {
            bound = border;
            why = "the planes beside the edge at " + at(position) +
                  " must lie inside the simulation area";
        }
        if (i + 1 == inside.size())
            continue;
        // Each of two neighbouring edges puts a plane into the gap between them, so the spacing
        // must stay below half of it: a gap of 0.4 allows just under 0.2. Gaps of at most a
        // thousandth of the spacing are passed over.
        if (const double gap = inside[i + 1] - position; gap > merging && gap / 2.001 < bound) {
            bound = gap / 2.001;
            why = "the planes beside the edges at " + at(position) + " and " + at(inside[i + 1]) +
                  " must stay apart";
        }
    }
    const std::string reason = ": the converter puts a cut plane this far on each side of every "
                               "mask edge along the cut lines, and ";
    // A spacing equal to the bound is refused as well, so the proposed value lies strictly below
    // it.
    if (space >= bound)
        return "virtual_zspace must be at most " + FormatReal(KeptBelow(bound)) + ", not " +
               FormatReal(typed) + reason + why + ".";
    // At position 1000 the last written digit is worth 0.0001, so a spacing of 0.00001 would give
    // both planes the same text.
    for (double position : inside)
        if (WrittenPosition(position - space) == WrittenPosition(position + space))
            return "virtual_zspace " + FormatReal(typed) + " is too small" + reason +
                   "it would write the two planes beside the edge at " + at(position) +
                   " at one place (plane positions have eight significant digits).";
    return {};
}
