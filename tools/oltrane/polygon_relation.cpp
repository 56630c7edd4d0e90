/*
 * Relates two polygons in stages, the cheapest first. POLYGON_REL ends early through WriteApart
 * when the boxes, OVERLAP_TEST or a flat extent rule out an overlap; otherwise it scales its own
 * copies, so that fixed tolerances fit the smaller extent. HANDLE_INSIDE then either settles the
 * case with KOLAP = 1 or leaves the crossing tables to EXTEND_LINE and POLYGON_CRS0, which lead to
 * the outlines. The counts BMA.N and AMB.N double as marks: -1 tells which polygon lies inside the
 * other.
 */
#include "tools/oltrane/polygon_relation.h"

#include "tools/oltrane/console.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/outline_walk.h"
#include "tools/oltrane/polygon_crossings.h"
#include "tools/oltrane/polygon_overlap.h"
#include "tools/oltrane/polygon_points.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace oltrane {

namespace {

// Applies in the caller's units, before scaling; kPointErr below applies to the scaled copies
// instead.
constexpr double kBoxGap = 1e-7;
constexpr double kDegenerateExtent = 1e-29;
constexpr double kSmallestScaledExtent = 1e-5;
constexpr double kPointErr = 1e-6;
// The size message shows this number in place of the limit.
constexpr int kShownLimit = 159;

struct Box {
    double xmin = std::numeric_limits<double>::max(), xmax = -std::numeric_limits<double>::max();
    double ymin = std::numeric_limits<double>::max(), ymax = -std::numeric_limits<double>::max();

    // With n = 0 the limits stay inverted, so BoxesApart reports an empty polygon as apart.
    Box(std::span<const double> x, std::span<const double> y, int n) {
        for (int i = 0; i < n; ++i) {
            xmin = std::min(xmin, x[i]);
            xmax = std::max(xmax, x[i]);
            ymin = std::min(ymin, y[i]);
            ymax = std::max(ymax, y[i]);
        }
    }
    double Width() const { return xmax - xmin; }
    double Height() const { return ymax - ymin; }
};

// An overlap of 1e-7 or less in one direction is enough: a box ending at x = 1 and one starting at
// x = 1 give 0 and count as apart.
bool BoxesApart(const Box& a, const Box& b) {
    return a.xmax - b.xmin <= kBoxGap || b.xmax - a.xmin <= kBoxGap || a.ymax - b.ymin <= kBoxGap ||
           b.ymax - a.ymin <= kBoxGap;
}

void CheckSize(int NP, const char* label, int NODE, int NODE1) {
    if (NP <= kMaxRelationPolygon)
        return;
    SAY("Too many points for one polygon");
    SAY("Mesh connectivity too complicated");
    SAY("Max=", kShownLimit);
    SAY(label, NP);
    SAY("node, node1= " + std::to_string(NODE) + " " + std::to_string(NODE1));
    STOP_MEM(1);
}

std::span<const double> Head(std::span<const double> v, int n) {
    return v.first(static_cast<std::size_t>(n));
}

// Polygons taken as not overlapping.
void WriteApart(std::span<const double> XP10, std::span<const double> YP10, int NP1,
                std::span<const double> XP20, std::span<const double> YP20, int NP2, CurveSet& OLAP,
                int MODE, CurveSet& BMA, CurveSet& AMB) {
    if (MODE == kDifferenceMode) {
        BMA.Clear();
        BMA.Append(Head(XP20, NP2), Head(YP20, NP2));
        AMB.Clear();
        AMB.Append(Head(XP10, NP1), Head(YP10, NP1));
    } else if (MODE == kUnionMode) {
        OLAP.Append(Head(XP20, NP2), Head(YP20, NP2));
        OLAP.Append(Head(XP10, NP1), Head(YP10, NP1));
    }
}

// The input points that survive the removal of repeated points, found on the scaled copy.
void Distinct(std::span<const double> X0, std::span<const double> Y0, const std::vector<double>& XS,
              const std::vector<double>& YS, int N, std::vector<double>& X,
              std::vector<double>& Y) {
    // Tests the scaled points but copies the unscaled ones, so the outlines carry the caller's
    // exact coordinates without a rounding trip through the scale.
    for (const int k : KEPT_POINTS(XS, YS, N, kPointErr)) {
        X.push_back(X0[k]);
        Y.push_back(Y0[k]);
    }
}

} // namespace

