/*
 * Picks the stored polygons of an inserted layer that meet the simulation area and answers the
 * ring stage's questions about them. The accepted polygons are copied out of the module arrays and
 * renumbered from 1, while STORED leads back to the module data for side counts and hole flags.
 * InsertLayers keeps this selection per layer from the first question on, so the layer's polygons
 * must be complete by then: later changes to their coordinates are not seen.
 */
#include "tools/oltrane/insert_polygons.h"

#include "tools/common/number_texts.h"
#include "tools/common/pgmsh00.h"
#include "tools/oltrane/cut_stop.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/polygon_offset.h"
#include "tools/oltrane/segment_tests.h"

#include <algorithm>

namespace oltrane {

namespace {

// Relative tolerance of the crossing test between a polygon edge and an area side.
constexpr double kCrossingTolerance = 1e-5;

} // namespace

SimulationArea CUT_AREA() {
    using namespace CUT_CONTROL;
    return {XRANGE[0], XRANGE[1], YRANGE[0], YRANGE[1]};
}

int CHECK_OVERLAP(std::span<const double> XQ, std::span<const double> YQ,
                  const SimulationArea& area) {
    const std::size_t n = XQ.size();
    if (n == 0)
        return 0;
    // Comparing the boxes first spares polygons clear of the area the edge tests below. The
    // comparisons are strict, so a box that just touches the area goes on to them.
    const auto [xmin, xmax] = std::minmax_element(XQ.begin(), XQ.end());
    const auto [ymin, ymax] = std::minmax_element(YQ.begin(), YQ.end());
    if (*xmin > area.XTO || *ymin > area.YTO || *xmax < area.XFROM || *ymax < area.YFROM)
        return 0;
    for (std::size_t i = 0; i < n; ++i)
        if (XQ[i] >= area.XFROM && XQ[i] <= area.XTO && YQ[i] >= area.YFROM && YQ[i] <= area.YTO)
            return 1;
    // The area's sides: bottom, top, left, right.
    const double sides[4][4] = {{area.XFROM, area.YFROM, area.XTO, area.YFROM},
                                {area.XFROM, area.YTO, area.XTO, area.YTO},
                                {area.XFROM, area.YFROM, area.XFROM, area.YTO},
                                {area.XTO, area.YFROM, area.XTO, area.YTO}};
    // No vertex lies in the area here, but an edge may still pass through it: with an area of 0 to
    // 10 on both axes, the edge from (-5, 5) to (15, 5) crosses the left and right sides. The
    // modulo joins the last point to the first.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        for (const auto& side : sides) {
            SegmentContact contact;
            LINE_CROSS2(XQ[i], YQ[i], XQ[j], YQ[j], side[0], side[1], side[2], side[3],
                        kCrossingTolerance, contact);
            if (contact.JSTATUS == kOneContact)
                return 1;
        }
    }
    return 0;
}

MergedPolygons TAKE_INSIDE_OR_TOUCH_INSERT_POLY(int layer, const SimulationArea& area) {
    using namespace XYCUTCM;
    MergedPolygons merged;
    const auto& xs = XLONG.Values();
    const auto& ys = YLONG.Values();
    const auto& tags = ISLONG.Values();
    for (int p = 1; p <= NUM_POL.Get(layer); ++p) {
        // The stored start is 1-based, so a start of 0 becomes -1 and is skipped below as an empty
        // slot.
        const long first = KPT_P_LAY.Get(p, layer) - 1;
        const long count = NUM_PNT.Get(p, layer);
        if (first < 0 || count <= 0 || first + count > static_cast<long>(xs.size()))
            continue; // an empty slot
        const auto from = static_cast<std::size_t>(first);
        const auto size = static_cast<std::size_t>(count);
        // These are views into the module arrays; points are copied only once the polygon is
        // accepted.
        const std::span<const double> x(xs.data() + from, size), y(ys.data() + from, size);
        if (CHECK_OVERLAP(x, y, area) == 0)
            continue;
        merged.XQ_MERGE.insert(merged.XQ_MERGE.end(), x.begin(), x.end());
        merged.YQ_MERGE.insert(merged.YQ_MERGE.end(), y.begin(), y.end());
        merged.ISQ_MERGE.insert(merged.ISQ_MERGE.end(), tags.begin() + first,
                                tags.begin() + first + count);
        // JPT_MERGE begins with 0 and gains the end of each kept polygon, so polygons of 4 and 3
        // points give 0, 4, 7.
        merged.JPT_MERGE.push_back(static_cast<int>(merged.XQ_MERGE.size()));
        // When stored polygons 1 and 3 are kept, kept polygon 2 is stored polygon 3.
        merged.STORED.push_back(p);
    }
    return merged;
}

