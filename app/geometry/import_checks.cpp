/*
 * Finds polygons of one layer that touch or cross, and marks those that lie in a hole's place. In
 * each layer, widened boxes give the overlapping pairs, and only these go through the contact test
 * and then the containment count. Hole marks are gathered during the walk and set at its end, so a
 * No leaves the layout as it was. A contact answered with Yes makes its layer the last one
 * examined.
 */
#include "app/geometry/import_checks.h"

#include "app/geometry/box_prefilter.h"
#include "app/geometry/polygon_relations.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace layoutcheck {

const char* const CROSSING_WARNING_CAPTION =
    "When importing data file containing polygons that crosses each other";

std::string CrossingWarningText(int layerNumber, std::size_t i, std::size_t j) {
    char text[600];
    std::snprintf(text, sizeof text,
                  "Warning: polygon data contain polygons crossing each other.\nDetail: Layer "
                  "number %d: polygon number %zu, polygon number %zu.\nTessary will likely "
                  "generate incorrect masks using such crossed polygons. Please revise the data "
                  "to merge the crossing polygons.\nPress Yes continue or No to abort.",
                  layerNumber, i, j);
    return text;
}

namespace {

using Pair = std::pair<std::size_t, std::size_t>;

// The ordered pairs (i, j) that may touch, i without hole mark, in (i, j) order.
std::vector<Pair> ContactCandidates(const std::vector<CPolyline>& polygons,
                                    const std::vector<Pair>& overlapping) {
    // With neither polygon a hole, the pair (2, 5) gives both (2, 5) and (5, 2); with 2 a hole it
    // gives only (5, 2), and two holes give nothing.
    std::vector<Pair> ordered;
    for (const auto& [a, b] : overlapping) {
        if (!polygons[a].isHole)
            ordered.emplace_back(a, b);
        if (!polygons[b].isHole)
            ordered.emplace_back(b, a);
    }
    // The swapped pairs come out of order; sorting makes the reported contact the one with the
    // lowest i, then the lowest j.
    std::sort(ordered.begin(), ordered.end());
    return ordered;
}

} // namespace

CrossingCheckResult CheckPolygonCrossings(CLayerMap& layout, const CrossingQuestion& ask) {
    CrossingCheckResult result;
    std::vector<CPolyline*> marks;
    for (auto& [number, layer] : layout.layers) {
        std::vector<CPolyline>& polygons = layer.polygons;
        std::vector<Box> boxes;
        boxes.reserve(polygons.size());
        for (const CPolyline& polygon : polygons)
            boxes.push_back(WidenedBox(polygon));
        std::vector<Pair> overlapping = OverlappingPairs(boxes);

        std::size_t lastExamined = polygons.size();
        bool warned = false;
        for (const auto& [i, j] : ContactCandidates(polygons, overlapping)) {
            if (FirstContact(polygons[i], polygons[j], false) == 0)
                continue;
            // Without a question to ask, a contact counts as answered with Yes.
            if (ask && !ask(layer.layerNumber, i, j)) {
                result.aborted = true;
                return result;
            }
            warned = true;
            // After a contact at i = 3, only polygons 0 to 3 can still get a mark.
            lastExamined = i + 1;
            break;
        }

        // A polygon contained an odd number of times lies in a hole's place.
        std::vector<std::size_t> containers(polygons.size(), 0);
        std::vector<gdsii::Ring> rings;
        rings.reserve(polygons.size());
        for (const CPolyline& polygon : polygons)
            rings.push_back(ToRing(polygon));
        for (const auto& [a, b] : overlapping) {
            if (!polygons[a].isHole && LiesInside(polygons[a], rings[b]))
                ++containers[a];
            if (!polygons[b].isHole && LiesInside(polygons[b], rings[a]))
                ++containers[b];
        }
        // Inside one outline the count is 1 and the polygon becomes a hole; inside an outline and
        // a hole in it the count is 2 and it stays solid.
        for (std::size_t i = 0; i < lastExamined; ++i)
            if (!polygons[i].isHole && containers[i] % 2 == 1)
                marks.push_back(&polygons[i]);
        if (warned)
            break;
    }
    for (CPolyline* polygon : marks)
        polygon->isHole = 1;
    result.holesMarked = !marks.empty();
    return result;
}

} // namespace layoutcheck