void POLYGON_REL(std::span<const double> XP10, std::span<const double> YP10, int& NP1,
                 std::span<const double> XP20, std::span<const double> YP20, int& NP2, int& KOLAP,
                 double& AREA_OLAP, int NODE, int NODE1, CurveSet& OLAP, int MODE, CurveSet& BMA,
                 CurveSet& AMB) {
    // Both counts start at 0, so that a -1 found below can only come from HANDLE_INSIDE.
    BMA.N = 0;
    AMB.N = 0;
    CheckSize(NP1, "np1=", NODE, NODE1);
    CheckSize(NP2, "np2=", NODE, NODE1);
    OLAP.Clear();
    AREA_OLAP = 0.0;
    KOLAP = 0;

    const Box box1(XP10, YP10, NP1), box2(XP20, YP20, NP2);
    if (BoxesApart(box1, box2))
        return WriteApart(XP10, YP10, NP1, XP20, YP20, NP2, OLAP, MODE, BMA, AMB);

    // The copies are scaled below, while the input keeps its units for WriteApart and Distinct.
    std::vector<double> XP1(XP10.begin(), XP10.begin() + NP1),
        YP1(YP10.begin(), YP10.begin() + NP1);
    std::vector<double> XP2(XP20.begin(), XP20.begin() + NP2),
        YP2(YP20.begin(), YP20.begin() + NP2);
    int KOVERLAP = 0;
    OVERLAP_TEST(XP1, YP1, NP1, XP2, YP2, NP2, KOVERLAP, NODE, NODE1);
    if (KOVERLAP == 0)
        return WriteApart(XP10, YP10, NP1, XP20, YP20, NP2, OLAP, MODE, BMA, AMB);
    if (std::min({box1.Width(), box1.Height(), box2.Width(), box2.Height()}) < kDegenerateExtent)
        return WriteApart(XP10, YP10, NP1, XP20, YP20, NP2, OLAP, MODE, BMA, AMB);

    // In each direction the smaller extent becomes 1 (unless below 1e-5); no shift.
    auto scale = [](double extent) { return 1 / std::max(extent, kSmallestScaledExtent); };
    // Widths 10 and 2 give max(0.1, 0.5) = 0.5 and become 5 and 1; a smaller width of 1e-6 counts
    // as 1e-5 and becomes 0.1.
    const double XSCALE = std::max(scale(box1.Width()), scale(box2.Width()));
    const double YSCALE = std::max(scale(box1.Height()), scale(box2.Height()));
    for (double& x : XP1)
        x *= XSCALE;
    for (double& x : XP2)
        x *= XSCALE;
    for (double& y : YP1)
        y *= YSCALE;
    for (double& y : YP2)
        y *= YSCALE;

    // The containment results are built from the input points that the crossing test keeps.
    std::vector<double> X1, Y1, X2, Y2;
    // Must run before HANDLE_INSIDE, after which NP1 and NP2 may be lower: here they still count
    // all the scaled points.
    Distinct(XP10, YP10, XP1, YP1, NP1, X1, Y1);
    Distinct(XP20, YP20, XP2, YP2, NP2, X2, Y2);

    AREA_OLAP = 0.0;
    CrossingTable CRSI, CRSJ;
    HANDLE_INSIDE(NODE, NODE1, XP1, YP1, NP1, XP2, YP2, NP2, XSCALE, YSCALE, KOLAP, AREA_OLAP, CRSI,
                  CRSJ, OLAP.X, OLAP.Y, OLAP.JPT, OLAP.N, BMA.N, AMB.N);
    if (KOLAP == 1) {
        if (MODE == kDifferenceMode) {
            int NPP = 0;
            if (BMA.N == -1) {
                // Polygon 1 lies inside polygon 2. Zeroing AMB.N leaves nothing for the second
                // test to act on.
                AMB.N = 0;
                BMA.Clear();
                P1_INSIDE_P2(X1, Y1, NP1, X2, Y2, NP2, BMA.X, BMA.Y, NPP);
                // JPT holds the 1-based start and one past the last point: a triangle in a square
                // has 3 + 4 + 2 = 9 points and gives {1, 10}.
                BMA.JPT = {1, NPP + 1};
                BMA.N = 1;
            }
            if (AMB.N == -1) {
                BMA.N = 0;
                AMB.Clear();
                // P1_INSIDE_P2 takes the inner polygon first, hence the swapped order.
                P1_INSIDE_P2(X2, Y2, NP2, X1, Y1, NP1, AMB.X, AMB.Y, NPP);
                AMB.JPT = {1, NPP + 1};
                AMB.N = 1;
            }
        } else if (MODE == kUnionMode) {
            if (BMA.N == -1) {
                // The containing polygon is the whole union; the -1 stays in BMA.N for the caller
                // to see.
                OLAP.Clear();
                OLAP.Append(X2, Y2);
            }
            if (AMB.N == -1) {
                OLAP.Clear();
                OLAP.Append(X1, Y1);
            }
        }
        return;
    }

    std::vector<double> XQ1, YQ1, XQ2, YQ2;
    int NQ1 = 0, NQ2 = 0;
    EXTEND_LINE(NP1, XP1, YP1, CRSI, NQ1, XQ1, YQ1, NODE, 1);
    EXTEND_LINE(NP2, XP2, YP2, CRSJ, NQ2, XQ2, YQ2, NODE1, 2);
    POLYGON_CRS0(XQ1, YQ1, NQ1, XQ2, YQ2, NQ2, KOLAP, AREA_OLAP, NODE, NODE1, XSCALE, YSCALE, OLAP,
                 MODE, BMA, AMB);
    // A NaN could pass unnoticed through later comparisons, so it stops the run here.
    if (std::isnan(AREA_OLAP)) {
        SAY("Sorry, mesh connection gets into NaN");
        SAY("Please revise mesh");
        STOP_MEM(1);
    }
}

} // namespace oltrane
