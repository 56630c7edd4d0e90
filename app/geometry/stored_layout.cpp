#include "app/geometry/stored_layout.h"

#include <bit>

namespace {

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

bool CStoredLayer::SameAttributes(const PolygonAttributes& a, const PolygonAttributes& b) {
    return a.isCircle == b.isCircle && a.isHole == b.isHole &&
           SameBits(a.startAngle, b.startAngle) && SameBits(a.endAngle, b.endAngle) &&
           a.fillMode == b.fillMode && a.closed == b.closed && a.visible == b.visible &&
           std::bit_cast<std::uint32_t>(a.lineWidth) == std::bit_cast<std::uint32_t>(b.lineWidth) &&
           SameBits(a.minXCache, b.minXCache);
}

CStoredLayer::CStoredLayer(CLayoutLayer& layer) {
    std::vector<CPolyline> polygons;
    polygons.swap(layer.polygons);
    struct PutBack {
        std::vector<CPolyline>& from;
        std::vector<CPolyline>& to;
        ~PutBack() { to.swap(from); }
    } putBack{polygons, layer.polygons};
    settings_ = layer;

    std::size_t vertexCount = 0;
    for (const CPolyline& polygon : polygons)
        vertexCount += polygon.size();
    polygons_.reserve(polygons.size());
    coordinates_.reserve(2 * vertexCount);
    for (const CPolyline& polygon : polygons) {
        polygons_.push_back({FlagIndex(polygon), std::uint32_t(polygon.size())});
        for (const auto& point : polygon) {
            coordinates_.push_back(point.x);
            coordinates_.push_back(point.y);
        }
    }
}

std::uint32_t CStoredLayer::FlagIndex(const CPolyline& polygon) {
    const PolygonAttributes& flags = polygon;
    // Polygons of a layer mostly share one set: the last one found is tried first.
    if (lastFlags_ < flagSets_.size() && SameAttributes(flagSets_[lastFlags_], flags))
        return std::uint32_t(lastFlags_);
    for (std::size_t i = 0; i < flagSets_.size(); ++i)
        if (SameAttributes(flagSets_[i], flags))
            return std::uint32_t(lastFlags_ = i);
    flagSets_.push_back(flags);
    return std::uint32_t(lastFlags_ = flagSets_.size() - 1);
}

CLayoutLayer CStoredLayer::Unpack() const {
    CLayoutLayer layer = settings_;
    layer.polygons.resize(polygons_.size());
    std::size_t vertex = 0;
    for (std::size_t i = 0; i < polygons_.size(); ++i) {
        CPolyline& polygon = layer.polygons[i];
        static_cast<PolygonAttributes&>(polygon) = flagSets_[polygons_[i].flags];
        polygon.reserve(polygons_[i].vertices);
        for (std::uint32_t k = 0; k < polygons_[i].vertices; ++k, ++vertex)
            polygon.emplace_back(coordinates_[2 * vertex], coordinates_[2 * vertex + 1]);
    }
    return layer;
}

CStoredLayout::CStoredLayout(CLayerMap& layout) : fileName(layout.fileName) {
    layers.reserve(layout.layers.size());
    for (auto& [number, layer] : layout.layers)
        layers.emplace_back(number, std::make_shared<const CStoredLayer>(layer));
}

CLayerMap CStoredLayout::Unpack() const {
    CLayerMap layout;
    layout.fileName = fileName;
    for (const auto& [number, layer] : layers)
        layout.layers.emplace(number, layer->Unpack());
    return layout;
}
