// The polygons of an inserted layer that get mesh rings: those that lie inside or touch
// the simulation area, numbered 1, 2, ... in polygon-file order (the numbers that the ring
// files and the same_polygon and shared_side entries use), with the ring distances.
#pragma once

#include <map>
#include <span>
#include <vector>

namespace oltrane {

// The simulation area: the xrange and yrange of the top view.
struct SimulationArea {
    double XFROM = 0, XTO = 0, YFROM = 0, YTO = 0;
};
SimulationArea CUT_AREA();

// 1 when the polygon (points listed once, closing edge implied) lies in or touches the
// closed area: its box meets the area, and a point lies in it or an edge crosses one of
// the area's sides (an overlap along a side does not count); else 0.
int CHECK_OVERLAP(std::span<const double> XQ, std::span<const double> YQ,
                  const SimulationArea& area);

// The kept polygons of one layer packed one after another. Kept polygon P (1-based) owns
// the points JPT_MERGE[P - 1] .. JPT_MERGE[P] - 1 (0-based) in their stored order.
struct MergedPolygons {
    std::vector<int> JPT_MERGE{0};
    std::vector<double> XQ_MERGE, YQ_MERGE;
    std::vector<int> ISQ_MERGE; // side tags
    std::vector<int> STORED;    // the number of each kept polygon among the layer's stored ones

    int NUM_MERGE() const { return static_cast<int>(STORED.size()); }
    std::span<const double> X(int P) const { return Part(XQ_MERGE, P); }
    std::span<const double> Y(int P) const { return Part(YQ_MERGE, P); }
    std::span<const int> Tags(int P) const { return Part(ISQ_MERGE, P); }

private:
    template <class T> std::span<const T> Part(const std::vector<T>& all, int P) const {
        const auto first = static_cast<std::size_t>(JPT_MERGE[P - 1]);
        return std::span<const T>(all).subspan(first,
                                               static_cast<std::size_t>(JPT_MERGE[P]) - first);
    }
};

// The polygons of `layer` (from the module data) that CHECK_OVERLAP keeps.
MergedPolygons TAKE_INSIDE_OR_TOUCH_INSERT_POLY(int layer, const SimulationArea& area);

// N + 1 positions from start to start + length into XX, graded by `ratio` as PGMSH00 does
// (a copy is passed, so the caller's ratio never changes); count = N + 1.
void MESH1D_PLUS1(double start, int N, double length, double ratio, std::vector<double>& XX,
                  int& count);

// Ring letters of the two sides of a polygon outline.
constexpr char kInnerRing = 'i';
constexpr char kOuterRing = 'o';

// The inserted layers of the run as the ring stage sees them: their kept polygons
// (collected once per layer, on first use) and which rings are written for each.
class InsertLayers {
public:
    explicit InsertLayers(const SimulationArea& area) : area_(area) {}

    // The kept polygons of an inserted layer.
    const MergedPolygons& Kept(int layer);
    // Side count and hole flag of kept polygon P (those of the stored polygon it is).
    int Sides(int layer, int P);
    int Hole(int layer, int P);

    // Rings on one side of every polygon of the layer: the polyline value + 1.
    static int RingCount(int layer, char letter);
    // Whether kept polygon P can be offset at all: three different vertices, and with the
    // simple method a box with width and height.
    bool GetsRings(int layer, int P);
    // Whether the run writes the files of ring n on side `letter` of kept polygon P.
    bool RingWritten(int layer, int P, char letter, int n);

    // Stops the run when a same_polygon or shared_side entry on an inserted layer names a
    // polygon that the layer does not keep (looked at once per run).
    void CHECK_SAME_ENTRIES();

private:
    struct Layer {
        MergedPolygons kept;
        std::vector<signed char> ringed; // per kept polygon: -1 not yet known, 0, 1
    };
    Layer& Get(int layer);

    SimulationArea area_;
    std::map<int, Layer> layers_;
    bool entriesChecked_ = false;
};

} // namespace oltrane
