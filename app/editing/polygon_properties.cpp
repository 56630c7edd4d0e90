/*
 * Turns the texts of one polygon page into a polygon and back, and stores the result in the
 * document's edited layout. Loading fills the fields from a working polygon and keeps a snapshot
 * of the texts shown. A later change of shape or OK compares the fields with that snapshot, so a
 * polygon whose fields nobody touched is never rebuilt from its rounded texts. The readers in the
 * unnamed namespace show their own message and return nothing for input they refuse, so callers
 * add no message of their own. ApplyToDocument makes the same checks as Validate and does not
 * depend on it being called first.
 */
#include "app/editing/polygon_properties.h"

#include "app/document/korvex_doc.h"
#include "app/editing/polygon_fit.h"
#include "app/editing/step_pane.h"
#include "app/geometry/gds_writer.h"
#include "app/geometry/polygon_text.h"
#include "app/model/field_bounds.h"
#include "app/model/field_number.h"
#include "app/model/string_utils.h"
#include "platform/message_box.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

// The framework's messages for a field that does not read as its type or range.
const std::string NOT_A_NUMBER = "Please enter a number.";
const std::string NOT_AN_INTEGER = "Please enter an integer.";
const std::string LAYER_NOT_POSITIVE = "Layer number must be more than 0!";

