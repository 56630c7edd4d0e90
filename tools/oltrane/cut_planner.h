// The cut-plane planner: where the layout is sliced into planes (z-segments).
#pragma once

#include "tools/oltrane/cut_layer.h"

#include <vector>

namespace oltrane {

// The control settings that the plan depends on.
struct PlanSettings {
    int CUTDIR = 1;              // 1 cut lines along x, 2 along y, 3 mixed-coordinate cuts
    double XRANGE[2] = {0, 0};   // simulation area, x from and to
    double YRANGE[2] = {0, 0};   // simulation area, y from and to
    double VIRTUAL_ZSPACE = 0;   // distance of the two planes beside an edge along the cuts
    int NO_AUTOCUT = 0;          // 1: no planes at polygon points
    std::vector<double> ADD_CUT; // extra plane positions, in the order read
    std::vector<double> ZMIX;    // mixed coordinate of each mixed-coordinate cut (code 3)
};

struct CutPlan {
    std::vector<double> ACLASS; // plane positions: y for code 1, x for code 2, ZMIX for 3
    double XMIN = 0, XMAX = 0, YMIN = 0, YMAX = 0; // layout extents widened to the ranges
    int NCLASS() const { return static_cast<int>(ACLASS.size()); }
};

// The most planes of a plan; the grouping stops the run when it would open this one.
constexpr int kPlaneSlots = 9996;

// 1 when the edge from point IEDGE (1-based) to its predecessor or to its successor runs
// within one degree of the cut lines. XPO holds the coordinates along the plane axis,
// YPO those along the cut lines.
int CHECK_PARALLEL(int IEDGE, const double* XPO, int NPP, const double* YPO);

// 1 when one of the first n entries of XX lies within 1e-6 um of the value, else 0. No stage
// calls it.
int CHECK_DUP(double value, const std::vector<double>& XX, int n);

// Candidate positions of codes 1 and 2 (range start, polygon points, range end, added
// cuts), in the order they are found.
std::vector<double> CUT_CANDIDATES(const PlanSettings& settings,
                                   const std::vector<CutLayer>& layers);

// The plan over the listed layers (in increasing layer number; inserted layers widen the
// extents but add no candidates). Codes other than 1, 2 and 3 must be refused before.
CutPlan PLAN_CUT_PLANES(const PlanSettings& settings, const std::vector<CutLayer>& layers);

} // namespace oltrane
