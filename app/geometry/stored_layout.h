// Unchangeable copies of layers and layouts, kept packed: a polygon's vertices as plain
// x, y pairs in one array per layer and its flags as an index into the layer's table of
// distinct flag sets. The undo history and the document's other views keep these and share
// them, so that a copy of a large layout costs about half of the layout and is made once.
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
    explicit CStoredLayer(CLayoutLayer& layer);
    // The layer as it was stored, polygons included (their fill caches start empty).
    CLayoutLayer Unpack() const;
    int LayerNumber() const { return settings_.layerNumber; }

private:
    // Equal bit for bit (0 and -0 differ).
    static bool SameAttributes(const PolygonAttributes& a, const PolygonAttributes& b);
    struct Polygon {
        std::uint32_t flags = 0;    // index into flagSets_
        std::uint32_t vertices = 0; // count; x, y follow the previous polygon's in coordinates_
    };

    std::uint32_t FlagIndex(const CPolyline& polygon);

    CLayoutLayer settings_; // the layer without its polygons
    std::vector<PolygonAttributes> flagSets_;
    std::vector<Polygon> polygons_;
    std::vector<double> coordinates_;
    std::size_t lastFlags_ = 0; // the flag set found last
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
