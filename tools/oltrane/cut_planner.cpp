/*
 * Decides where the layout is sliced. PLAN_CUT_PLANES first measures the extents, then either
 * takes the mixed coordinates as they stand or has CUT_CANDIDATES collect raw positions, which
 * SORT_CLASSIFY groups into planes. CUT_CANDIDATES relies on CHECK_PARALLEL to choose between one
 * position at a polygon point and a pair around it. Candidates may repeat and come unsorted, since
 * the grouping follows.
 */
#include "tools/oltrane/cut_planner.h"

#include "tools/common/sort_utils.h"
#include "tools/oltrane/cut_stop.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oltrane {

int CHECK_DUP(double value, const std::vector<double>& XX, int n) {
    constexpr double TINY_UM = 1e-6;
    // A negative n counts as zero and one beyond the vector's size is cut to it, so the loop stays
    // within XX.
    const std::size_t count = std::min<std::size_t>(std::max(n, 0), XX.size());
    for (std::size_t i = 0; i < count; ++i)
        if (std::fabs(XX[i] - value) < TINY_UM)
            return 1;
    return 0;
}

int CHECK_PARALLEL(int IEDGE, const double* XPO, int NPP, const double* YPO) {
    const int I = IEDGE - 1;
    // The outline is closed: the first point's predecessor is the last point, and the last point's
    // successor is the first.
    const int IE1 = I == 0 ? NPP - 1 : I - 1;
    const int IE2 = I == NPP - 1 ? 0 : I + 1;
    const double DX1 = std::fabs(XPO[IE1] - XPO[I]), DY1 = std::fabs(YPO[IE1] - YPO[I]);
    const double DX2 = std::fabs(XPO[IE2] - XPO[I]), DY2 = std::fabs(YPO[IE2] - YPO[I]);
    // With absolute differences and the cut-line axis as second argument, the angle is measured
    // from the cut lines and lies between 0 and 90 degrees, whichever way the edge runs. A step of
    // 0.1 across and 10 along gives about 0.57 degrees and counts as parallel; 1 across and 10
    // along gives about 5.7 and does not. A neighbour at the same place gives angle 0, hence
    // parallel.
    const double ANGLE1 = std::atan2(DX1, DY1);
    const double ANGLE2 = std::atan2(DX2, DY2);
    const double DEL_ANG = 3.14159 / 180; // one degree, as the converter has always computed it
    return std::fabs(ANGLE2) < DEL_ANG || std::fabs(ANGLE1) < DEL_ANG ? 1 : 0;
}

std::vector<double> CUT_CANDIDATES(const PlanSettings& settings,
                                   const std::vector<CutLayer>& layers) {
    const bool alongX = settings.CUTDIR == 1;
    const double start = alongX ? settings.YRANGE[0] : settings.XRANGE[0];
    const double end = alongX ? settings.YRANGE[1] : settings.XRANGE[1];
    std::vector<double> DPNT{start};
    if (settings.NO_AUTOCUT != 1) {
        for (const auto& layer : layers) {
            if (layer.inserted)
                continue;
            for (const auto& polygon : layer.polygons) {
                const double* XPO = alongX ? polygon.y : polygon.x; // plane axis
                const double* YPO = alongX ? polygon.x : polygon.y; // cut-line axis
                for (int IEDGE = 1; IEDGE <= polygon.count; ++IEDGE) {
                    const double YTT1 = XPO[IEDGE - 1];
                    // Points on or outside the range ends add nothing here; the ends themselves
                    // are pushed separately.
                    if (!(start + 1e-19 < YTT1 && YTT1 < end - 1e-19))
                        continue;
                    if (CHECK_PARALLEL(IEDGE, XPO, polygon.count, YPO) == 1) {
                        // An edge along the cuts gets a plane on either side instead of one
                        // running on it: at 5 with a spacing of 0.1, the planes are 4.9 and 5.1.
                        DPNT.push_back(YTT1 - settings.VIRTUAL_ZSPACE);
                        DPNT.push_back(YTT1 + settings.VIRTUAL_ZSPACE);
                    } else {
                        DPNT.push_back(YTT1);
                    }
                }
            }
        }
    }
    // The range end and the added cuts go in even when NO_AUTOCUT is 1, so such a plan still has
    // both ends.
    DPNT.push_back(end);
    DPNT.insert(DPNT.end(), settings.ADD_CUT.begin(), settings.ADD_CUT.end());
    return DPNT;
}

namespace {

void LayoutExtents(const PlanSettings& settings, const std::vector<CutLayer>& layers,
                   CutPlan& plan) {
    // Reversed limits let the first point replace them; the ranges merged in at the end do so even
    // when there are no polygons.
    plan.XMAX = plan.YMAX = -1e9;
    plan.XMIN = plan.YMIN = 1e9;
    for (const auto& layer : layers) {
        for (const auto& polygon : layer.polygons) {
            for (int I = 0; I < polygon.count; ++I) {
                plan.XMAX = std::max(plan.XMAX, polygon.x[I]);
                plan.YMAX = std::max(plan.YMAX, polygon.y[I]);
                plan.XMIN = std::min(plan.XMIN, polygon.x[I]);
                plan.YMIN = std::min(plan.YMIN, polygon.y[I]);
            }
        }
    }
    plan.XMAX = std::max(plan.XMAX, settings.XRANGE[1]);
    plan.YMAX = std::max(plan.YMAX, settings.YRANGE[1]);
    plan.XMIN = std::min(plan.XMIN, settings.XRANGE[0]);
    plan.YMIN = std::min(plan.YMIN, settings.YRANGE[0]);
}

} // namespace

CutPlan PLAN_CUT_PLANES(const PlanSettings& settings, const std::vector<CutLayer>& layers) {
    CutPlan plan;
    LayoutExtents(settings, layers, plan);
    if (settings.CUTDIR == 3) {
        // Mixed cuts bypass the grouping, so its plane limit is enforced here.
        if (settings.ZMIX.size() > static_cast<std::size_t>(kPlaneSlots))
            STOP_CUT({"Sorry, at most " + std::to_string(kPlaneSlots) +
                          " mixed-coordinate cuts can become planes",
                      "Please reduce the cuts of topview_mixcoord"});
        plan.ACLASS = settings.ZMIX;
        return plan;
    }
    const std::vector<double> DPNT = CUT_CANDIDATES(settings, layers);
    const int IDP = static_cast<int>(DPNT.size());
    std::vector<double> ACLASS(kPlaneSlots);
    std::vector<int> IA_SORTED(IDP), IA_CLASS(kPlaneSlots + 1);
    int NCLASS = 0;
    // The grouping tolerance is a thousandth of the spacing, so a spacing of 0.1 gives 0.0001 and
    // the two planes beside an edge stay apart.
    SORT_CLASSIFY(IDP, DPNT, 0.001 * settings.VIRTUAL_ZSPACE, ACLASS, kPlaneSlots, NCLASS,
                  IA_SORTED, IA_CLASS);
    // Drops the unused slots, because the plan's NCLASS() is the vector's size.
    ACLASS.resize(NCLASS);
    plan.ACLASS = std::move(ACLASS);
    return plan;
}

} // namespace oltrane
