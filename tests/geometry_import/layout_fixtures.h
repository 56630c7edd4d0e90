// Small layouts for the import-check and reorganisation tests.
#pragma once

#include "app/geometry/layer_map.h"

#include <utility>
#include <vector>

namespace fixtures {

// Points are taken in the given order, and the closing point is not repeated. An empty list gives
// a polygon without vertices.
inline CPolyline Polygon(const std::vector<std::pair<double, double>>& points, int hole = 0) {
    CPolyline polygon;
    for (const auto& [x, y] : points)
        polygon.emplace_back(x, y);
    polygon.isHole = hole;
    return polygon;
}

// Runs anticlockwise from (x0, y0) when x0 < x1 and y0 < y1.
inline CPolyline Rect(double x0, double y0, double x1, double y1, int hole = 0) {
    return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, hole);
}

inline void Add(CLayerMap& layout, int layer, const CPolyline& polygon) {
    CLayoutLayer& target = layout.layers[layer];
    target.layerNumber = layer;
    target.AddPolygon(polygon);
}

// Twice the signed area of a closed outline.
inline double Area(const CPolyline& polygon) {
    double sum = 0;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const auto& a = polygon[k];
        const auto& b = polygon[(k + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    // Halving the sum and dropping its sign gives the same result for either winding: a 2 by 2
    // square sums to 8 or -8 and returns 4.
    return sum < 0 ? -sum / 2 : sum / 2;
}

} // namespace fixtures