std::optional<int> ReadInteger(const std::string& text) {
    std::string trimmed = Trim(text);
    // std::from_chars accepts a minus sign but no plus sign, so "+5" has to lose its sign to read
    // as 5.
    if (!trimmed.empty() && trimmed.front() == '+')
        trimmed.erase(0, 1);
    int value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [stop, error] = std::from_chars(trimmed.data(), end, value);
    // The whole text must be used up: "12.5" stops at the point and "7a" at the letter, so both
    // give nothing. A number too large for int sets the error code and gives nothing either.
    if (trimmed.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The page's names of its fields, as its labels show them.
const std::string LAYER_FIELD = "Layer number";
const std::string VERTEX_COUNT_FIELD = "Vertex number";

std::optional<double> Number(const std::string& text, const std::string& field) {
    const auto value = ReadFieldNumber(text);
    if (!value)
        platform::ShowMessage(FieldMessage(NOT_A_NUMBER, field));
    return value;
}

// A rectangle's width or height: a number above 0, or the rectangle would have no area.
std::optional<double> Size(const std::string& text, const std::string& field) {
    auto value = Number(text, field);
    // A text that is no number was already reported by Number, so this test adds a second message
    // for neither case and sees only values that were read.
    if (value && *value <= 0) {
        platform::ShowMessage(
            BoundProblem({field, 0, false, HUGE_VAL, false, "a rectangle needs an area"}, *value));
        value.reset();
    }
    return value;
}

// The vertex number of a circle (at least 3) or an arc (at least 4 arc points).
std::optional<int> VertexCount(const std::string& text, int least) {
    // Both limits belong to the range: with a least count of 3, "3" is accepted and "2" is
    // refused.
    const auto value = ReadInteger(text);
    if (!value)
        platform::ShowMessage(FieldMessage(NOT_AN_INTEGER, VERTEX_COUNT_FIELD));
    else if (*value < least || *value > MAX_SHAPE_VERTICES)
        platform::ShowMessage(FieldMessage("Please enter an integer between " +
                                               std::to_string(least) + " and " +
                                               std::to_string(MAX_SHAPE_VERTICES) + ".",
                                           VERTEX_COUNT_FIELD));
    else
        return value;
    return std::nullopt;
}

// Tests from the coarsest problem to the finest, so that one message is shown: "2.5" is no
// integer, "0" gets the special text for layers below 1, and the bound test then matters only for
// the highest layer.
std::optional<int> LayerNumber(const std::string& text) {
    const FieldBound gdsLayers{LAYER_FIELD,
                               1,
                               true,
                               double(gdsii::GDS_HIGHEST_LAYER),
                               true,
                               "the project's GDSII file holds layers up to " +
                                   std::to_string(gdsii::GDS_HIGHEST_LAYER)};
    const auto value = ReadInteger(text);
    if (!value)
        platform::ShowMessage(FieldMessage(NOT_AN_INTEGER, LAYER_FIELD));
    else if (*value < 1)
        platform::ShowMessage(LAYER_NOT_POSITIVE);
    else if (const std::string problem = BoundProblem(gdsLayers, *value); !problem.empty())
        platform::ShowMessage(problem);
    else
        return value;
    return std::nullopt;
}

// Whether the project keeps `polygon` as it is (PolygonFitProblem); reported when not.
bool FitsProject(const CPolyline& polygon, const CKORVEXDoc& document) {
    // An empty problem text means that the polygon fits.
    const std::string problem = PolygonFitProblem(polygon, document);
    if (!problem.empty())
        platform::ShowMessage(problem);
    return problem.empty();
}

std::string Fixed4(double value) {
    // The longest finite double has 309 digits before the point. With a sign, the point, four
    // decimals and the closing NUL that makes 316 characters, which the buffer holds.
    char text[512];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

bool IsBlank(const std::string& text) {
    return Trim(text).empty();
}

} // namespace

// The value fields start as placeholders, and no snapshot exists until LoadFromPolygon or
// ShowShape runs. The index 0 has no meaning here, because ApplyToDocument looks at it only in
// EXISTING_POLYGON mode.
CPolygonProperties::CPolygonProperties(const CPolyline& polygon, int layer)
    : layerNumber(std::to_string(layer)), values{"0", "0", "0", ""}, polygon(polygon),
      mode(NEW_POLYGON), sourceLayer(layer), polygonIndex(0) {
    vertexRows.resize(VERTEX_ROWS);
}

CPolygonProperties::CPolygonProperties(const CKORVEXDoc* document, int layer, int index)
    : layerNumber(std::to_string(layer)), values{"0", "0", "0", ""}, mode(EXISTING_POLYGON),
      sourceLayer(layer), polygonIndex(index) {
    vertexRows.resize(VERTEX_ROWS);
    if (document == nullptr)
        return;
    // The layer and the index are checked before the copy is taken. The page then works on this
    // copy, and the document keeps its polygon until ApplyToDocument replaces it.
    const auto found = document->editedLayout.layers.find(layer);
    if (found != document->editedLayout.layers.end() && index >= 0 &&
        index < int(found->second.polygons.size()))
        polygon = found->second.polygons[std::size_t(index)];
}

// Clears the whole grid first, or the tail of a longer polygon shown earlier would stay behind as
// extra vertices. The grid grows to fit the polygon but never shrinks.
void CPolygonProperties::FillVertexRows() {
    ClearVertexRows(1, int(vertexRows.size()));
    if (vertexRows.size() < polygon.size())
        vertexRows.resize(polygon.size());
    // Four decimals are shown, so 1.23456 appears as 1.2346. Reading the rows back would lose the
    // last digit, which is why unchanged fields are detected and not reread.
    for (std::size_t i = 0; i < polygon.size(); ++i)
        vertexRows[i] = {Fixed4(polygon[i].x), Fixed4(polygon[i].y)};
}

void CPolygonProperties::ClearVertexRows(int first, int last) {
    // Rows count from 1 while the vector counts from 0. A range reaching outside the grid is
    // clipped: 0 to 2 clears rows 1 and 2, and a last row before the first clears nothing.
    for (int row = std::max(first, 1); row <= last && row <= int(vertexRows.size()); ++row)
        vertexRows[std::size_t(row - 1)] = {};
}

void CPolygonProperties::LoadFromPolygon() {
    hole = polygon.isHole != 0;
    FillVertexRows();
    const int kind = polygon.GetShapeKind();
    // The angle texts must be set before ShowShape, which ends by taking the snapshot. For an arc
    // that snapshot includes both angles, so setting them afterwards would make an untouched arc
    // look edited.
    if (kind == CPolyline::SHAPE_ARC) {
        double start = 0, end = 0;
        polygon.GetArcAngles(start, end);
        startAngle = polygontext::FormatCoordinate(start);
        endAngle = polygontext::FormatCoordinate(end);
    }
    ShowShape(kind);
}

void CPolygonProperties::ShowShape(int newShape) {
    shape = newShape;
    switch (shape) {
    case CPolyline::SHAPE_RECTANGLE: {
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        // When the polygon has no extents to give, the four texts stay as they were.
        if (polygon.GetExtents(minX, maxX, minY, maxY))
            values = {polygontext::FormatCoordinate(maxX - minX),
                      polygontext::FormatCoordinate(maxY - minY),
                      polygontext::FormatCoordinate(minX), polygontext::FormatCoordinate(minY)};
        break;
    }
    case CPolyline::SHAPE_POLYGON:
        FillVertexRows();
        values[THIRD] = "0";
        break;
    case CPolyline::SHAPE_CIRCLE:
    case CPolyline::SHAPE_ARC: {
        double cx = 0, cy = 0, radius = 0;
        polygon.GetCircleParameters(cx, cy, radius);
        const bool arc = shape == CPolyline::SHAPE_ARC;
        // An arc's polygon holds one vertex more than its arc points, and the field counts only
        // the arc points: 11 vertices show as 10 for an arc but as 11 for a circle.
        values = {polygontext::FormatCoordinate(cx), polygontext::FormatCoordinate(cy),
                  polygontext::FormatCoordinate(radius),
                  std::to_string(int(polygon.size()) - (arc ? 1 : 0))};
        break;
    }
    default:
        break;
    }
    // Has to come after the fields are filled, since it records the texts they hold at this
    // moment.
    KeepShownTexts();
}

bool CPolygonProperties::IsShapeEnabled(int kind) const {
    switch (kind) {
    case CPolyline::SHAPE_RECTANGLE:
        // Four vertices are enough here, whatever their angles, because ShowShape fills the
        // rectangle's fields from the extents.
        return polygon.size() == 4;
    case CPolyline::SHAPE_CIRCLE:
        return polygon.IsCircle();
    case CPolyline::SHAPE_ARC:
        return polygon.IsArc();
    default:
        return true;
    }
}

// Flattens the fields that define the current shape into one list that can be compared. The layer
// number, the hole flag and the vertex angle are left out, so changing only these does not cause a
// rebuild.
std::vector<std::string> CPolygonProperties::ShapeTexts() const {
    std::vector<std::string> texts;
    if (shape == CPolyline::SHAPE_POLYGON) {
        // Takes every row of the grid, blank ones too: 1000 rows give 2000 texts, x before y.
        for (const auto& row : vertexRows)
            texts.insert(texts.end(), row.begin(), row.end());
        return texts;
    }
    texts.assign(values.begin(), values.end());
    if (shape == CPolyline::SHAPE_ARC)
        texts.insert(texts.end(), {startAngle, endAngle});
    return texts;
}

void CPolygonProperties::KeepShownTexts() {
    // Only the polygon's own shape (or its vertex list) describes it exactly; a 4-vertex
    // polygon shown as a rectangle becomes that rectangle.
    const bool exact = shape == CPolyline::SHAPE_POLYGON || shape == polygon.GetShapeKind();
    // The value -1 makes the later comparison with the current shape fail, so the polygon is
    // rebuilt from the fields even if no text was edited.
    shownShape = exact ? shape : -1;
    shownTexts = ShapeTexts();
}

bool CPolygonProperties::ChangeShape(CKORVEXDoc* document, int newShape) {
    // The vertex grid is not read on a change of shape: leaving "Polygon" shows the new shape from
    // the working polygon as it last stood. Other shapes are rebuilt only when their texts differ
    // from the snapshot.
    if (shape != CPolyline::SHAPE_POLYGON && !(shape == shownShape && ShapeTexts() == shownTexts)) {
        CPolyline rebuilt = polygon;
        if (!RebuildPolygon(document, shape, rebuilt))
            return false;
        polygon = rebuilt;
    }
    ShowShape(newShape);
    return true;
}

// Builds a polygon from the fields in a local copy. A null document skips the colour request near
// the end, which lets Validate use the same code without touching the document.
bool CPolygonProperties::RebuildPolygon(CKORVEXDoc* document, int kind, CPolyline& target) const {
    CPolyline built = target;
    built.clear();
    built.closed = 1;
    built.visible = 1;
    // The copied polygon may have been a circle. Its mark is removed here and set again only in
    // the circle branch, or a rectangle made from a circle would keep it.
    built.isCircle = 0;
    switch (kind) {
    case CPolyline::SHAPE_RECTANGLE: {
        const auto width = Size(values[FIRST], "Width");
        // Each field is read only if the one before it was, so a bad width leaves the other three
        // empty and unreported. Testing the bottom value alone therefore covers all four.
        const auto height = width ? Size(values[SECOND], "Height") : std::nullopt;
        const auto left = height ? Number(values[THIRD], "Rect left") : std::nullopt;
        const auto bottom = left ? Number(values[FOURTH], "Rect bottom") : std::nullopt;
        if (!bottom)
            return false;
        // The corners run counter-clockwise from the lower left when y points up: left 1, bottom
        // 2, width 3 and height 4 give (1,2), (4,2), (4,6), (1,6).
        for (const auto& [x, y] : {std::pair{*left, *bottom},
                                   {*left + *width, *bottom},
                                   {*left + *width, *bottom + *height},
                                   {*left, *bottom + *height}})
            built.emplace_back(x, y);
        break;
    }
    case CPolyline::SHAPE_POLYGON: {
        // From the last row that has both x and y upwards; rows left empty between filled
        // rows (cleared by "Delete rows") are no vertices.
        int last = int(vertexRows.size());
        // A half-filled row counts only when a complete row follows it. Rows (0,0), (5,blank),
        // (5,5), (7,blank) give the vertices (0,0), (5,0), (5,5), and the last row is dropped.
        while (last > 0 && (IsBlank(vertexRows[std::size_t(last - 1)][0]) ||
                            IsBlank(vertexRows[std::size_t(last - 1)][1])))
            --last;
        for (int row = 1; row <= last; ++row) {
            const auto& [x, y] = vertexRows[std::size_t(row - 1)];
            // The skipped row still counts in the numbering, so a message about "Point 7" names
            // row 7 of the grid and not the seventh vertex.
            if (IsBlank(x) && IsBlank(y))
                continue;
            // An empty cell of a vertex row counts as 0.
            const std::string point = "Point " + std::to_string(row);
            const auto px = IsBlank(x) ? std::optional(0.0) : Number(x, point + " x");
            const auto py = !px          ? std::nullopt
                            : IsBlank(y) ? std::optional(0.0)
                                         : Number(y, point + " y");
            if (!py)
                return false;
            built.emplace_back(*px, *py);
        }
        break;
    }
    case CPolyline::SHAPE_CIRCLE:
    case CPolyline::SHAPE_ARC: {
        const bool arc = kind == CPolyline::SHAPE_ARC;
        const std::string centre = arc ? "Arc Center " : "Circle central coordinate ";
        const std::string sweep = "Sweep Angle ";
        const auto cx = Number(values[FIRST], centre + "x");
        const auto cy = cx ? Number(values[SECOND], centre + "y") : std::nullopt;
        const auto radius = cy ? Number(values[THIRD], "Circle radius") : std::nullopt;
        const auto start = radius && arc ? Number(startAngle, sweep + "Begin") : std::optional(0.0);
        const auto end = start && arc ? Number(endAngle, sweep + "End") : std::optional(0.0);
        const auto count = radius && end ? VertexCount(values[FOURTH], arc ? 4 : 3) : std::nullopt;
        if (!count)
            return false;
        if (arc) {
            built.MakeSector(*cx, *cy, *start, *end, *radius, *count);
        } else {
            built.isCircle = 1;
            built.MakeCircle(*cx, *cy, *radius, *count);
        }
        break;
    }
    default:
        return false;
    }
    // Asking for the layer's colour takes the next colour of the pool for a layer that
    // has no polygon yet.
    if (document != nullptr)
        if (const auto layer = ReadInteger(layerNumber))
            document->GetLayerColor(*layer);
    // The target changes only at this point, so the early returns above leave the caller's polygon
    // as it was.
    target = std::move(built);
    return true;
}

bool CPolygonProperties::Validate(const CKORVEXDoc& document) const {
    if (!LayerNumber(layerNumber))
        return false;
    // RebuildPolygon writes to its target, so the check hands it a copy and the working polygon
    // stays as it is.
    CPolyline scratch = polygon;
    // An unchanged polygon passes without the fit test. Otherwise the fields are rebuilt with a
    // null document, so that checking alone takes no colour from the pool.
    return (shape == shownShape && ShapeTexts() == shownTexts) ||
           (RebuildPolygon(nullptr, shape, scratch) && FitsProject(scratch, document));
}

bool CPolygonProperties::ApplyToDocument(CKORVEXDoc& document) {
    const auto layer = LayerNumber(layerNumber);
    if (!layer)
        return false;
    // The result is prepared in a copy, and the page's working polygon does not receive the hole
    // flag or the thinning.
    CPolyline stored = polygon;
    if (shape == shownShape && ShapeTexts() == shownTexts)
        document.GetLayerColor(*layer); // as a rebuild does
    else if (!RebuildPolygon(&document, shape, stored) || !FitsProject(stored, document))
        return false;
    // Set on both paths, because the comparison with the snapshot does not look at the hole flag.
    stored.isHole = hole ? 1 : 0;
    // The thinning is optional: a text that does not read as a number is passed over without a
    // message.
    if (const auto angle = ReadFieldNumber(vertexAngle))
        stored.SimplifyByAngle(float(*angle));

    auto& layers = document.editedLayout.layers;
    // Finds or creates the layer only when called. The path that stays on the source layer returns
    // before that, so it never adds a layer.
    const auto target = [&]() -> CLayoutLayer& {
        auto found = layers.find(*layer);
        if (found == layers.end()) {
            found = layers.emplace(*layer, CLayoutLayer()).first;
            found->second.SetLayerNumber(*layer);
        }
        return found->second;
    };
    storedLayer = *layer;
    // Set beforehand so that each path that stores no polygon reports -1 without further code.
    storedIndex = -1;
    const auto source = layers.find(sourceLayer);
    // The order matters: the iterator is compared with end() before it is used to check the index
    // against the layer's polygons.
    const bool hasSource = mode == EXISTING_POLYGON && source != layers.end() &&
                           polygonIndex >= 0 && polygonIndex < int(source->second.polygons.size());
    if (mode == EXISTING_POLYGON && *layer == sourceLayer) {
        // The polygon is no longer there to replace, so nothing is stored and the call still
        // succeeds with a stored index of -1.
        if (!hasSource)
            return true;
        auto& polygons = source->second.polygons;
        if (stored.empty()) {
            // An empty result deletes the polygon, and those after it move down by one: when index
            // 2 goes, the former index 3 becomes 2. The replacement below keeps the index instead.
            polygons.erase(polygons.begin() + polygonIndex);
        } else {
            polygons[std::size_t(polygonIndex)] = stored;
            storedIndex = polygonIndex;
        }
        source->second.RecomputeExtents();
        return true;
    }
    // Here the polygon is new or changes its layer. A moved one leaves its old layer first, and
    // that layer's extents are recomputed because they may have depended on it.
    if (hasSource) {
        auto& polygons = source->second.polygons;
        polygons.erase(polygons.begin() + polygonIndex);
        source->second.RecomputeExtents();
    }
    // The layer is created even when the polygon is empty, which is how a new layer without
    // polygons comes about.
    CLayoutLayer& into = target();
    if (!stored.empty()) {
        into.AddPolygon(stored);
        into.SetLayerNumber(*layer);
        storedIndex = int(into.polygons.size()) - 1;
    }
    return true;
}
