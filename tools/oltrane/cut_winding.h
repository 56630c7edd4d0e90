// Where the points of one straight cut lie relative to one polygon of many points, with
// LOCPT_INSIDE's answers but without walking all of its edges for every point: the
// crossings of the cut with the polygon's edges give the winding number of each point
// between them, and only a point near an edge looks at that edge's boundary tests.
#pragma once

#include "tools/oltrane/cut_layer.h"
#include "tools/oltrane/cut_line.h"
#include "tools/oltrane/interval_index.h"
#include "tools/oltrane/point_in_polygon.h"

#include <vector>

namespace oltrane {

// The relative tolerance of the point tests of the mask openings.
constexpr double kWithinTolerance = 1e-10;

// Polygons of at least this many points are worth an index of their edges.
constexpr int kIndexedPolygonPoints = 32;

// What straight cuts of one direction need of one polygon, built once: its edges by their
// extent across the cuts, and the tolerances of the point tests.
class PolygonCutIndex {
public:
    // Cuts along x (code 1, at constant y) or along y (code 2, at constant x).
    PolygonCutIndex(const CutPolygon& polygon, int CUTDIR);
    // Appends (ascending, 0-based) the edges whose extent across the cut, widened by the
    // polygon's margin, reaches the cut at `position`: every edge that can meet the cut
    // or lie near a point of it. Edge i runs from point i to the next one.
    void EdgesNear(double position, std::vector<int>& edges) const;

    const BoundaryTests& Boundary() const { return boundary_; }
    // Within this distance of a point some edge's boundary test may hold.
    double Reach() const { return reach_; }
    // The rounding of a crossing's along-cut position.
    double Rounding() const { return rounding_; }

private:
    IntervalIndex across_;
    BoundaryTests boundary_;
    double reach_ = 0, rounding_ = 0;
};

// LOCPT_INSIDE with the mask openings' tolerance, of the points of one straight cut against
// one polygon.
class CutWinding {
public:
    // `edges` are the polygon's edges near the cut, as PolygonCutIndex::EdgesNear lists them.
    CutWinding(const CutPolygon& polygon, const PolygonCutIndex& index, const CutLine& cut,
               const std::vector<int>& edges);
    // LOCPT_INSIDE of the layout point (x, y) of along-cut position s.
    int Locate(double s, double x, double y) const;

private:
    struct Crossing {
        double along = 0;
        int turn = 0; // +1 where the edge crosses the cut one way, -1 the other way
    };
    bool Touches(int edge, double x, double y) const;

    const CutPolygon& polygon_;
    const PolygonCutIndex& index_;
    std::vector<Crossing> crossings_; // ascending along the cut
    std::vector<int> turnsBeyond_;    // the sum of the turns of crossing i and all after it
    IntervalIndex near_;              // per edge: the stretch of the cut near it
    mutable std::vector<int> stabbed_;
};

} // namespace oltrane
