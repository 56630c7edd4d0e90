// Unchangeable copies of layers and layouts, kept packed: a polygon's vertices as x, y pairs
// in the layer's arrays and its flags as an index into the layer's table of distinct flag
// sets. Coordinates that are decimals of at most a few digits, as polygon text holds them,
// are kept as 32-bit multiples of a power of ten that give back the same double; the other
// polygons keep theirs as doubles. The undo history and the document's other views keep
// these and share them, so that a copy of a large layout costs a fraction of the layout and
// is made once. Large layers are packed and unpacked on several threads.
#pragma once

#include "app/geometry/layer_map.h"
#include "app/geometry/layout_layer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStoredLayer {
public:
    // The layer's polygons are set aside while its other settings are copied, and put back.
    // `threads` bounds the threads a large layer is packed and unpacked with (0: the
    // machine's hardware threads).
    explicit CStoredLayer(CLayoutLayer& layer, std::size_t threads = 0);
    // The layer as it was stored, polygons included (their fill caches start empty);
    // `threads` bounds its threads as when packing.
    CLayoutLayer Unpack(std::size_t threads = 0) const;
    int LayerNumber() const { return settings_.layerNumber; }
    std::size_t PolygonCount() const { return polygons_.size(); }
    // The bytes the packed polygons take (capacity of the arrays, flag sets included).
    std::size_t PackedBytes() const;

private:
    struct Polygon {
        std::uint32_t flags : 31; // index into flagSets_
        std::uint32_t scaled : 1; // coordinates in scaled_, else in exact_
        std::uint32_t vertices;   // count; x, y follow the previous polygon's in its array
    };
    // Where a range of polygons starts in the arrays.
    struct Offsets {
        std::size_t scaled = 0, exact = 0;
    };
    // Unpacks the polygons [begin, end) into their places, from the arrays' places at `at`.
    void UnpackRange(std::vector<CPolyline>& polygons, Offsets at, std::size_t begin,
                     std::size_t end) const;

    CLayoutLayer settings_; // the layer without its polygons
    std::vector<PolygonAttributes> flagSets_;
    std::vector<Polygon> polygons_;
    double scale_ = 1.0;               // a power of ten: scaled_ holds coordinate * scale_
    std::vector<std::int32_t> scaled_; // of the polygons marked scaled
    std::vector<double> exact_;        // of the others
};

using SharedStoredLayer = std::shared_ptr<const CStoredLayer>;

// A stored layout: its layers in ascending number and its file name.
struct CStoredLayout {
    CStoredLayout() = default;
    // Stores every layer of the layout (implicit: a layout is assigned where one is kept).
    CStoredLayout(CLayerMap& layout);
    CLayerMap Unpack() const;
    void Clear() { *this = CStoredLayout(); }

    std::vector<std::pair<int, SharedStoredLayer>> layers; // by the layout's layer numbers
    std::string fileName;
};
