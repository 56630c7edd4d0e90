// A mask layer as the cut geometry reads it: its polarity and its polygons, each with its
// bounding box so that a cut or a test point only visits the polygons that can meet it.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace oltrane {

class PolygonCutIndex;

struct CutPolygon {
    const double* x = nullptr; // points, listed once each, counter-clockwise
    const double* y = nullptr;
    int count = 0; // 0: an empty slot, skipped everywhere
    int hole = 0;  // nonzero for a hole polygon
    // The bounding box widened far beyond every contact and boundary tolerance of the cut
    // geometry: a point or a cut outside it can never meet the polygon.
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double margin = 0; // by how much the box is widened
    // Whether the point lies within the widened box.
    bool Near(double px, double py) const {
        return px >= xmin && px <= xmax && py >= ymin && py <= ymax;
    }
};

struct CutLayer {
    int number = 0;
    int polarity = 1;                 // 1 positive mask, -1 negative mask
    bool inserted = false;            // an inserted layer
    std::vector<CutPolygon> polygons; // in polygon order, empty slots included

    // Appends a polygon of `count` points (the arrays must outlive the layer).
    void AddPolygon(const double* x, const double* y, int count, int hole);
    // The index of polygon i's edges for straight cuts of direction CUTDIR (1 or 2), built
    // on first use and kept.
    const PolygonCutIndex& CutIndex(std::size_t i, int CUTDIR) const;

private:
    mutable std::map<std::pair<std::size_t, int>, std::shared_ptr<const PolygonCutIndex>>
        cutIndexes_;
};

// The polygons of a layer that straight cuts at increasing positions can meet: cut lines
// along x (code 1) at increasing y, or along y (code 2) at increasing x.
class PlaneSweep {
public:
    PlaneSweep(const CutLayer& layer, int CUTDIR);
    // Indices (0-based, ascending) of the polygons whose widened box reaches the cut at
    // `position`. Positions must not decrease from call to call; a smaller one restarts.
    const std::vector<std::size_t>& Near(double position);

private:
    const CutLayer& layer_;
    bool alongX_;
    std::vector<std::size_t> byLow_; // non-empty polygons by their low plane-axis bound
    std::size_t next_ = 0;           // first polygon of byLow_ not yet taken
    double last_ = 0;
    std::vector<std::size_t> taken_; // polygons whose low bound the cuts have passed
    std::vector<std::size_t> near_;
};

} // namespace oltrane
