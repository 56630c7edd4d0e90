#include "tools/oltrane/cut_layer.h"

#include <algorithm>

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
        polygon.xmin = *x0;
        polygon.xmax = *x1;
        polygon.ymin = *y0;
        polygon.ymax = *y1;
    }
    polygons.push_back(polygon);
}

} // namespace oltrane
