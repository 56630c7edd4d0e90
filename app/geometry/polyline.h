// One polygon of a mask layout: its vertices with the flags and drawing attributes the
// layout editor needs, the shape builders and recognisers, and the outline clean-up.
#pragma once

#include "app/geometry/colorref.h"
#include "app/geometry/drawing_primitives.h"
#include "app/geometry/polyline_fill_cache.h"

#include <cstdint>
#include <vector>

// What a polygon holds besides its vertices: its kind, flags and drawing attributes.
struct PolygonAttributes {
    int isCircle = 0;
    int isHole = 0;
    double startAngle = 0.0;
    double endAngle = 0.0;
    std::uint8_t fillMode = 0;
    int closed = 0;
    int visible = 1;
    float lineWidth = 3.0f;
    double minXCache = 0.0;
};

class CPolyline : public std::vector<Zentri::Drawing::CPlanePoint>, public PolygonAttributes {
public:
    // Shape kinds of GetShapeKind.
    enum ShapeKind { SHAPE_RECTANGLE = 0, SHAPE_POLYGON = 1, SHAPE_CIRCLE = 2, SHAPE_ARC = 3 };
    // The drawing primitive of the layers (a filled polygon) and of an open line strip.
    static constexpr int PRIMITIVE_POLYGON = 9;
    static constexpr int PRIMITIVE_LINE_STRIP = 3;

    // Stores the fill mode, then draws in the colour's red, green and blue.
    void Draw(COLORREF colour, int fill, int primitive, bool highlight, int stipple);
    void DrawRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b, int primitive, bool highlight,
                 int stipple) const;
    // Appends the fill of the current vertices as separate triangles (x, y of each corner):
    // a convex outline's fan, or the kept tessellation of any other, made anew when the
    // vertices changed since (drawing code, linked separately).
    void AppendFill(std::vector<float>& triangles) const;

    // False (outputs untouched) without vertices.
    bool GetExtents(double& minX, double& maxX, double& minY, double& maxY) const;
    void Offset(double dx, double dy);
    // Smaller than 10 pixels in width or height at the view's layout units per pixel (the
    // view passes its GetUnitsPerPixelX and GetUnitsPerPixelY; without a view it is never tiny).
    bool IsTinyOnScreen(double unitsPerPixelX, double unitsPerPixelY) const;

    void GetCircleParameters(double& cx, double& cy, double& radius) const;
    void GetArcAngles(double& start, double& end) const;
    bool IsRectangle() const;
    bool IsArc() const;
    bool IsCircle() const;
    int GetShapeKind() const;

    void MakeCircle(double cx, double cy, double radius, int count);
    void MakeSector(double cx, double cy, double startAngle, double endAngle, double radius,
                    int count);
    void MakeArcFromPoints(double cx, double cy, double firstX, double firstY, double secondX,
                           double secondY, double radius, int count);
    // Removes repeated neighbours and a last vertex equal to the first (within 1e-5).
    void Close();
    void Reset();
    // Removes vertices whose corner is wider than the tolerance angle (degrees).
    void SimplifyByAngle(const float& toleranceDegrees);

    // The crossing check's order: descending minimum x; stores a's minimum x in a.
    static bool PrecedesByMinX(CPolyline& a, const CPolyline& b);

private:
    mutable PolygonFillCacheSlot fillCacheSlot;
};

// The 32 x 32 fill patterns of the stipple numbers 1, 2, 3 and 4 (and above).
const std::uint8_t* StipplePattern(int stipple);
