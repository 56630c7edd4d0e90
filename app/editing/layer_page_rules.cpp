#include "app/editing/layer_page_rules.h"

#include "app/document/korvex_doc.h"
#include "app/model/command_base.h"
#include "app/model/field_number.h"
#include "app/model/program_constants.h"
#include "app/model/step_tables.h"
#include "app/model/string_utils.h"
#include "platform/message_box.h"

namespace {

// A text that must be a number when it is not empty: refused, naming its field, when it is
// none.
bool RefuseNonNumber(const std::string& text, const std::string& field) {
    if (Trim(text).empty() || ReadFieldNumber(text))
        return false;
    platform::ShowMessage(FieldMessage("Please enter a number.", field));
    return true;
}

void LoadInsertSide(const CMaskLayer& record, const char* side, InsertSideValues& values) {
    const CMaskLayerStep* step = record.FindStep(KEYWORD_INSERT, side);
    values.checked = step != nullptr;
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
    for (std::size_t index = 0; index < STEP_PURPOSES.size(); ++index)
        if (StartsWith(STEP_PURPOSES[index], typed))
            return int(index);
    return -1;
}

void LoadLayerPage(const CKORVEXDoc& document, int layer, CLayerPageValues& values) {
    values.record.Reset();
    GetDocumentMaskLayer(values.record, layer, &document.cutFile);
    const CMaskLayer& record = values.record;
    if (record.layerNumber < 1) {
        // The grid shows the steps of the (empty) working record.
        values.rows.clear();
        return;
    }
    values.layerNumber = record.layerNumber;
    values.polarityChoice = record.polarity == 'n' || record.polarity == 'N' ? 1 : 0;
    const int purpose = FindPurpose(record.GetStepType());
    values.purposeText = purpose >= 0 ? STEP_PURPOSES[std::size_t(purpose)] : record.GetStepType();
    values.maskThickness =
        record.thickness > 1e-10f ? record.thickness : document.cutFile.GetMaskThickness();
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
        if (!values.inside.checked && !values.outside.checked)
            built.SetInsert(true);
    }
    built.mergeInsert = values.mergeInsert;
    return built;
}

bool ValidateLayerPage(const CLayerPageValues& values) {
    const int purpose = FindPurpose(values.purposeText);
    // The columns that hold numbers, by purpose.
    std::vector<std::size_t> numberColumns;
    if (purpose == 1)
        numberColumns = {1, 2};
    else if (purpose == 2)
        numberColumns = {2, 3, 5};
    if (const std::string message = IncompleteStepRowMessage(purpose, values.rows);
        !message.empty()) {
        platform::ShowMessage(message);
        return false;
    }
    for (std::size_t index = 0; index < values.rows.size(); ++index) {
        const StepRow& row = values.rows[index];
        if (row.empty() || Trim(row[0]).empty())
            continue;
        for (std::size_t column : numberColumns)
            if (column < row.size() &&
                RefuseNonNumber(row[column],
                                "row " + std::to_string(index + 1) + " " +
                                    Trim(STEP_COLUMN_TITLE_ROWS[std::size_t(purpose)][column])))
                return false;
    }
    if (values.bendedPlane)
        for (const auto& [side, name] :
             {std::pair{&values.inside, "InSide"}, {&values.outside, "OutSide"}})
            if (side->checked &&
                (RefuseNonNumber(side->range, std::string(name) + " Range") ||
                 RefuseNonNumber(side->spacingRatio, std::string(name) + " Spacing ratio")))
                return false;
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
        if (values.label.empty())
            values.label = DefaultLayerLabel(values.layerNumber);
        layer.name = values.label;
        layer.stipple = values.fillPattern;
        // The layer list shows the layout layer's polarity: it follows the record.
        layer.polarity = values.record.polarity;
        values.record.used = layer.visible;
    }
    document.cutFile.AddOrUpdateLayer(values.record, true);
}
