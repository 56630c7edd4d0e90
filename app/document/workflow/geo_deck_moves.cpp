/*
 * Walks the planes once to note the numbers the kept ones take, then walks the numbers again to
 * find those left without a plane.
 */
#include "app/document/workflow/geo_deck_moves.h"

#include "app/document/workflow/plane_renumbering.h"

#include <set>

std::vector<SegmentDeckMove> SegmentDeckMoves(const CPlaneRenumbering& planes) {
    std::vector<SegmentDeckMove> moves;
    std::set<int> taken; // the segment numbers that a kept plane takes
    for (int plane = 1; plane <= planes.PlaneCount(); ++plane) {
        if (planes.IsDropped(plane))
            continue;
        const int segment = planes.NewNumber(plane);
        if (segment < 1)
            continue;
        taken.insert(segment);
        if (segment != plane)
            moves.push_back({segment, plane});
    }
    // With 4 planes and 2 dropped, the moves are {2, 3}, {3, 4} and then {4, 0}.
    for (int segment = 1; segment <= planes.PlaneCount(); ++segment)
        if (taken.count(segment) == 0)
            moves.push_back({segment, 0});
    return moves;
}
