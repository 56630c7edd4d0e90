// The openings of a mask layer along one cut line.
#pragma once

#include "tools/oltrane/cut_layer.h"
#include "tools/oltrane/cut_line.h"

#include <vector>

namespace oltrane {

// One crossing of the cut with a polygon of the layer, as POLY_INTERCEPT reports it.
struct LayerCrossing {
    double U = 0, V = 0;
    int IP = 0; // polygon number, 1 .. number of polygons
};

struct MaskOpenings {
    std::vector<double> XXMASK; // opening k runs from XXMASK[2k] to XXMASK[2k + 1]
    int NPAIR = 0;
    // Every crossing of the cut with the layer's polygons, polygon by polygon, each in the
    // order of its edges: what the taper detection between neighbouring cuts works on.
    std::vector<LayerCrossing> crossings;
};

// 1 when more of the layer's non-hole polygons than of its hole polygons contain the point
// (a point on a boundary counts as contained), else 0.
int CHECK_PT1_WITHIN(const CutLayer& layer, double XPT, double YPT);

// The openings of the layer along the cut: the stretches within the layer for a positive
// mask, outside it for a negative one, in increasing along-cut order. `near`, when given,
// lists (ascending) every polygon that can meet the cut (PlaneSweep); the others are
// passed over.
void GEN_MASKLINE_ALL(const CutLayer& layer, const CutLine& cut, MaskOpenings& result,
                      const std::vector<std::size_t>* near = nullptr);

} // namespace oltrane
