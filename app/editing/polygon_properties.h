// The "Polygon properties" page of the "Layer property" sheet without its window: one
// polygon of the edited layout as a rectangle, polygon, circle or arc, with the texts of
// the page's fields, and OK, which stores the polygon in the document (a new polygon, a
// replaced or deleted one, or one moved to another layer). The page's widgets copy their
// texts into the fields and back; tests drive the fields directly.
#pragma once

#include "app/geometry/polyline.h"

#include <array>
#include <string>
#include <vector>

class CKORVEXDoc;

class CPolygonProperties {
public:
    // The vertex rows a new page offers (the grid grows for a longer polygon).
    static constexpr int VERTEX_ROWS = 1000;
    enum Mode { NEW_POLYGON = 0, EXISTING_POLYGON = 1 };
    // The four value fields: edits 1130, 1131, 1119 and 1143.
    enum Field { FIRST = 0, SECOND = 1, THIRD = 2, FOURTH = 3 };

    // A new polygon for `layer` on a copy of `polygon` (empty for a new layer).
    CPolygonProperties(const CPolyline& polygon, int layer);
    // Polygon `index` of layer `layer` of the document's edited layout (empty when the
    // document, the layer or the polygon is missing).
    CPolygonProperties(const CKORVEXDoc* document, int layer, int index);

    // The fields from the working polygon, shown as the shape it has.
    void LoadFromPolygon();
    // The fields of shape `shape` from the working polygon.
    void ShowShape(int shape);
    // A shape radio button was clicked: a shape other than "Polygon" is first rebuilt from
    // its fields. False (reported) when those fields do not read; the shape stays.
    bool ChangeShape(CKORVEXDoc* document, int shape);
    // Whether the radio button of a shape is enabled for the working polygon.
    bool IsShapeEnabled(int shape) const;
    // Clears x and y of the vertex rows first to last (from 1).
    void ClearVertexRows(int first, int last);

    // The polygon the fields of `shape` describe. False (reported) when a field of the
    // shape holds no number or the vertex number is out of range; the target is then
    // unchanged.
    bool RebuildPolygon(CKORVEXDoc* document, int shape, CPolyline& target) const;
    // Checks every field OK reads: the layer number (1 to the highest GDSII layer) and the
    // current shape's fields, and that a rebuilt polygon is one the project keeps: at least 3
    // points, each within the coordinates of the document's GDSII file.
    bool Validate(const CKORVEXDoc& document) const;
    // OK: the polygon of the current shape stored in the document's edited layout. False
    // (reported) when a field does not read; nothing is stored then.
    bool ApplyToDocument(CKORVEXDoc& document);

    // Where ApplyToDocument left the polygon (its index -1 when it stored none).
    int GetStoredLayer() const { return storedLayer; }
    int GetStoredIndex() const { return storedIndex; }
    int GetMode() const { return mode; }
    int GetSourceLayer() const { return sourceLayer; }
    int GetPolygonIndex() const { return polygonIndex; }
    const CPolyline& GetPolygon() const { return polygon; }

    // The page's fields as texts.
    int shape = CPolyline::SHAPE_RECTANGLE;
    std::string layerNumber;
    std::array<std::string, 4> values;
    std::string startAngle = "0", endAngle = "0";
    bool hole = false;
    // Rows 1, 2, ... of the vertex grid: x and y.
    std::vector<std::array<std::string, 2>> vertexRows;
    // The vertex angle of the hidden edit 1072: the polygon is thinned with it when set.
    std::string vertexAngle;

private:
    std::vector<std::string> ShapeTexts() const;
    void FillVertexRows();
    void KeepShownTexts();

    CPolyline polygon;
    int mode;
    int sourceLayer;
    int polygonIndex;
    int storedLayer = 0;
    int storedIndex = -1;
    // What the fields showed of the working polygon: OK on unchanged fields keeps the
    // polygon exactly as it is.
    int shownShape = -1;
    std::vector<std::string> shownTexts;
};
