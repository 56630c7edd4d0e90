/*
 * Compares cut segments by their six coordinates alone and uses that to keep repeats out of a
 * line, so a repeat with another plane number or enabled flag is dropped.
 */
#include "app/document/cutfile/cut_line.h"

#include <cfloat>
#include <cmath>

namespace {

bool Near(double a, double b) {
    // The tolerance is absolute and does not grow with the size of the coordinates.
    return std::fabs(a - b) < static_cast<double>(FLT_EPSILON);
}

} // namespace

bool CCutSegment::SamePoints(const CCutSegment& other) const {
    return Near(start.x, other.start.x) && Near(start.y, other.start.y) &&
           Near(start.z, other.start.z) && Near(end.x, other.end.x) && Near(end.y, other.end.y) &&
           Near(end.z, other.end.z);
}

void CCutLine::Reset() {
    *this = CCutLine();
}

// A segment with its two ends swapped counts as a different one.
CCutLine::Segments::iterator CCutLine::FindSegment(const CCutSegment& segment) {
    for (auto it = segments.begin(); it != segments.end(); ++it)
        if (it->SamePoints(segment))
            return it;
    return segments.end();
}

void CCutLine::AddUniqueSegment(const CCutSegment& segment) {
    if (FindSegment(segment) == segments.end())
        segments.push_back(segment);
}
