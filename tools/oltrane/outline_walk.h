// The outline walk of two crossing polygons: from crossing to crossing along their edges it
// traces the outlines of their overlap or, in union mode, of their union, and in the other
// modes also the parts of each polygon outside the other. Both polygons run counter-
// clockwise and meet only at shared vertices (their crossing points already inserted).
#pragma once

#include "tools/oltrane/curve_set.h"

#include <vector>

namespace oltrane {

constexpr int kUnionMode = -1;
constexpr int kOverlapMode = 0;
constexpr int kDifferenceMode = 1;

// 1 when the shared vertex (X1, Y1) is a genuine crossing: of the next edges of polygon 1
// (to (X2, Y2)) and polygon 2 (to (X4, Y4)), one runs into the other polygon and the other
// out of it, judged at test points 5 * ERR to the left of the edges' midpoints. Else 0.
int LEFT_PT_VALID(double X1, double Y1, double X2, double Y2, double X4, double Y4, double ERR,
                  const std::vector<double>& XQ1, const std::vector<double>& YQ1, int NQ1,
                  const std::vector<double>& XQ2, const std::vector<double>& YQ2, int NQ2);

// The outline to follow first from the start crossing (X0, Y0): 1 (polygon 1) or 2. The
// union walk takes the outline whose next edge lies outside the other polygon, any other
// mode the one whose next edge lies inside; polygon 1 when neither qualifies.
int LEFT_PT_CHECKIN(double X0, double Y0, double XI_NEXT, double YI_NEXT, double XJ_NEXT,
                    double YJ_NEXT, double ERR, const std::vector<double>& XQ1,
                    const std::vector<double>& YQ1, int NQ1, const std::vector<double>& XQ2,
                    const std::vector<double>& YQ2, int NQ2, int MODE);

// The outline that turns farthest to the left from the incoming direction: 1 when the
// direction (DX1, DY1) to polygon 1's next point does, 2 when (DX2, DY2) does; ties and
// angles that are not numbers give 1.
int VEC3_LEFT_MOST(double DXIN, double DYIN, double DX1, double DY1, double DX2, double DY2);

// Traces the outlines of two crossing polygons given in units scaled by XSCALE, YSCALE.
// Repeated points are removed from both first (NQ1, NQ2 may drop). MODE kUnionMode gives one
// union outline in OLAP, kOverlapMode the overlap outlines, any other mode the overlap
// outlines plus the parts of polygon 2 outside polygon 1 in BMA and of polygon 1 outside
// polygon 2 in AMB. All outlines come back in the caller's units; KOLAP is 1 when an outline
// was found and AREA_OLAP the sum of their signed areas. Outlines that never cross but lie
// inside or on each other give polygon 1 as the overlap, with the smaller area and a warning
// when the areas differ by more than 1 %. NODE and NODE1 name the pair and are not used.
void POLYGON_CRS0(std::vector<double>& XQ1, std::vector<double>& YQ1, int& NQ1,
                  std::vector<double>& XQ2, std::vector<double>& YQ2, int& NQ2, int& KOLAP,
                  double& AREA_OLAP, int NODE, int NODE1, double XSCALE, double YSCALE,
                  CurveSet& OLAP, int MODE, CurveSet& BMA, CurveSet& AMB);

} // namespace oltrane
