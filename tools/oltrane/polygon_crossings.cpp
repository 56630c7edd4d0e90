/*
 * Finds where the edges of two polygons meet and weaves the crossing points into their outlines.
 * HANDLE_INSIDE compares every pair of edges and fills one table per polygon; when no pair meets,
 * it settles the overlap itself by containment. EXTEND_LINE takes one polygon with its table, so
 * it must be given the polygon as HANDLE_INSIDE left it: edge i of the table has to be edge i of
 * the outline.
 */
#include "tools/oltrane/polygon_crossings.h"

#include "tools/common/output_file.h"
#include "tools/common/sort_utils.h"
#include "tools/common/text_utils.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/point_in_polygon.h"
#include "tools/oltrane/polygon_points.h"
#include "tools/oltrane/segment_tests.h"

#include <cmath>

namespace oltrane {

namespace {

constexpr double kPointErr = 1e-6;
// So small against double rounding that the boundary tests of LOCPT_INSIDE hold practically just
// for exact hits.
constexpr double kContainmentEps = 1e-68;

void ResetTable(CrossingTable& table, int edges) {
    table.X.assign(edges, {});
    table.Y.assign(edges, {});
    table.N.assign(edges, 0);
}

void Record(CrossingTable& table, int edge, double x, double y) {
    table.X[edge].push_back(x);
    table.Y[edge].push_back(y);
    ++table.N[edge];
}

// Whether the midpoint of the first edge of polygon a lies strictly inside polygon b.
bool FirstEdgeMidpointInside(const std::vector<double>& XA, const std::vector<double>& YA, int NA,
                             const std::vector<double>& XB, const std::vector<double>& YB, int NB) {
    if (NA <= 0 || NB <= 0)
        return false;
    // A polygon of one point has no second vertex, so its midpoint is that point itself.
    const int second = NA > 1 ? 1 : 0;
    const double XC = (XA[0] + XA[second]) / 2, YC = (YA[0] + YA[second]) / 2;
    return LOCPT_INSIDE(XC, YC, XB.data(), YB.data(), NB, kContainmentEps) == kInside;
}

// The inner polygon, back in the caller's units, as the one overlap outline.
void TakeInner(std::vector<double>& X, std::vector<double>& Y, int N, double XSCALE, double YSCALE,
               int& KOLAP, double& AREA_OLAP, std::vector<double>& OLAPX,
               std::vector<double>& OLAPY, std::vector<int>& JPT_OLAP, int& NOLAP) {
    KOLAP = 1;
    // Scaling comes before the copy and the area, so both are in the caller's units; the caller's
    // X and Y change with it.
    SCALEBACK(X, Y, N, XSCALE, YSCALE);
    OLAPX.assign(X.begin(), X.begin() + N);
    OLAPY.assign(Y.begin(), Y.begin() + N);
    // 1-based start positions with a closing entry one past the end: 4 points give {1, 5}.
    JPT_OLAP = {1, N + 1};
    NOLAP = 1;
    AREA_OLAP = AREA_POLY(X, Y, N);
}

[[noreturn]] void StopOutlineTooLong(int NP1, const std::vector<double>& XP1,
                                     const std::vector<double>& YP1, int NODE, int IQ12) {
    SAY("Sorry, internal dim size error 8126");
    SAY("np1=", NP1);
    SAY("node iq12=" + std::string(" ") + std::to_string(NODE) + " " + std::to_string(IQ12));
    // The polygon for the user to look at: it keeps its name although the run stops.
    OutputFile dump("fort.183");
    // Runs one step past the last point and wraps to point 0, so 4 points give 5 lines and the
    // plot is closed; without points nothing is written.
    for (int i = 0; i <= NP1 && NP1 > 0; ++i) {
        const int k = i == NP1 ? 0 : i;
        dump.Stream() << ' ' << SHORTEST_REAL_TEXT(XP1[k]) << ' ' << SHORTEST_REAL_TEXT(YP1[k])
                      << '\n';
    }
    dump.KeepNow();
    STOP_MEM(1);
}

} // namespace

void HANDLE_INSIDE(int /*NODE*/, int /*NODE1*/, std::vector<double>& XP1, std::vector<double>& YP1,
                   int& NP1, std::vector<double>& XP2, std::vector<double>& YP2, int& NP2,
                   double XSCALE, double YSCALE, int& KOLAP, double& AREA_OLAP, CrossingTable& CRSI,
                   CrossingTable& CRSJ, std::vector<double>& OLAPX, std::vector<double>& OLAPY,
                   std::vector<int>& JPT_OLAP, int& NOLAP, int& NBMA, int& NAMB) {
    // Must come before the tables are sized, because it can lower NP1 and NP2, and the tables hold
    // one entry per remaining edge.
    REMOVE_POLY_DUP(XP1, YP1, NP1, kPointErr);
    REMOVE_POLY_DUP(XP2, YP2, NP2, kPointErr);
    ResetTable(CRSI, NP1);
    ResetTable(CRSJ, NP2);
    int JANY_COM = 0;
    for (int i = 0; i < NP1; ++i) {
        const int i2 = i + 1 == NP1 ? 0 : i + 1;
        for (int j = 0; j < NP2; ++j) {
            const int j2 = j + 1 == NP2 ? 0 : j + 1;
            double XX = 0, YY = 0, ERRL = 0;
            int JSTT = 0, KRX1 = 0, KRX2 = 0;
            LINE_CROSS(XP1[i], YP1[i], XP1[i2], YP1[i2], XP2[j], YP2[j], XP2[j2], YP2[j2], XX, YY,
                       JSTT, KRX1, KRX2, kPointErr, ERRL);
            // Counts touches at end points too, which the tables leave out; the containment test
            // below is valid only when the outlines do not meet at all.
            if (JSTT > kNoContact)
                JANY_COM = 1;
            // The two tables are filled independently: a vertex of polygon 2 resting inside an
            // edge of polygon 1 goes into CRSI but not into CRSJ.
            if (JSTT == kOneContact && KRX1 == kBetweenEnds)
                Record(CRSI, i, XX, YY);
            if (JSTT == kOneContact && KRX2 == kBetweenEnds)
                Record(CRSJ, j, XX, YY);
        }
    }
    if (JANY_COM == 1)
        return;
    // With no edges meeting, polygon 1 lies wholly on one side of polygon 2's outline, so a single
    // point of it decides.
    if (FirstEdgeMidpointInside(XP1, YP1, NP1, XP2, YP2, NP2)) {
        TakeInner(XP1, YP1, NP1, XSCALE, YSCALE, KOLAP, AREA_OLAP, OLAPX, OLAPY, JPT_OLAP, NOLAP);
        NBMA = -1;
    } else if (FirstEdgeMidpointInside(XP2, YP2, NP2, XP1, YP1, NP1)) {
        TakeInner(XP2, YP2, NP2, XSCALE, YSCALE, KOLAP, AREA_OLAP, OLAPX, OLAPY, JPT_OLAP, NOLAP);
        NAMB = -1;
    } else {
        KOLAP = 0;
        AREA_OLAP = 0.0;
    }
}

void EXTEND_LINE(int NP1, const std::vector<double>& XP1, const std::vector<double>& YP1,
                 CrossingTable& CRSI, int& NQ1, std::vector<double>& XQ1, std::vector<double>& YQ1,
                 int NODE, int IQ12) {
    XQ1.clear();
    YQ1.clear();
    std::vector<double> DIST;
    std::vector<int> JORD;
    auto append = [&](double x, double y) {
        // Tested before the push, so an outline of exactly kMaxExtendedOutline points still passes
        // and the next point stops the run.
        if (static_cast<int>(XQ1.size()) == kMaxExtendedOutline)
            StopOutlineTooLong(NP1, XP1, YP1, NODE, IQ12);
        XQ1.push_back(x);
        YQ1.push_back(y);
    };
    for (int i = 0; i < NP1; ++i) {
        append(XP1[i], YP1[i]);
        // A reference into the table, so that the count lowered by CHK_SAMEPNT reaches the caller.
        // The coordinates stay as recorded, unsorted and with their repeats, so after this call N
        // no longer matches their length.
        int& count = CRSI.N[i];
        DIST.resize(count);
        JORD.resize(count);
        for (int k = 0; k < count; ++k) {
            JORD[k] = k;
            DIST[k] = std::hypot(CRSI.X[i][k] - XP1[i], CRSI.Y[i][k] - YP1[i]);
        }
        // Sorts the distances and carries the indices along: crossings recorded at distances 5 and
        // 2 give JORD = 1, 0, and the nearer one is appended first.
        SORT2AI(count, DIST, JORD);
        CHK_SAMEPNT(count, DIST, JORD);
        for (int k = 0; k < count; ++k)
            append(CRSI.X[i][JORD[k]], CRSI.Y[i][JORD[k]]);
    }
    NQ1 = static_cast<int>(XQ1.size());
}

} // namespace oltrane
