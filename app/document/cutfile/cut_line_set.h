// The cut planes of the last conversion, as the document keeps them.
#pragma once

#include "app/document/cutfile/cut_line.h"

#include <map>
#include <utility>
#include <vector>

class CCutLineSet {
public:
    // Plane number -> (position, enabled).
    using PlaneMap = std::map<int, std::pair<double, bool>>;

    // No lines, direction 'x', unit factor 1, visible.
    void Clear();

    // Adds plane -> (position, enabled) for every segment of every visible line of
    // nonzero tag; the first entry of a plane number wins. Directions other than
    // x and y (either case) add nothing. The map is not cleared first.
    void MapPlanesByPosition(PlaneMap& planes) const;

    // Every segment (hidden, tag 0 and disabled ones too) at a or b, or strictly between.
    void CollectSegmentsBetween(double a, double b, std::vector<CCutSegment>& found) const;

    // The position of a segment: start.y for direction exactly 'x', else start.x.
    double PositionOf(const CCutSegment& segment) const;

    // Whether the user keeps plane `plane`: the enabled flag of its first segment in a
    // line of nonzero tag; true when no such segment exists.
    bool IsPlaneEnabled(int plane) const;

    std::vector<CCutLine> lines;
    char direction = 'x';
    float unitFactor = 0.001f;
    bool visible = true;
};
