// Tapers: mask edges that run straight from a crossing on one cut line to a crossing on the
// next one, so that the process simulator joins the two z-segments along them.
#pragma once

#include "tools/oltrane/cut_layer.h"
#include "tools/oltrane/cut_line.h"
#include "tools/oltrane/mask_openings.h"
#include "tools/oltrane/zmesh_writer.h"

#include <span>
#include <vector>

namespace oltrane {

// A point of the plane in which tapers are formed: the layout plane for cut directions 1
// and 3, the layout with x and y exchanged for direction 2. So the first coordinate of a
// crossing is its position along the cut for directions 1 and 2, and its layout x for 3.
struct FramePoint {
    double x = 0, y = 0;
};

// Where the crossing (U, V) of `cut`, as POLY_INTERCEPT reports it, lies in that plane.
FramePoint TAPER_POINT(const CutLine& cut, double U, double V);

// Cyclic neighbours of point I (1-based) of a polygon of N points.
int NEXT_POLY_POINT(int I, int N);
int PREV_POLY_POINT(int I, int N);

// The largest coordinate, beside the polygons' own, that the crossings of the two cuts are
// worked out from, and so carry the rounding of: the ends of mixed-coordinate cuts; 0 for
// cuts along x or y, whose crossings come from the polygon's edges alone.
double TaperCoordinateScale(const CutLine& previousCut, const CutLine& cut);

// 1 when the segment from (X1, Y1) to (X2, Y2) lies along an edge of the closed polygon
// XP, YP of NP points (both its ends on the edge's line, within the rounding of the edge's
// coordinates and of `scale`, and overlapping or touching the edge), else 0.
int CHECK_POLY_PARALLEL(double X1, double Y1, double X2, double Y2, const double* XP,
                        const double* YP, int NP, double scale = 0);

// How the taper search finds the points and edges that can meet: through indexes by
// position and box, or by trying every one (the literal search; same results, n^3 work).
enum class TaperSearch { Indexed, Full };

// The taper outline of one polygon (XXPP, YYPP, NPP vertices in the taper plane): the
// points of its boundary where a crossing of the previous cut (`saved`) or of the current
// cut (`current`, on `cut`) lies, in the order of a walk along the boundary from vertex 1.
// A point lies on an edge within the rounding of the edge's coordinates and of `scale`
// (TaperCoordinateScale of the two cuts), never more, so that how wide the layout is never
// changes the outline. Fewer than two distinct current crossings give an empty outline.
void NEWTAPERPOLY(std::span<const LayerCrossing> current, const CutLine& cut,
                  std::span<const FramePoint> saved, const double* XXPP, const double* YYPP,
                  int NPP, std::vector<double>& XTP, std::vector<double>& YTP, double scale = 0,
                  TaperSearch search = TaperSearch::Indexed);

// The tapers of cut ICL (2 or more) of the layer: every pair of a crossing of the previous
// cut (`saved`, on `previousCut`) and a crossing of this cut (`crossings`, on `cut`) of the
// same polygon whose joining segment lies along the polygon's taper outline is appended to
// `tapers`, when its previous point lies in the range of the cut (directions 1 and 2).
// Inserted layers and the first cut get none.
void CONNECT_TAPERS(const CutLayer& layer, int ICL, const CutLine& previousCut, const CutLine& cut,
                    const std::vector<LayerCrossing>& saved,
                    const std::vector<LayerCrossing>& crossings, TaperList& tapers,
                    TaperSearch search = TaperSearch::Indexed);

} // namespace oltrane
