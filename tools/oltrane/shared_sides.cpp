#include "tools/oltrane/shared_sides.h"

#include "tools/oltrane/cut_stop.h"
#include "tools/oltrane/module_data.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

namespace oltrane {

namespace {

// The order number of every table entry: the position of its layer in the insert order
// (from 1), INT_MAX for a layer that is not inserted.
std::vector<int> ORDER_NUMBERS() {
    using namespace CUT_CONTROL;
    std::map<int, int> order;
    for (int r = NUM_INSERT_LAY; r >= 1; --r)
        if (INSERT_LAY.Get(LAYER_ORDER.Get(r)) == 1)
            order[LAYER_ORDER.Get(r)] = r;
    std::vector<int> JORDER_SAME(static_cast<std::size_t>(SSIDECM::NUM_SAME) + 1, INT_MAX);
    for (int j = 1; j <= SSIDECM::NUM_SAME; ++j) {
        const auto found = order.find(SSIDECM::JSAME_LAY.Get(j));
        if (found != order.end())
            JORDER_SAME[static_cast<std::size_t>(j)] = found->second;
    }
    return JORDER_SAME;
}

struct Edge {
    double x1, y1, x2, y2;
    double XMID() const { return 0.5 * (x1 + x2); }
    double YMID() const { return 0.5 * (y1 + y2); }
};

// The edges of the entry's polygon that start at a point tagged `side`, in outline order.
std::vector<Edge> SideEdges(int j, int side, InsertLayers& inserts) {
    using namespace SSIDECM;
    const MergedPolygons& kept = inserts.Kept(JSAME_LAY.Get(j));
    const int P = JSAME_POLY.Get(j);
    const auto x = kept.X(P), y = kept.Y(P);
    const auto tags = kept.Tags(P);
    std::vector<Edge> edges;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const std::size_t k = (i + 1) % x.size();
        if (tags[i] == side)
            edges.push_back({x[i], y[i], x[k], y[k]});
    }
    return edges;
}

// The decision of ORDER_CHECK for one pair of edges: 0 or 1, or -1 when it decides nothing.
int PairOrder(const Edge& a, const Edge& b, double tolerance) {
    int result = -1;
    ORDER_CHECK(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, tolerance, result);
    return result;
}

} // namespace

void ORDER_CHECK(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                 double Y4, double tolerance, int& result) {
    const double DIST13 = std::hypot(X1 - X3, Y1 - Y3);
    const double DIST24 = std::hypot(X2 - X4, Y2 - Y4);
    const double DIST14 = std::hypot(X1 - X4, Y1 - Y4);
    const double DIST23 = std::hypot(X2 - X3, Y2 - Y3);
    if (DIST13 + DIST24 < tolerance)
        result = 0;
    if (DIST14 + DIST23 < tolerance)
        result = 1;
}

int CHECK_OPPOS(int j1, int s1, int j2, int s2, InsertLayers& inserts) {
    if (s1 == kWholePolygon || s2 == kWholePolygon)
        return 0;
    const std::vector<Edge> side1 = SideEdges(j1, s1, inserts);
    const std::vector<Edge> side2 = SideEdges(j2, s2, inserts);
    if (side1.size() != side2.size())
        STOP_CUT({"Inconsistent side info error code 8128"});
    // The tolerance is a fraction of the simulation area; the ring distances are not
    // touched.
    const SimulationArea area = CUT_AREA();
    const double SMALLX = 1e-4 * (area.XTO - area.XFROM);
    const double SMALLY = 1e-4 * (area.YTO - area.YFROM);
    const double tolerance = 0.5 * (SMALLX + SMALLY);
    // Every pair of edges with midpoints closer than the tolerance in x and in y is
    // compared (the edges of side 1 in the outer loop), and the last pair that decides
    // wins: so the pairs are searched backwards, the edges of side 2 sorted by the x of
    // their midpoint.
    std::vector<std::size_t> byX(side2.size());
    for (std::size_t k = 0; k < byX.size(); ++k)
        byX[k] = k;
    std::sort(byX.begin(), byX.end(),
              [&](std::size_t a, std::size_t b) { return side2[a].XMID() < side2[b].XMID(); });
    // The window of the search is wider than the tolerance, so that rounding never drops a
    // pair; the test itself is the exact one.
    const double window = 2 * std::fabs(tolerance);
    std::vector<std::size_t> near;
    for (std::size_t i = side1.size(); i-- > 0;) {
        const double xm = side1[i].XMID(), ym = side1[i].YMID();
        auto from = std::upper_bound(byX.begin(), byX.end(), xm - window,
                                     [&](double v, std::size_t k) { return v < side2[k].XMID(); });
        near.clear();
        for (auto it = from; it != byX.end() && side2[*it].XMID() < xm + window; ++it)
            if (std::fabs(xm - side2[*it].XMID()) < tolerance &&
                std::fabs(ym - side2[*it].YMID()) < tolerance)
                near.push_back(*it);
        std::sort(near.rbegin(), near.rend());
        for (std::size_t k : near) {
            const int decided = PairOrder(side1[i], side2[k], tolerance);
            if (decided >= 0)
                return decided;
        }
    }
    return 0;
}

void CHECK_SAME_POLY(int L, int P, InsertLayers& inserts) {
    using namespace SSIDECM;
    IS_MIN.Reset(0, 1);
    JSAME_FIND.Reset(0, 0);
    ISIDE_FIND.Reset(0, kWholePolygon);
    NSS_FIND = 0;
    for (int j = 1; j <= NUM_SAME; ++j)
        if (JSAME_LAY.Get(j) == L && JSAME_POLY.Get(j) == P) {
            ++NSS_FIND;
            JSAME_FIND(NSS_FIND) = j;
            ISIDE_FIND(NSS_FIND) = JSAME_SIDE.Get(j);
        }
    const std::vector<int> JORDER_SAME = NSS_FIND > 0 ? ORDER_NUMBERS() : std::vector<int>();
    for (int k = 1; k <= NSS_FIND; ++k) {
        const int found = JSAME_FIND.Get(k);
        int least = INT_MAX, owner = found;
        for (int j = 1; j <= NUM_SAME; ++j)
            if (SAME_TAG.Get(j) == SAME_TAG.Get(found) &&
                JORDER_SAME[static_cast<std::size_t>(j)] < least) {
                least = JORDER_SAME[static_cast<std::size_t>(j)];
                owner = j;
            }
        if (owner == found) {
            IS_MIN(k) = 1;
            JOPPOS(k) = 0;
        } else {
            IS_MIN(k) = 0;
            JOPPOS(k) =
                CHECK_OPPOS(found, ISIDE_FIND.Get(k), owner, JSAME_SIDE.Get(owner), inserts);
        }
        JLAY_WR(k) = JSAME_LAY.Get(owner);
        IP_WR(k) = JSAME_POLY.Get(owner);
        ISIDE_WR(k) = JSAME_SIDE.Get(owner);
    }
}

} // namespace oltrane
