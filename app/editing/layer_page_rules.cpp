/*
 * Carries the values of the layer page from the document and back. LoadLayerPage reads a layer's
 * cut-file record and layout layer into CLayerPageValues, ValidateLayerPage checks what was
 * entered, and ApplyLayerPage has BuildMaskLayer make a new record and stores the result in both
 * places. The loaded record stays among the values because its steps are carried over when the
 * purpose is not in the table. ApplyLayerPage repeats none of the checks, so ValidateLayerPage has
 * to pass first.
 */
#include "app/editing/layer_page_rules.h"

#include "app/document/korvex_doc.h"
#include "app/geometry/polygon_text.h"
#include "app/model/command_base.h"
#include "app/model/field_bounds.h"
#include "app/model/field_number.h"
#include "app/model/program_constants.h"
#include "app/model/step_tables.h"
#include "app/model/string_utils.h"
#include "platform/message_box.h"

#include <cmath>

namespace {

// A text that must be a number when it is not empty: refused, naming its field, when it is
// none.
bool RefuseNonNumber(const std::string& text, const std::string& field) {
    // True means refused, with the message already shown. A blank text passes, as these fields may
    // be left empty.
    if (Trim(text).empty() || ReadFieldNumber(text))
        return false;
    platform::ShowMessage(FieldMessage("Please enter a number.", field));
    return true;
}

void LoadInsertSide(const CMaskLayer& record, const char* side, InsertSideValues& values) {
    const CMaskLayerStep* step = record.FindStep(KEYWORD_INSERT, side);
    values.checked = step != nullptr;
    // The side is ticked as soon as its step exists; without an action to read, the three texts
    // keep what they held before.
    if (!step || !step->action)
        return;
    const auto& control = *step->action;
    control.GetValue<std::string>(values.range, "range", 0);
    control.GetValue<std::string>(values.spacingRatio, "spacing_ratio", 0);
    control.GetValue<std::string>(values.polyline, "polyline", 0);
}

bool IsActionStep(const CMaskLayerStep& step) {
    const std::string name = step.GetName();
    return EqualsNoCase(name, KEYWORD_ETCH) || EqualsNoCase(name, KEYWORD_CHANGE_MATERIAL);
}

} // namespace

std::string DefaultLayerLabel(int layer) {
    return "masklayer" + std::to_string(layer);
}

int FindPurpose(const std::string& text) {
    const std::string typed = ToLower(Trim(text));
    // The typed text only has to be the beginning of a purpose. The first match wins, so the order
    // of the table decides between purposes that begin alike.
    for (std::size_t index = 0; index < STEP_PURPOSES.size(); ++index)
        if (StartsWith(STEP_PURPOSES[index], typed))
            return int(index);
    return -1;
}

void LoadLayerPage(const CKORVEXDoc& document, int layer, CLayerPageValues& values) {
    values.record.Reset();
    GetDocumentMaskLayer(values.record, layer, &document.cutFile);
    const CMaskLayer& record = values.record;
    // No record was found for the layer. Apart from the rows, the page values stay as the caller
    // set them, which FollowLayerNumber uses for its defaults.
    if (record.layerNumber < 1) {
        // The grid shows the steps of the (empty) working record.
        values.rows.clear();
        return;
    }
    values.layerNumber = record.layerNumber;
    values.polarityChoice = record.polarity == 'n' || record.polarity == 'N' ? 1 : 0;
    const int purpose = FindPurpose(record.GetStepType());
    // A step type outside the table is shown as it stands, so that BuildMaskLayer again finds no
    // purpose for it and keeps the loaded steps.
    values.purposeText = purpose >= 0 ? STEP_PURPOSES[std::size_t(purpose)] : record.GetStepType();
    values.maskThickness = record.thickness > UNSET_MASK_THICKNESS
                               ? record.thickness
                               : document.cutFile.GetMaskThickness();
    if (const auto found = document.editedLayout.layers.find(layer);
        found != document.editedLayout.layers.end()) {
        values.label = found->second.name;
        values.fillPattern = found->second.stipple;
    }
    values.rows = MaskStepRows(record, purpose);
    values.bendedPlane = record.HasInsert();
    LoadInsertSide(record, "in", values.inside);
    LoadInsertSide(record, "out", values.outside);
    values.mergeInsert = record.mergeInsert;
}

COLORREF LayerPageColour(CKORVEXDoc& document, int layer) {
    const auto found = document.editedLayout.layers.find(layer);
    return found != document.editedLayout.layers.end() ? found->second.GetColor()
                                                       : document.GetLayerColor(layer);
}

