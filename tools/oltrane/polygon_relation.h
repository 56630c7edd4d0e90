// How two polygons relate: apart, one inside the other, or crossing; from that their union
// or their intersection with both differences, as outline lists.
#pragma once

#include "tools/oltrane/curve_set.h"

#include <span>

namespace oltrane {

// The most points an input polygon of the relation test may hold.
constexpr int kMaxRelationPolygon = 15900;

// Relates polygon 1 (XP10, YP10, NP1 points) to polygon 2; both run counter-clockwise and
// stay unchanged, while NP1 and NP2 may come back lowered by the removal of repeated points.
// MODE kUnionMode (-1): OLAP receives the union; polygons apart give two outlines, polygon 2
// first. MODE kDifferenceMode (1): OLAP receives the intersection, BMA the part of polygon 2
// outside polygon 1 and AMB the part of polygon 1 outside polygon 2; a polygon inside the
// other gives a keyhole outline. Any other MODE writes only the intersection. KOLAP is 1 and
// AREA_OLAP the intersection's (union's) area when the polygons overlap. After containment
// NBMA (polygon 1 inside) or NAMB (polygon 2 inside) is -1 in union mode. Every outline is in
// the caller's units. A polygon of more than kMaxRelationPolygon points stops the program
// with a message naming NODE and NODE1, as does an area that is not a number.
void POLYGON_REL(std::span<const double> XP10, std::span<const double> YP10, int& NP1,
                 std::span<const double> XP20, std::span<const double> YP20, int& NP2, int& KOLAP,
                 double& AREA_OLAP, int NODE, int NODE1, CurveSet& OLAP, int MODE, CurveSet& BMA,
                 CurveSet& AMB);

} // namespace oltrane
