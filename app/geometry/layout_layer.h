// One mask layer of a layout: its polygons and extents, number, colour, display flags,
// polarity, process steps and name.
#pragma once

#include "app/geometry/colorref.h"
#include "app/geometry/polyline.h"
#include "app/model/input_3d.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The part of the layout a view shows and the size of one of its pixels in layout units:
// polygons outside it are not drawn, polygons smaller than a pixel are drawn as a point.
struct LayoutDrawWindow {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    double pixelX = 0, pixelY = 0;
};

// What drawing a layer keeps between redraws: the box of each polygon (minX, maxX, minY,
// maxY; an empty polygon's box is empty), made again when the layer's revision or its
// polygon array changes. A copy starts empty.
class LayerDrawCache {
public:
    // In floats rounded outwards: half the memory of doubles, and never smaller than the
    // polygon.
    using Box = std::array<float, 4>;

    LayerDrawCache() = default;
    LayerDrawCache(const LayerDrawCache&) {}
    LayerDrawCache& operator=(const LayerDrawCache&) {
        boxes.clear();
        valid = false;
        return *this;
    }

    // The boxes of the polygons, made anew when they may have changed.
    const std::vector<Box>& Boxes(const std::vector<CPolyline>& polygons, std::uint64_t revision);

private:
    std::vector<Box> boxes;
    const CPolyline* madeFrom = nullptr;
    std::uint64_t madeAtRevision = 0;
    bool valid = false;
};

class CLayoutLayer {
public:
    static constexpr COLORREF HOLE_COLOUR = 0xC5C5C5;

    bool GetExtents(double& minX, double& maxX, double& minY, double& maxY) const;
    // The empty box at the largest doubles.
    void ResetExtents();
    // Widens the extents by the polygon's bounding box (a polygon without vertices: nothing).
    void ExtendExtents(const CPolyline& polygon);
    // The extents anew from the polygons, after they changed.
    void RecomputeExtents();
    void AddPolygon(const CPolyline& polygon);
    void AddPolygon(CPolyline&& polygon);
    // The polygon at the index, or the empty spare polygon for an index outside the layer.
    const CPolyline& GetPolygon(int index) const;
    CPolyline& GetPolygon(int index);

    void SetColor(COLORREF colour) { this->colour = colour; }
    COLORREF GetColor() const { return colour; }
    void SetLayerNumber(int number) { layerNumber = number; }
    // Sets the layer's visible flag and every polygon's own.
    void SetVisible(bool flag);
    // Draws the polygons (drawing code, linked separately); nothing when hidden. With a
    // window, only what shows in it, and polygons smaller than its pixel as points.
    void Draw(const LayoutDrawWindow* window = nullptr);
    // Every change of the polygons' vertices or number counts here, so that the drawing
    // cache follows: adding and the extents' updates do it themselves.
    void MarkChanged() { ++revision; }

    std::vector<CPolyline> polygons;
    double minX = 3.4028234663852886e38;
    double maxX = -3.4028234663852886e38;
    double minY = 3.4028234663852886e38;
    double maxY = -3.4028234663852886e38;
    int primitive = CPolyline::PRIMITIVE_POLYGON;
    int stipple = -1;
    int layerNumber = 1;
    Zentri::Command::C3DInputList steps; // the layer's own 3D process steps
    std::string name;
    bool visible = true;
    bool highlighted = false;
    COLORREF colour = 0;
    char polarity = 'n';
    CPolyline sparePolygon;
    int fillMode = 0;
    std::uint64_t revision = 0;

private:
    LayerDrawCache drawCache;
};
