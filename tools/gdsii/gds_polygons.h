// Output polygons of the flattening and their polygon text.
#pragma once

#include "tools/gdsii/gds_coord.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace trovik {

// All polygons of one conversion, held compactly: points in micrometres in large
// blocks that never move (no copying as the list grows), one record per polygon.
class CGDSPolygonList {
public:
    struct Polygon {
        std::uint32_t layer;
        std::uint32_t pointCount;
        const CCoord* points;
    };

    void Add(std::uint32_t layer, const std::vector<CCoord>& points);
    std::size_t GetNumPolygons() const { return polygons_.size(); }
    const std::vector<Polygon>& GetPolygons() const { return polygons_; }

    // Sorts by layer (stable) and writes the polygons of `layerFilter` (-1: all):
    // "polygon N L masklayerL", one "x y" line per point, an empty line, CR LF ends.
    // The file is written under a temporary name and renamed when complete. False
    // (and no file) when it cannot be written.
    bool WritePolygonText(const std::string& fileName, long long layerFilter);

private:
    std::vector<Polygon> polygons_;
    std::vector<std::unique_ptr<CCoord[]>> blocks_;
    std::size_t blockCapacity_ = 0; // points in the last block
    std::size_t blockUsed_ = 0;     // points of the last block in use
};

// A coordinate as "%g" writes it when that reads back as the same double, otherwise
// with the fewest significant digits (up to 17) that do. Appends to `out`.
void AppendCoordinate(std::string& out, double value);

} // namespace trovik
