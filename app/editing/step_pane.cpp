/*
 * Shows one layer of the document in a form, with its label, colour, process steps and the
 * geometry of one polygon, and writes the user's edits back. LoadLayer fills the form from the
 * edited layout and the cut file, and ShowShape notes the geometry texts in shownGeometry, against
 * which ReadShape later tells typed values from untouched ones. OnSaveLayerProperty makes its
 * checks before it changes the document, while the label and the colour can also be stored on
 * their own. A layerNumber of 0 means that no layer is shown, and a polygonIndex of -1 that the
 * layer is shown without one of its polygons.
 */
#include "app/editing/step_pane.h"

#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/layer_list.h"
#include "app/editing/layout_editor.h"
#include "app/editing/polygon_fit.h"
#include "app/editing/view_dialogs.h"
#include "app/geometry/polygon_text.h"
#include "app/model/command_base.h"
#include "app/model/program_constants.h"
#include "app/model/step_tables.h"
#include "app/model/string_utils.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>

using namespace stepctl;
using Zentri::Command::CCommandBase;

namespace {

// FIELD_NAMES[i] is the caption of FIELDS[i]: ShowShape fills both with one index, so the two
// arrays must keep the same order.
const int FIELD_NAMES[] = {FIELD_NAME_1, FIELD_NAME_2, FIELD_NAME_3, FIELD_NAME_4};
const int FIELDS[] = {FIELD_1, FIELD_2, FIELD_3, FIELD_4};
const int ANGLE_CONTROLS[] = {BEGIN_NAME, END_NAME, BEGIN_ANGLE, END_ANGLE};

std::string Format(const char* format, double value) {
    // The largest double printed with "%f" takes 309 digits before the point and 6 after it, so it
    // fits; snprintf cuts anything longer instead of overrunning the buffer.
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string LayerNumberText(int layer) {
    return "Layer No." + std::to_string(layer);
}

std::string DefaultLabel(int layer) {
    return "masklayer" + std::to_string(layer);
}

// A finite number filling the whole trimmed text.
std::optional<double> ReadNumber(const std::string& text) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12abc" leaves `end` short of the
    // text's end and is refused. The finite test refuses "inf", "nan" and numbers too large for a
    // double, such as 1e999.
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A pane that shows no layer: `notDone` (lower case, no full stop) says what did not happen.
std::string NoLayerShownText(std::string notDone) {
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    notDone[0] = char(std::toupper(static_cast<unsigned char>(notDone[0])));
    return "No layer is shown in the pane: click a polygon of the layer first. " + notDone + ".";
}

// What a save writes of a layer's entry in the project, to tell a change from none.
std::string SavedEntry(const CMaskLayer& layer) {
    // OnSaveLayerProperty compares this text before and after the update, so a property left out
    // here could change without the save counting as a change.
    std::vector<std::string> lines = {layer.FormatLayerLine(), layer.FormatMaskThick(0.0f),
                                      std::to_string(layer.used) +
                                          std::to_string(layer.insideHole) +
                                          std::to_string(layer.mergeInsert)};
    layer.GetControlLines(lines);
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

bool SameShape(const CPolyline& a, const CPolyline& b) {
    using Vertices = std::vector<Zentri::Drawing::CPlanePoint>;
    // The cast to the base vector compares the vertices in order and exactly, so the same outline
    // begun at another corner counts as a different shape.
    return static_cast<const Vertices&>(a) == static_cast<const Vertices&>(b) &&
           a.isCircle == b.isCircle && a.closed == b.closed && a.startAngle == b.startAngle &&
           a.endAngle == b.endAngle;
}

// Tells the steps that the step grid edits from the others: CollectSteps removes these and puts
// the grid's rows in their place.
bool IsActionStep(const CMaskLayerStep& step) {
    const std::string name = step.GetName();
    return EqualsNoCase(name, KEYWORD_ETCH) || EqualsNoCase(name, KEYWORD_CHANGE_MATERIAL);
}

} // namespace

// Returns the message to show, or an empty text when the label may be stored. The label
// "masklayer0" is refused because it is what the pane shows when it has no layer, so it must not
// become a real layer's name.
std::string LabelRefusal(int layer, const std::string& label) {
    const std::string notSaved = " The layer property was not saved.";
    if (layer == 0)
        return NoLayerShownText("the layer property was not saved");
    const std::string layerText = "layer " + std::to_string(layer);
    if (label.empty())
        return "The label of " + layerText + " is empty: please enter a name." + notSaved;
    if (label == DefaultLabel(0))
        return "The label " + label + " names no layer: please enter another name for " +
               layerText + "." + notSaved;
    if (const std::string problem = polygontext::LayerNameProblem(label); !problem.empty())
        return problem + notSaved;
    return {};
}

void CStepPane::InitialUpdate() {
    SetupStepGrid(0);
    ClearPanel();
}

// Works without a document too: the material choices are then an empty list.
void CStepPane::SetupStepGrid(int purposeIndex) {
    const std::vector<std::string> noMaterials;
    form.SetupStepGrid(purposeIndex,
                       StepGridCombos(purposeIndex, document ? document->materials : noMaterials,
                                      CKORVEXApp::GetDopantNames()));
}

// Writes the steps of maskLayer, the pane's own copy, into a grid that SetupStepGrid must already
// have laid out for the same purpose. Rows count from 1 and columns from 0.
void CStepPane::FillStepGrid(int purposeIndex) {
    int row = 1;
    for (const StepRow& cells : MaskStepRows(maskLayer, purposeIndex)) {
        if (row > STEP_GRID_ROWS)
            break;
        for (std::size_t column = 0; column < cells.size(); ++column)
            form.SetStepCell(row, int(column), cells[column]);
        ++row;
    }
}

// Returns the pane to the state in which no layer is shown. The number 0 is what FollowDocument,
// NoLayerReason and OnLabelKillFocus test, and an applyMode of 0 keeps a save from touching
// geometry.
void CStepPane::ClearPanel() {
    layerNumber = 0;
    polygonIndex = 0;
    applyMode = 0;
    maskLayer.Reset();
    polarityN = false;
    purpose.clear();
    colour = CLEARED_SWATCH;
    ClearFields();
}

// Resets the form but leaves layerNumber, polygonIndex and maskLayer alone, so LoadLayer can wipe
// the fields first and then fill them for the layer it was given.
void CStepPane::ClearFields() {
    form.SetText(SWATCH, "");
    form.SetPurpose(0);
    for (int id : FIELD_NAMES)
        form.SetText(id, "");
    for (int id : FIELDS)
        form.SetText(id, "");
    for (int id : ANGLE_CONTROLS)
        form.ShowControl(id, false);
    for (int id : {GEOMETRY_GROUP, ANGLE_GROUP, STATEMENTS})
        form.SetText(id, "");
    SetupStepGrid(0);
    form.SetText(LAYER_NUMBER, LayerNumberText(0));
    form.SetText(LABEL, DefaultLabel(0));
    form.SetSwatchColour(CLEARED_SWATCH);
    // A unit square stands in when there is no polygon to show, so that the visible fields,
    // shownKind and shownGeometry still agree with each other.
    CPolyline square;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
        square.emplace_back(x, y);
    ShowShape(square);
}

void CStepPane::LoadLayer(int layer, int index) {
    layerNumber = layer;
    polygonIndex = index;
    // Mode 1 lets OnSaveLayerProperty write the polygon's geometry back; ClearPanel sets it to 0
    // again.
    applyMode = 1;
    LoadLayer();
}

void CStepPane::LoadLayer() {
    if (!document)
        return;
    // Cleared before anything is looked up, so that the early returns below leave default texts in
    // the form and not those of the layer shown before.
    ClearFields();
    form.SetText(LAYER_NUMBER, LayerNumberText(layerNumber));
    const auto found = document->editedLayout.layers.find(layerNumber);
    if (found == document->editedLayout.layers.end())
        return;
    const CLayoutLayer& layer = found->second;
    form.SetText(LABEL, layer.name.empty() ? DefaultLabel(layerNumber) : layer.name);
    // A save gives the layer the pane's colour: never one of a layer loaded before.
    colour = layer.GetColor();
    form.SetSwatchColour(colour);
    maskLayer.Reset();
    GetDocumentMaskLayer(maskLayer, layerNumber, &document->cutFile);
    // Without a usable entry the label and colour set above stay, while the purpose, steps and
    // geometry remain as ClearFields left them.
    if (maskLayer.layerNumber < 1)
        return;
    layerNumber = maskLayer.layerNumber;
    polarityN = maskLayer.polarity == 'n' || maskLayer.polarity == 'N';
    purpose = maskLayer.GetStepType();
    const auto item = std::find(STEP_PURPOSES.begin(), STEP_PURPOSES.end(), purpose);
    // A step type that is not in STEP_PURPOSES gives -1: no purpose is chosen, the grid keeps its
    // layout for purpose 0, and StepGridRows then reads no rows from it.
    const int purposeIndex = item == STEP_PURPOSES.end() ? -1 : int(item - STEP_PURPOSES.begin());
    form.SetPurpose(purposeIndex);
    if (purposeIndex >= 0) {
        SetupStepGrid(purposeIndex);
        FillStepGrid(purposeIndex);
    }
    std::string statements;
    for (auto* step : layer.steps.steps)
        if (step)
            statements += step->Format(false) + "\r\n";
    form.SetText(STATEMENTS, statements);
    // An index of -1, or one beyond the layer's polygons, leaves the square from ClearFields on
    // show.
    if (polygonIndex >= 0 && polygonIndex < int(layer.polygons.size()))
        ShowShape(layer.polygons[std::size_t(polygonIndex)]);
}

// Brings the pane back in line after the document has changed under it. A layer gone from both the
// layout and the cut file clears the pane; otherwise an index that no longer fits becomes -1 and
// the layer is loaded again, which replaces texts typed but not saved.
void CStepPane::FollowDocument() {
    if (!document || layerNumber == 0)
        return;
    if (!LayerExists()) {
        ClearPanel();
        return;
    }
    const auto found = document->editedLayout.layers.find(layerNumber);
    if (found == document->editedLayout.layers.end() || polygonIndex < 0 ||
        polygonIndex >= int(found->second.polygons.size()))
        polygonIndex = -1;
    LoadLayer();
}

// Keeps the pane on the same polygon when others of its layer are deleted. `indices` holds the
// numbers from before the deletion, but the layout must already be without those polygons, because
// LoadLayer reads the polygon at the new index. With polygon 5 shown and 1, 3 and 7 deleted, two
// lower numbers are gone and the index becomes 3.
void CStepPane::OnPolygonsDeleted(int layer, const std::set<int>& indices) {
    if (layer != layerNumber || layer == 0 || polygonIndex < 0)
        return;
    if (indices.count(polygonIndex) != 0)
        polygonIndex = -1;
    else
        polygonIndex -= int(std::distance(indices.begin(), indices.lower_bound(polygonIndex)));
    LoadLayer();
}

// An entry in the cut file is enough, so a layer without polygons can still be shown and have its
// steps saved. Code that needs the layout's layer has to look it up itself, as OnColorSwatch does.
bool CStepPane::LayerExists() const {
    return document != nullptr &&
           (document->editedLayout.layers.count(layerNumber) != 0 ||
            document->cutFile.FindLayer(layerNumber) != document->cutFile.GetLayers().end());
}

// An empty result means that the action may go ahead. `notDone` is a lower-case phrase without a
// full stop because it ends one sentence here and begins another in NoLayerShownText.
std::string CStepPane::NoLayerReason(const std::string& notDone) const {
    if (layerNumber == 0)
        return NoLayerShownText(notDone);
    if (!LayerExists())
        return "Layer " + std::to_string(layerNumber) + " no longer exists: " + notDone + ".";
    return {};
}

void CStepPane::OnFabrionCommand() {
    if (const std::string reason = NoLayerReason("the Fabrion command window was not opened");
        !reason.empty()) {
        platform::ShowMessage(reason);
        return;
    }
    OpenProcessInput(layerNumber);
}

// Fills the grid from maskLayer, the layer as last loaded or saved, and not from texts typed into
// the grid since then.
void CStepPane::OnPurposeChange() {
    const int purposeIndex = form.GetPurpose();
    if (purposeIndex < 0)
        return;
    SetupStepGrid(purposeIndex);
    FillStepGrid(purposeIndex);
}

// Gives the label that LoadLayer shows, so that comparing it with the field tells an edit from
// none: an unnamed layer 7 gives "masklayer7", and a layer missing from the layout gives
// "masklayer0". It needs a document, which callers check first.
std::string CStepPane::LoadedLabel() const {
    const auto found = document->editedLayout.layers.find(layerNumber);
    if (found == document->editedLayout.layers.end())
        return DefaultLabel(0);
    return found->second.name.empty() ? DefaultLabel(layerNumber) : found->second.name;
}

void CStepPane::OnLabelKillFocus(bool toSave) {
    // " Save layer property" stores the label itself, in its one undo step.
    if (!document || toSave)
        return;
    const std::string label = form.GetText(LABEL);
    // With no layer shown the refusal stays empty, so that merely leaving the label field of a
    // cleared pane raises no message.
    if (const std::string refusal = layerNumber != 0 ? LabelRefusal(layerNumber, label) : "";
        !refusal.empty()) {
        // Refused as Save refuses it, and said once: the label goes back before the message
        // takes the focus, so that the focus leaving it again finds nothing to refuse.
        form.SetText(LABEL, LoadedLabel());
        platform::ShowMessage(refusal);
        return;
    }
    // The name the pane shows for an unnamed layer is no edit of it.
    const auto found = document->editedLayout.layers.find(layerNumber);
    if (found == document->editedLayout.layers.end() || label == LoadedLabel())
        return;
    found->second.name = label;
    document->SetModifiedFlag();
    // The snapshot is taken after the name is stored, the order that saving and the colour change
    // follow too.
    document->SaveUndoSnapshot();
    if (layerList)
        layerList->RefreshLayerGrid();
    InvalidateLayoutView();
}

void CStepPane::ShowShape(const CPolyline& polygon) {
    // Set before the rest because it decides which controls are shown here, and later how
    // GeometryTexts and ReadShape take the fields.
    shownKind = polygon.GetShapeKind();
    form.ShowControl(ANGLE_GROUP, false);
    for (int id : ANGLE_CONTROLS)
        form.ShowControl(id, false);
    const bool fields = shownKind != CPolyline::SHAPE_POLYGON;
    for (int id : FIELD_NAMES)
        form.ShowControl(id, fields);
    for (int id : FIELDS)
        form.ShowControl(id, fields);
    form.ShowControl(GEOMETRY_GROUP, fields);
    form.ShowControl(POINT_GRID, !fields);
    form.SetGeometryLayout(shownKind == CPolyline::SHAPE_ARC);
    switch (shownKind) {
    case CPolyline::SHAPE_RECTANGLE: {
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        polygon.GetExtents(minX, maxX, minY, maxY);
        // ReadShape takes these four fields by position as values[0] to values[3], so a change of
        // order here must be made there as well.
        const std::string names[] = {"Width", "Height", "Rect left", "Rect bottom"};
        const std::string values[] = {
            Format("%f", float(maxX - minX)), Format("%f", float(maxY - minY)),
            polygontext::FormatCoordinate(minX), polygontext::FormatCoordinate(minY)};
        for (int i = 0; i < 4; ++i) {
            form.SetText(FIELD_NAMES[i], names[i]);
            form.SetText(FIELDS[i], values[i]);
        }
        form.SetText(GEOMETRY_GROUP, "Rectangle size");
        break;
    }
    case CPolyline::SHAPE_POLYGON: {
        // Old rows are emptied first because the row count grows but never shrinks here: after a
        // polygon of 8 points, one of 5 would leave rows 6 to 8 filled, and ReadShape would take
        // them for vertices.
        for (int row = 1; row <= form.GetPointRowCount(); ++row)
            for (int column : {1, 2})
                form.SetPointCell(row, column, "");
        if (form.GetPointRowCount() < int(polygon.size()))
            form.SetPointRowCount(int(polygon.size()));
        int row = 1;
        for (const auto& point : polygon) {
            // Four decimals are for display: 1.23456 shows as 1.2346, and ReadShape goes back to
            // the exact coordinate if the text was not touched.
            form.SetPointCell(row, 1, Format("%.4f", point.x));
            form.SetPointCell(row, 2, Format("%.4f", point.y));
            ++row;
        }
        break;
    }
    default: {
        double cx = 0, cy = 0, radius = 0;
        polygon.GetCircleParameters(cx, cy, radius);
        const bool sector = shownKind == CPolyline::SHAPE_ARC;
        const std::string names[] = {"x", "y", "Circle radius", "Vertex number"};
        // A sector shows one less than its number of vertices, so an arc stored with 21 shows 20.
        // ReadShape passes the shown number to MakeSector as its count.
        const std::string values[] = {Format("%f", float(cx)), Format("%f", float(cy)),
                                      Format("%f", float(radius)),
                                      std::to_string(int(polygon.size()) - (sector ? 1 : 0))};
        for (int i = 0; i < 4; ++i) {
            form.SetText(FIELD_NAMES[i], names[i]);
            form.SetText(FIELDS[i], values[i]);
        }
        form.SetText(GEOMETRY_GROUP, "Circle central coordinate");
        if (sector) {
            double begin = 0, end = 0;
            polygon.GetArcAngles(begin, end);
            form.ShowControl(ANGLE_GROUP, true);
            form.SetText(ANGLE_GROUP, "Sweep Angle (Counterclockwise)");
            form.SetText(BEGIN_NAME, "Begin");
            form.SetText(END_NAME, "End");
            form.SetText(BEGIN_ANGLE, Format("%f", float(begin)));
            form.SetText(END_ANGLE, Format("%f", float(end)));
            for (int id : ANGLE_CONTROLS)
                form.ShowControl(id, true);
        }
        break;
    }
    }
    // Read back from the form once all fields are set, so that both sides of the later comparison
    // come from the controls and a text the form alters by itself does not look like an edit.
    shownGeometry = GeometryTexts();
}

// For a polygon the texts form one flat list, x then y for each row, so row 3 sits at positions 4
// and 5. ReadShape relies on this layout to find the text a row had when it was shown.
std::vector<std::string> CStepPane::GeometryTexts() const {
    std::vector<std::string> texts;
    if (shownKind == CPolyline::SHAPE_POLYGON) {
        for (int row = 1; row <= form.GetPointRowCount(); ++row)
            for (int column : {1, 2})
                texts.push_back(form.GetPointCell(row, column));
        return texts;
    }
    for (int id : FIELDS)
        texts.push_back(form.GetText(id));
    if (shownKind == CPolyline::SHAPE_ARC)
        for (int id : {BEGIN_ANGLE, END_ANGLE})
            texts.push_back(form.GetText(id));
    return texts;
}

// Builds the polygon that the fields describe, or shows a message and returns nothing. If no
// geometry text has changed, it returns `shown` itself, so saving a new label does not round the
// coordinates to the decimals on display.
std::optional<CPolyline> CStepPane::ReadShape(const CPolyline& shown) const {
    if (GeometryTexts() == shownGeometry)
        return shown;
    CPolyline shape = shown;
    shape.clear();
    shape.closed = 1;
    shape.visible = 1;
    shape.isCircle = 0;
    if (shownKind == CPolyline::SHAPE_POLYGON) {
        for (int row = 1; row <= form.GetPointRowCount(); ++row) {
            const std::string x = form.GetPointCell(row, 1), y = form.GetPointCell(row, 2);
            if (Trim(x).empty() && Trim(y).empty())
                continue; // an emptied row removes its vertex
            const auto px = ReadNumber(x), py = ReadNumber(y);
            if (!px || !py) {
                platform::ShowMessage("Point " + std::to_string(row) +
                                      " needs a number for both x and y; nothing was saved!");
                return std::nullopt;
            }
            // A vertex whose texts were not touched keeps its exact coordinates.
            const std::size_t index = std::size_t(row - 1);
            const bool same = index < shown.size() && index * 2 + 1 < shownGeometry.size() &&
                              x == shownGeometry[index * 2] && y == shownGeometry[index * 2 + 1];
            shape.emplace_back(same ? shown[index].x : *px, same ? shown[index].y : *py);
        }
    } else {
        std::vector<double> values;
        const bool sector = shownKind == CPolyline::SHAPE_ARC;
        // This order fixes the positions in `values` used below: 0 to 3 for the four fields, then
        // 4 and 5 for the begin and end angles of a sector. The caption beside each field names it
        // in the message.
        std::vector<std::pair<int, int>> fields = {{FIELD_1, FIELD_NAME_1},
                                                   {FIELD_2, FIELD_NAME_2},
                                                   {FIELD_3, FIELD_NAME_3},
                                                   {FIELD_4, FIELD_NAME_4}};
        if (sector)
            fields.insert(fields.end(), {{BEGIN_ANGLE, BEGIN_NAME}, {END_ANGLE, END_NAME}});
        for (const auto& [field, name] : fields) {
            const auto value = ReadNumber(form.GetText(field));
            if (!value) {
                platform::ShowMessage("Please enter a number for \"" + form.GetText(name) +
                                      "\"; nothing was saved!");
                return std::nullopt;
            }
            values.push_back(*value);
        }
        if (shownKind == CPolyline::SHAPE_RECTANGLE) {
            const double width = values[0], height = values[1], left = values[2],
                         bottom = values[3];
            // Corners run from bottom left: left 2, bottom 3, width 4 and height 1 give (2,3),
            // (6,3), (6,4) and (2,4).
            for (const auto& [x, y] : {std::pair{left, bottom},
                                       {left + width, bottom},
                                       {left + width, bottom + height},
                                       {left, bottom + height}})
                shape.emplace_back(x, y);
        } else {
            const int lowest = sector ? 4 : 3;
            // The range is tested on the double because casting one too large for an int is
            // undefined. The cast then drops the fraction, so 12.7 gives 12, and the upper limit
            // plus a half still gives the limit.
            if (!(values[3] >= lowest && values[3] < MAX_SHAPE_VERTICES + 1.0)) {
                platform::ShowMessage("The vertex number must lie between " +
                                      std::to_string(lowest) + " and " +
                                      std::to_string(MAX_SHAPE_VERTICES) + "; nothing was saved!");
                return std::nullopt;
            }
            const int count = int(values[3]);
            if (sector) {
                shape.MakeSector(values[0], values[1], values[4], values[5], values[2], count);
                shape.startAngle = values[4];
                shape.endAngle = values[5];
            } else {
                shape.MakeCircle(values[0], values[1], values[2], count);
                shape.isCircle = 1;
            }
        }
    }
    // This is where emptied point rows are caught: a triangle with one row emptied has 2 vertices
    // left and is refused.
    if (shape.size() < 3) {
        platform::ShowMessage("A polygon needs at least 3 vertices; nothing was saved!");
        return std::nullopt;
    }
    return shape;
}

std::vector<StepRow> CStepPane::StepGridRows() const {
    std::vector<StepRow> rows;
    const int purposeIndex = form.GetPurpose();
    // Purposes 1 and 2 are the ones whose grid holds steps. Returning here for the others also
    // keeps a purpose of -1 from being used as an index into STEP_COLUMN_TITLE_COUNTS.
    if (purposeIndex != 1 && purposeIndex != 2)
        return rows;
    // Blank rows are returned as well, so a row's position in the result matches its place in the
    // grid.
    for (int row = 1; row <= STEP_GRID_ROWS; ++row) {
        StepRow cells;
        for (int column = 0; column < STEP_COLUMN_TITLE_COUNTS[std::size_t(purposeIndex)]; ++column)
            cells.push_back(form.GetStepCell(row, column));
        rows.push_back(std::move(cells));
    }
    return rows;
}

CMaskLayer CStepPane::CollectSteps() const {
    // The entry as the document has it now: its insert steps, thickness and flags stay;
    // its etch and change-material steps are the grid's rows.
    CMaskLayer entry;
    // When the lookup fails the entry starts from a reset one, and its number is set by hand so
    // that the update files it under the layer on show.
    entry.Reset();
    if (!document || !GetDocumentMaskLayer(entry, layerNumber, &document->cutFile))
        entry.layerNumber = layerNumber;
    // The old action steps go before the grid's rows are added; otherwise each save would add them
    // a second time. With a purpose that has no grid rows, none are put back.
    std::erase_if(entry.steps, [](const auto& step) { return IsActionStep(*step); });
    for (const StepRow& cells : StepGridRows())
        AddMaskStepRow(entry, form.GetPurpose(), cells);
    return entry;
}

// Stores label, colour, steps and geometry together and returns true once they are stored. The
// layer, step rows, label and shape are all checked before the first write, so a refused save
// leaves the document as it was.
bool CStepPane::OnSaveLayerProperty() {
    if (!document)
        return false;
    // A pane that shows no layer saves nothing, and a layer that no longer exists is not
    // brought back by a save.
    if (const std::string reason = NoLayerReason("the layer property was not saved");
        !reason.empty()) {
        platform::ShowMessage(reason);
        return false;
    }
    if (const std::string message = StepRowsProblem(form.GetPurpose(), StepGridRows());
        !message.empty()) {
        platform::ShowMessage(message);
        return false;
    }
    CMaskLayer collected = CollectSteps();
    const auto entry = document->cutFile.FindLayer(layerNumber);
    const bool hasEntry = entry != document->cutFile.GetLayers().end();
    // Kept as text because `entry` points into the cut file's own layers, which the update below
    // changes.
    const std::string entryBefore = hasEntry ? SavedEntry(*entry) : std::string();
    const std::string label = form.GetText(LABEL);
    if (const std::string refusal = LabelRefusal(layerNumber, label); !refusal.empty()) {
        // Back before the message takes the focus from the label: said once.
        if (layerNumber != 0)
            form.SetText(LABEL, LoadedLabel());
        platform::ShowMessage(refusal);
        return false;
    }
    auto& layers = document->editedLayout.layers;
    const auto found = layers.find(layerNumber);
    // Stays empty when the pane shows no polygon of the layer; the geometry is then left alone and
    // the other properties are still saved.
    std::optional<CPolyline> shape;
    if (found != layers.end() && applyMode == 1 && polygonIndex >= 0 &&
        polygonIndex < int(found->second.polygons.size())) {
        shape = ReadShape(found->second.polygons[std::size_t(polygonIndex)]);
        if (!shape)
            return false;
        // A shape typed here is one the project keeps, as Polygon properties checks it.
        if (GeometryTexts() != shownGeometry)
            if (const std::string problem = PolygonFitProblem(*shape, *document);
                !problem.empty()) {
                platform::ShowMessage(problem);
                return false;
            }
    }
    // Creating an entry that the cut file did not have counts as a change by itself.
    bool changed = !hasEntry;
    if (found != layers.end()) {
        CLayoutLayer& layer = found->second;
        // The name the pane shows for an unnamed layer is no edit of it.
        const std::string name = label == LoadedLabel() ? layer.name : label;
        // These comparisons must come before the assignments below, after which the old and new
        // values would be equal.
        changed = changed || layer.GetColor() != colour || layer.name != name ||
                  (shape && !SameShape(*shape, layer.polygons[std::size_t(polygonIndex)]));
        layer.SetColor(colour);
        layer.name = name;
        collected.used = layer.visible;
        // The polarity stays as the user set it: the project's entry holds it, and a layer
        // without an entry gives its own.
        if (!hasEntry)
            collected.polarity = layer.polarity;
        if (shape) {
            layer.polygons[std::size_t(polygonIndex)] = *shape;
            // A shrunk polygon shrinks the layer too.
            layer.RecomputeExtents();
        }
    }
    maskLayer = collected;
    document->cutFile.AddOrUpdateLayer(maskLayer, true);
    // Compared after the update, so that changed steps and a changed used flag count too.
    // FindLayer has an entry to return here because the line above has just stored it.
    changed = changed || SavedEntry(*document->cutFile.FindLayer(layerNumber)) != entryBefore;
    if (layerList)
        layerList->RefreshLayerGrid();
    // A save that changed nothing leaves the project unmodified and takes no undo step.
    if (changed) {
        document->SetModifiedFlag();
        document->SaveUndoSnapshot();
    }
    InvalidateLayoutView();
    // Showing the stored shape again makes its texts the new base for comparison. It also closes
    // up emptied point rows, so that row numbers match vertex numbers at the next save.
    if (shape)
        ShowShape(*shape);
    return true;
}

// Stores a new colour at once, without waiting for the save. The colour belongs to the layout's
// layer, so a layer that has just a cut file entry is turned away with its own message.
void CStepPane::OnColorSwatch() {
    if (!dialogs || !document)
        return;
    const std::string notChanged = "the colour was not changed";
    std::string reason = NoLayerReason(notChanged);
    const auto found = document->editedLayout.layers.find(layerNumber);
    if (reason.empty() && found == document->editedLayout.layers.end())
        reason = "Layer " + std::to_string(layerNumber) + " has no polygons: " + notChanged + ".";
    if (!reason.empty()) {
        platform::ShowMessage(reason);
        return;
    }
    // Cancel, or the colour the layer has, changes nothing and takes no undo step.
    const auto chosen = dialogs->ChooseColour(colour);
    // `found` is valid here, since a missing layer has given a reason and returned above.
    if (!chosen || *chosen == found->second.GetColor())
        return;
    // The pane's own copy must follow, because OnSaveLayerProperty writes it to the layer and
    // would otherwise bring the old colour back.
    colour = *chosen;
    form.SetSwatchColour(colour);
    found->second.SetColor(colour);
    document->SetModifiedFlag();
    document->SaveUndoSnapshot();
    InvalidateLayoutView();
}

void CStepPane::InvalidateLayoutView() {
    if (layoutView)
        layoutView->Invalidate();
}
