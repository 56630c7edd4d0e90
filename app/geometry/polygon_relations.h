// How two layout polygons of one layer relate: whether their closed outlines touch or
// cross, and whether one lies inside the other. Shared by the import checks and the
// reorganisation of the layout.
#pragma once

#include "app/geometry/hole_linking.h"
#include "app/geometry/polyline.h"

namespace layoutcheck {

// The polygon's vertices as a ring for the containment test.
gdsii::Ring ToRing(const CPolyline& polygon);

// The kind of the first contact of an edge of `a` with an edge of `b` (edges of `a` in
// order, for each the edges of `b` in order; the last vertex joins the first): 0 for
// none, else the result of IntersectSegments with the given span tolerance.
int FirstContact(const CPolyline& a, const CPolyline& b, bool wideSpan);

// Every vertex of `inner` lies inside `outer` (crossing-count test). A polygon without
// vertices lies inside nothing; a ring of fewer than 3 vertices contains nothing.
bool LiesInside(const CPolyline& inner, const gdsii::Ring& outer);

} // namespace layoutcheck
