// Output polygons of the flattening and their polygon text.
#pragma once

#include "tools/gdsii/gds_coord.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace trovik {

// All polygons of one conversion, held compactly: one array of points in micrometres
// and one record per polygon.
class CGDSPolygonList {
public:
    struct Polygon {
        std::uint32_t layer;
        std::uint32_t pointCount;
        std::size_t firstPoint;
    };

    void Add(std::uint32_t layer, const std::vector<CCoord>& points);
    std::size_t GetNumPolygons() const { return polygons_.size(); }
    const std::vector<Polygon>& GetPolygons() const { return polygons_; }
    const CCoord* PointsOf(const Polygon& polygon) const {
        return points_.data() + polygon.firstPoint;
    }

    // Sorts by layer (stable) and writes the polygons of `layerFilter` (-1: all):
    // "polygon N L masklayerL", one "x y" line per point, an empty line, CR LF ends.
    // The file is written under a temporary name and renamed when complete. False
    // (and no file) when it cannot be written.
    bool WritePolygonText(const std::string& fileName, long long layerFilter);

private:
    std::vector<Polygon> polygons_;
    std::vector<CCoord> points_;
};

// A coordinate as "%g" writes it when that reads back as the same double, otherwise
// with the fewest significant digits (up to 17) that do. Appends to `out`.
void AppendCoordinate(std::string& out, double value);

} // namespace trovik