void FollowLayerNumber(CKORVEXDoc& document, int layer, CLayerPageValues& values) {
    // The defaults come first and the load second: a layer known to the document overwrites the
    // label, while an unknown one keeps it. The colour is set here because LoadLayerPage does not
    // touch it.
    values.layerNumber = layer;
    values.label = DefaultLayerLabel(layer);
    values.colour = LayerPageColour(document, layer);
    LoadLayerPage(document, layer, values);
}

CMaskLayer BuildMaskLayer(const CLayerPageValues& values) {
    CMaskLayer built;
    built.Reset();
    built.layerNumber = values.layerNumber;
    built.polarity = values.polarityChoice != 0 ? 'n' : 'p';
    built.thickness = values.maskThickness;
    const int purpose = FindPurpose(values.purposeText);
    if (purpose < 0) {
        // A purpose that names no item leaves the steps as they were loaded.
        for (const auto& step : values.record.steps)
            if (IsActionStep(*step))
                built.AddStep(new CMaskLayerStep(*step));
    } else {
        for (const StepRow& row : values.rows)
            AddMaskStepRow(built, purpose, row);
    }
    if (values.bendedPlane) {
        for (const auto& [side, name] : {std::pair{&values.inside, "in"}, {&values.outside, "out"}})
            if (side->checked)
                built.CreateInsertStep(name, Trim(side->range), Trim(side->spacingRatio),
                                       Trim(side->polyline));
        // With neither side ticked no insert step exists, so the flag is set directly;
        // LoadLayerPage reads it back through HasInsert to tick the bended plane again.
        if (!values.inside.checked && !values.outside.checked)
            built.SetInsert(true);
    }
    built.mergeInsert = values.mergeInsert;
    return built;
}

namespace {

// The layer's own thickness, within the bound of every mask thickness.
FieldBound LayerThicknessBound() {
    FieldBound bound = Named(MASK_THICKNESS_BOUND, "Mask thickness(um)");
    bound.reason = "a smaller one counts as not set, and Save would store the cut file's "
                   "global mask thickness instead";
    return bound;
}
// Each ring interval becomes a mesh plane of the converter.
const FieldBound POLYLINE_BOUND{"",
                                0,
                                true,
                                double(CONVERTER_PLANE_LIMIT),
                                true,
                                "the converter puts a mesh plane at every ring interval and "
                                "plans at most " +
                                    std::to_string(CONVERTER_PLANE_LIMIT) + " planes"};

bool Refuse(const std::string& message) {
    // An empty message stands for no problem. Since true means refused, calls joined with || stop
    // at the first problem and show one message box only.
    if (message.empty())
        return false;
    platform::ShowMessage(message);
    return true;
}

} // namespace

bool ValidateLayerPage(const CLayerPageValues& values) {
    if (Refuse(StepRowsProblem(FindPurpose(values.purposeText), values.rows)) ||
        Refuse(BoundProblem(LayerThicknessBound(), values.maskThickness)) ||
        Refuse(polygontext::LayerNameProblem(values.label)))
        return false;
    // Sides are checked under the same conditions under which BuildMaskLayer stores them, so
    // leftover text in an unticked side does not block the page.
    if (values.bendedPlane)
        for (const auto& [side, name] :
             {std::pair{&values.inside, "InSide"}, {&values.outside, "OutSide"}}) {
            if (!side->checked)
                continue;
            // The shared bound has no field name; each side works on a copy and puts its own name
            // in, for example "InSide Add polyline".
            FieldBound polyline = POLYLINE_BOUND;
            polyline.field = std::string(name) + " Add polyline";
            if (RefuseNonNumber(side->range, std::string(name) + " Range") ||
                RefuseNonNumber(side->spacingRatio, std::string(name) + " Spacing ratio") ||
                (!Trim(side->polyline).empty() &&
                 Refuse(TextBoundProblem(polyline, side->polyline))))
                return false;
        }
    return true;
}

void ApplyLayerPage(CKORVEXDoc& document, CLayerPageValues& values) {
    if (values.layerNumber < 1)
        return;
    values.record = BuildMaskLayer(values);
    if (const auto found = document.editedLayout.layers.find(values.layerNumber);
        found != document.editedLayout.layers.end()) {
        CLayoutLayer& layer = found->second;
        layer.SetColor(values.colour);
        // The default is also written back into the values, so the page and the layer carry the
        // same label.
        if (values.label.empty())
            values.label = DefaultLayerLabel(values.layerNumber);
        layer.name = values.label;
        layer.stipple = values.fillPattern;
        // The layer list shows the layout layer's polarity: it follows the record.
        layer.polarity = values.record.polarity;
        // The entry's used flag follows the visibility of the layout layer. It has to be set
        // before AddOrUpdateLayer below, which is handed the finished record.
        values.record.used = layer.visible;
    }
    document.cutFile.AddOrUpdateLayer(values.record, true);
}
