// "Reorganize GDS Data" on a layout: within each layer, two polygons whose outlines touch
// or cross become their union, and a polygon lying inside another is dropped. Holes take
// no part. The union is computed with Clipper on coordinates scaled by 1,000,000.
#pragma once

#include "app/geometry/layer_map.h"

#include <vector>

namespace layoutcheck {

// Coordinates handed to the clipper are multiplied by this, its results divided by it.
constexpr double CLIPPER_SCALE = 1000000.0;

// True with kind 2 when every vertex of b lies inside a, else true with kind 1 when every
// vertex of a lies inside b, else false.
bool TestPolygonContainment(const CPolyline& a, const CPolyline& b, int& kind);

// The union of p and q when it is one outline, perhaps with holes: `outline` gets p's
// properties with the outline's vertices, each hole becomes a polygon of its own with the
// hole mark. False when the union falls apart into several outlines (or none), or when a
// coordinate is no number or too large for the clipper.
bool UnitePolygons(const CPolyline& p, const CPolyline& q, CPolyline& outline,
                   std::vector<CPolyline>& holes);

enum class ReorganizeResult { Unchanged, Changed, OutOfMemory };

// Reorganises every layer in ascending number, polygon by polygon in layer order: each
// polygon is compared with those after it and absorbs or drops them; the polygons after
// a merged one keep their order. Out of memory the layout is left as it was.
ReorganizeResult ReorganizeLayout(CLayerMap& layout);

} // namespace layoutcheck
