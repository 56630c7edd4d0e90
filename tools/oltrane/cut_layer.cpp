/*
 * Narrows the polygons of a layer to those a cut can meet. AddPolygon stores a widened box with
 * each polygon, and PlaneSweep orders these boxes once by their low side, then moves through them
 * as the cut position grows. Polygons added after a sweep is built are not seen by it.
 */
#include "tools/oltrane/cut_layer.h"

#include "tools/oltrane/cut_winding.h"

#include <algorithm>
#include <cmath>

namespace oltrane {

void CutLayer::AddPolygon(const double* x, const double* y, int count, int hole) {
    CutPolygon polygon;
    polygon.x = x;
    polygon.y = y;
    polygon.count = count;
    polygon.hole = hole;
    if (count > 0) {
        const auto [x0, x1] = std::minmax_element(x, x + count);
        const auto [y0, y1] = std::minmax_element(y, y + count);
        // Contacts are found within 1e-6 of an edge, boundary points within 1e-9 of the
        // polygon's extent; the margin covers both many times, and the rounding of large
        // coordinates.
        const double extent = (*x1 - *x0) + (*y1 - *y0);
        const double scale = std::fabs(*x0) + std::fabs(*x1) + std::fabs(*y0) + std::fabs(*y1);
        // A 10 by 10 square at the origin has extent 20 and scale 20, so its margin is 1e-5 + 2e-5
        // + 2e-8 = 3.002e-5.
        const double margin = 1e-5 + 1e-6 * extent + 1e-9 * scale;
        polygon.margin = margin;
        polygon.xmin = *x0 - margin;
        polygon.xmax = *x1 + margin;
        polygon.ymin = *y0 - margin;
        polygon.ymax = *y1 + margin;
    }
    polygons.push_back(polygon);
}

const PolygonCutIndex& CutLayer::CutIndex(std::size_t i, int CUTDIR) const {
    auto& index = cutIndexes_[{i, CUTDIR == 1 ? 1 : 2}];
    if (!index)
        index = std::make_shared<const PolygonCutIndex>(polygons[i], CUTDIR);
    return *index;
}

PlaneSweep::PlaneSweep(const CutLayer& layer, int CUTDIR) : layer_(layer), alongX_(CUTDIR == 1) {
    for (std::size_t i = 0; i < layer.polygons.size(); ++i)
        if (layer.polygons[i].count > 0)
            byLow_.push_back(i);
    auto low = [&](std::size_t i) {
        return alongX_ ? layer.polygons[i].ymin : layer.polygons[i].xmin;
    };
    std::stable_sort(byLow_.begin(), byLow_.end(),
                     [&](std::size_t a, std::size_t b) { return low(a) < low(b); });
}

const std::vector<std::size_t>& PlaneSweep::Near(double position) {
    // Polygons already dropped from taken_ may be met again at a smaller position, so the sweep
    // starts over.
    if (next_ > 0 && position < last_) {
        next_ = 0;
        taken_.clear();
    }
    last_ = position;
    auto bounds = [&](std::size_t i) {
        const auto& p = layer_.polygons[i];
        return alongX_ ? std::pair{p.ymin, p.ymax} : std::pair{p.xmin, p.xmax};
    };
    while (next_ < byLow_.size() && bounds(byLow_[next_]).first <= position)
        taken_.push_back(byLow_[next_++]);
    // Polygons that the cuts have left behind never come back.
    std::erase_if(taken_, [&](std::size_t i) { return bounds(i).second < position; });
    // taken_ is in order of low bounds, so a copy is sorted into polygon order; the next call
    // overwrites the returned list.
    near_ = taken_;
    std::sort(near_.begin(), near_.end());
    return near_;
}

} // namespace oltrane