// N counts the intervals, hence the N + 1 points asked of PGMSH00.
void MESH1D_PLUS1(double start, int N, double length, double ratio, std::vector<double>& XX,
                  int& count) {
    PGMSH00(start, start + length, ratio, N + 1, count, XX, 0.0);
}

// Collects the layer on the first request and returns the same entry afterwards, also when no
// polygon was kept. Adding to a std::map leaves references to its other entries valid, so a caller
// may hold one layer's polygons while asking about another.
InsertLayers::Layer& InsertLayers::Get(int layer) {
    auto found = layers_.find(layer);
    if (found == layers_.end()) {
        Layer added;
        added.kept = TAKE_INSIDE_OR_TOUCH_INSERT_POLY(layer, area_);
        added.ringed.assign(added.kept.STORED.size(), -1);
        found = layers_.emplace(layer, std::move(added)).first;
    }
    return found->second;
}

const MergedPolygons& InsertLayers::Kept(int layer) {
    return Get(layer).kept;
}

int InsertLayers::Sides(int layer, int P) {
    // P must lie in 1 .. NUM_MERGE(), which is not checked here. It is turned into the stored
    // number, because the module tables know nothing of the kept numbering.
    return XYCUTCM::NSS_P_LAY.Get(Kept(layer).STORED[static_cast<std::size_t>(P - 1)], layer);
}

int InsertLayers::Hole(int layer, int P) {
    return XYCUTCM::JHOLE_FLAG.Get(Kept(layer).STORED[static_cast<std::size_t>(P - 1)], layer);
}

// The added ring is the one that RING_DISTANCES puts at VIRTUAL_ZSPACE, so a polyline value of 3
// means four rings. The two functions must change together.
int InsertLayers::RingCount(int layer, char letter) {
    using namespace CUT_CONTROL;
    return (letter == kInnerRing ? LINE_IN : LINE_OUT).Get(layer) + 1;
}

// Works the answer out once per polygon and keeps it in `ringed`, where -1 means not yet known.
bool InsertLayers::GetsRings(int layer, int P) {
    Layer& entry = Get(layer);
    signed char& ringed = entry.ringed[static_cast<std::size_t>(P - 1)];
    if (ringed < 0) {
        const auto x = entry.kept.X(P), y = entry.kept.Y(P);
        bool offset = DISTINCT_VERTEX_COUNT(x, y) >= 3;
        // Three different points on one horizontal line pass the vertex test, but their box has no
        // height, so the simple method refuses them.
        if (offset && CUT_CONTROL::JRING_SIMPLE == 1) {
            const auto [xmin, xmax] = std::minmax_element(x.begin(), x.end());
            const auto [ymin, ymax] = std::minmax_element(y.begin(), y.end());
            offset = *xmin < *xmax && *ymin < *ymax;
        }
        ringed = offset ? 1 : 0;
    }
    return ringed == 1;
}

// The order of the tests matters: the layer flag comes first, so polygons are collected only for
// inserted layers, and the range of P is settled before GetsRings uses it as an index.
bool InsertLayers::RingWritten(int layer, int P, char letter, int n) {
    return CUT_CONTROL::INSERT_LAY.Get(layer) == 1 && P >= 1 && P <= Kept(layer).NUM_MERGE() &&
           n >= 1 && n <= RingCount(layer, letter) && GetsRings(layer, P);
}

void InsertLayers::CHECK_SAME_ENTRIES() {
    using namespace SSIDECM;
    if (entriesChecked_)
        return;
    entriesChecked_ = true;
    for (int j = 1; j <= NUM_SAME; ++j) {
        const int layer = JSAME_LAY.Get(j);
        if (CUT_CONTROL::INSERT_LAY.Get(layer) != 1)
            continue;
        const int P = JSAME_POLY.Get(j);
        const int kept = Kept(layer).NUM_MERGE();
        // The entry is held against the kept count, not the stored one: with five stored and three
        // kept polygons, an entry naming 4 stops the run.
        if (P < 1 || P > kept)
            STOP_CUT({"Sorry, same_polygon or shared_side entry " + IntegerText(j) + " (tag " +
                          SAME_TAG.Get(j) + ") names polygon " + IntegerText(P) +
                          " of insert layer " + IntegerText(layer) + ",",
                      "which has " + IntegerText(kept) +
                          " polygons inside or touching the simulation area"});
    }
}

} // namespace oltrane
