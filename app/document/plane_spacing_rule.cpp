#include "app/document/plane_spacing_rule.h"

#include "app/document/cutfile/mask_layer.h"
#include "app/document/cutfile/number_text.h"
#include "app/geometry/layer_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The converter's test of an edge along the cut lines: its angle from them, taken from the
// edge's extent across and along them, is below one degree.
bool AlongCutLines(double across, double along) {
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
            const auto across = [&](std::size_t i) {
                return (direction == 'x' ? polygon[i].y : polygon[i].x) * unitFactor;
            };
            const auto along = [&](std::size_t i) {
                return (direction == 'x' ? polygon[i].x : polygon[i].y) * unitFactor;
            };
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t before = i == 0 ? count - 1 : i - 1;
                const std::size_t after = i + 1 == count ? 0 : i + 1;
                if (AlongCutLines(across(before) - across(i), along(before) - along(i)) ||
                    AlongCutLines(across(after) - across(i), along(after) - along(i)))
                    positions.push_back(across(i));
            }
        }
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

namespace {

// The values of the space from `from` up to (not including) `to` that the converter cannot
// use, and why.
struct RefusedSpaces {
    double from;
    double to;
    std::string why;
    bool Holds(double space) const { return from <= space && space < to; }
};

// Every range of refused spaces: each plane beside an edge inside the area stays farther
// than its merging distance from the area's edges, and the planes of two neighbouring
// edges stay apart unless the edges are closer than that distance (0.001 times the space),
// when they count as one. Whatever the layout, the space stays below the area's width
// divided by 2.002.
std::vector<RefusedSpaces> RefusedRanges(double start, double end,
                                         const std::vector<double>& inside,
                                         const std::string& axis) {
    const auto at = [&axis](double position) { return axis + "=" + FormatReal(position); };
    std::vector<RefusedSpaces> ranges;
    ranges.push_back({(end - start) / 2.002, HUGE_VAL,
                      "they must lie inside the simulation area, " + FormatReal(end - start) +
                          " wide across the cut lines"});
    for (double position : inside)
        ranges.push_back({std::min(position - start, end - position) / 1.001, HUGE_VAL,
                          "the planes beside the edge at " + at(position) +
                              " must lie inside the simulation area"});
    for (std::size_t i = 0; i + 1 < inside.size(); ++i) {
        const double gap = inside[i + 1] - inside[i];
        ranges.push_back({gap / 2.001, 1000 * gap,
                          "the planes beside the edges at " + at(inside[i]) + " and " +
                              at(inside[i + 1]) + " must stay apart"});
    }
    return ranges;
}

const RefusedSpaces* Refusing(const std::vector<RefusedSpaces>& ranges, double space) {
    for (const RefusedSpaces& range : ranges)
        if (range.Holds(space))
            return &range;
    return nullptr;
}

// The two planes beside some edge written at one place.
std::string TooSmall(double space, const std::vector<double>& inside, const std::string& axis) {
    for (double position : inside)
        if (WrittenPosition(position - space) == WrittenPosition(position + space))
            return "it would write the two planes beside the edge at " + axis + "=" +
                   FormatReal(position) +
                   " at one place (plane positions have eight significant digits)";
    return {};
}

// The value a field shows for `text`, as the project file keeps it.
double TypedAsWritten(const std::string& text) {
    return AsWritten(std::strtof(text.c_str(), nullptr));
}

} // namespace

std::string PlaneSpacingProblem(float typed, double start, double end,
                                const std::vector<double>& positions, const std::string& axis) {
    const double space = AsWritten(typed);
    if (!(space > 0) || !(end > start))
        return {};
    std::vector<double> inside;
    for (double position : positions)
        if (start + 1e-19 < position && position < end - 1e-19)
            inside.push_back(position);
    const std::vector<RefusedSpaces> ranges = RefusedRanges(start, end, inside, axis);
    const std::string reason = ": the converter puts a cut plane this far on each side of every "
                               "mask edge along the cut lines, and ";
    const RefusedSpaces* refusing = Refusing(ranges, space);
    if (refusing == nullptr) {
        const std::string tooSmall = TooSmall(space, inside, axis);
        return tooSmall.empty() ? std::string()
                                : "virtual_zspace " + FormatReal(typed) + " is too small" + reason +
                                      tooSmall + ".";
    }
    // The bound named is the largest value below the typed one that is taken as it is
    // printed: every range that covers the values just below the limit lowers it.
    double limit = space;
    std::string why = refusing->why;
    for (;;) {
        for (bool lowered = true; lowered;) {
            lowered = false;
            for (const RefusedSpaces& range : ranges)
                if (range.from < limit && limit <= range.to) {
                    limit = range.from;
                    why = range.why;
                    lowered = true;
                }
        }
        if (!(limit > 0))
            break;
        const std::string bound = FormatReal(KeptBelow(limit));
        const double entered = TypedAsWritten(bound);
        if (!(entered < limit))
            break;
        if (const RefusedSpaces* again = Refusing(ranges, entered)) {
            limit = std::min(entered, again->from);
            why = again->why;
            continue;
        }
        if (!(entered > 0) || !TooSmall(entered, inside, axis).empty())
            break;
        return "virtual_zspace must be at most " + bound + ", not " + FormatReal(typed) + reason +
               why + ".";
    }
    return "No virtual_zspace fits this layout, not even a small one" + reason + why +
           ", while smaller values would write the two planes beside an edge at one place.";
}
