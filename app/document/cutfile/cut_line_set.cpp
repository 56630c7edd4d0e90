/*
 * Looks up positions and enabled flags in the stored cut planes by walking the lines, and the
 * segments within them, in stored order. That order matters: when a plane number occurs twice, the
 * earlier segment decides. The position is the coordinate across the cut direction, read from the
 * start point only.
 */
#include "app/document/cutfile/cut_line_set.h"

#include <cctype>
#include <cfloat>
#include <cmath>

void CCutLineSet::Clear() {
    lines.clear();
    direction = 'x';
    // A newly constructed set has 0.001 here instead.
    unitFactor = 1.0f;
    visible = true;
}

void CCutLineSet::MapPlanesByPosition(PlaneMap& planes) const {
    const char folded = static_cast<char>(std::tolower(static_cast<unsigned char>(direction)));
    if (folded != 'x' && folded != 'y')
        return;
    for (const CCutLine& line : lines) {
        if (line.visible == 0 || line.tag == 0)
            continue;
        for (const CCutSegment& segment : line.segments) {
            const double position = folded == 'x' ? segment.start.y : segment.start.x;
            planes.emplace(segment.plane, std::make_pair(position, segment.enabled));
        }
    }
}

double CCutLineSet::PositionOf(const CCutSegment& segment) const {
    return direction == 'x' ? segment.start.y : segment.start.x;
}

void CCutLineSet::CollectSegmentsBetween(double a, double b,
                                         std::vector<CCutSegment>& found) const {
    // Earlier results are dropped, while MapPlanesByPosition adds to its map.
    found.clear();
    for (const CCutLine& line : lines) {
        for (const CCutSegment& segment : line.segments) {
            const double p = PositionOf(segment);
            // Both ends count. With a = 5 and b = 2, a segment at 5 matches but one at 3 does not.
            if (std::fabs(p - a) < DBL_EPSILON || std::fabs(p - b) < DBL_EPSILON ||
                (a < p && p < b))
                found.push_back(segment);
        }
    }
}

bool CCutLineSet::IsPlaneEnabled(int plane) const {
    for (const CCutLine& line : lines) {
        if (line.tag == 0)
            continue;
        for (const CCutSegment& segment : line.segments)
            if (segment.plane == plane)
                return segment.enabled;
    }
    return true;
}
