// Cut planes shown over the top view: one segment per plane, grouped into lines
// that are drawn in one colour.
#pragma once

#include "app/geometry/drawing_primitives.h"

#include <cstdint>
#include <vector>

// One plane: its two end points, the converter's z-segment number and whether
// the user keeps it.
class CCutSegment {
public:
    // True when all six coordinates differ by less than FLT_EPSILON.
    bool SamePoints(const CCutSegment& other) const;

    Zentri::Drawing::CMyPoint start;
    Zentri::Drawing::CMyPoint end;
    int plane = 0;
    bool enabled = true;
};

// Segments of one source (zmesh.zst: tag 1; layercut<N>.dat: N; all_zsegment_cuts.dat: 0),
// drawn in one colour.
class CCutLine {
public:
    using Segments = std::vector<CCutSegment>;
    // The tag of the planes read from zmesh.zst.
    static constexpr int ZMESH_TAG = 1;

    // Defaults again, no segments.
    void Reset();

    // The first segment with the same points, or segments.end().
    Segments::iterator FindSegment(const CCutSegment& segment);

    // Appends a copy unless a segment with the same points is already there.
    void AddUniqueSegment(const CCutSegment& segment);

    Segments segments;
    int tag = -1;
    int visible = 1;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    float lineWidth = 2.0f;
    float pointSize = 10.0f;
};
