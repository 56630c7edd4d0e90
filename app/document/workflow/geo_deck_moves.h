// The geometry decks "geo<n>.in" that the converter writes, one per segment, when planes
// are dropped: each kept plane's deck goes as it is to the number the plane takes, and no
// deck stays under a number that no segment has any more.
#pragma once

#include <vector>

class CPlaneRenumbering;

// Segment `segment` gets the deck that plane `plane` had; plane 0: the segment is gone,
// and so is its deck.
struct SegmentDeckMove {
    int segment = 0;
    int plane = 0;
};

// The segments 1 .. `PlaneCount()` whose deck changes: those that take another plane's
// deck, then those that are gone, each in ascending order; nothing when no plane is dropped.
std::vector<SegmentDeckMove> SegmentDeckMoves(const CPlaneRenumbering& planes);
