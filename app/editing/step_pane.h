// The process-step pane without its window: one mask layer and one of its polygons shown
// in the fields of dialog 265 (label, colour, the etch and change-material steps of the
// layer's cut-file entry, the statements of its 3D process steps, the polygon's
// geometry), and " Save layer property", which writes them back into the document. The
// window (CRightView) supplies the controls through IStepPaneForm; tests use a fake form.
#pragma once

#include "app/document/cutfile/mask_layer.h"
#include "app/editing/mask_step_rows.h"
#include "app/geometry/colorref.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

class CKORVEXDoc;
class CLayerList;
class CLayoutEditor;
class CPolyline;
class IViewDialogs;

// Controls of dialog 265.
namespace stepctl {
constexpr int LAYER_NUMBER = 1257;
constexpr int SWATCH = 1253;
constexpr int LABEL = 1254;
constexpr int PURPOSE = 1091;
constexpr int STEP_GRID = 1255;
constexpr int POINT_GRID = 1058;
constexpr int GEOMETRY_GROUP = 1267;
constexpr int FIELD_NAME_1 = 1261, FIELD_NAME_2 = 1262, FIELD_NAME_3 = 1263, FIELD_NAME_4 = 1264;
constexpr int FIELD_1 = 1002, FIELD_2 = 1000, FIELD_3 = 1266, FIELD_4 = 1063;
constexpr int ANGLE_GROUP = 1283;
constexpr int BEGIN_NAME = 1279, END_NAME = 1280, BEGIN_ANGLE = 1281, END_ANGLE = 1282;
constexpr int SAVE = 1260;
constexpr int FABRION_COMMAND = 1285;
constexpr int STATEMENTS = 1284;
} // namespace stepctl

// Why " Save layer property" refuses to store `label` for layer `layer` (empty when it
// takes it): no layer shown, an empty label, or "masklayer0", the label of an empty pane.
std::string LabelRefusal(int layer, const std::string& label);

// The colour of the swatch of a cleared pane.
constexpr COLORREF CLEARED_SWATCH = 0x4DB123;
// A circle or sector is built with at most this many vertices.
constexpr int MAX_SHAPE_VERTICES = 100000;

// The controls of the pane. Texts are addressed by control id; the step grid's data rows
// are 1 to STEP_GRID_ROWS, the point grid's 1 to its row count; columns from 0 (the point
// grid's x and y are its columns 1 and 2).
class IStepPaneForm {
public:
    virtual ~IStepPaneForm() = default;
    virtual std::string GetText(int id) const = 0;
    virtual void SetText(int id, const std::string& text) = 0;
    virtual void ShowControl(int id, bool show) = 0;
    // The selected purpose, -1 for none.
    virtual int GetPurpose() const = 0;
    virtual void SetPurpose(int index) = 0;
    virtual void SetSwatchColour(COLORREF colour) = 0;
    // Rebuilds the step grid's columns for a purpose (empty cells); `combos` gives the
    // drop-down items of a column, none for a plain cell.
    virtual void SetupStepGrid(int purpose,
                               const std::vector<std::vector<std::string>>& combos) = 0;
    virtual std::string GetStepCell(int row, int column) const = 0;
    virtual void SetStepCell(int row, int column, const std::string& text) = 0;
    virtual int GetPointRowCount() const = 0;
    virtual void SetPointRowCount(int rows) = 0;
    virtual std::string GetPointCell(int row, int column) const = 0;
    virtual void SetPointCell(int row, int column, const std::string& text) = 0;
    // The geometry group is laid out for a sector (with its angle group) or not.
    virtual void SetGeometryLayout(bool /*sector*/) {}
};

class CStepPane {
public:
    explicit CStepPane(IStepPaneForm& form) : form(form) {}
    virtual ~CStepPane() = default;
    CStepPane(const CStepPane&) = delete;
    CStepPane& operator=(const CStepPane&) = delete;

    void SetDocument(CKORVEXDoc* newDocument) { document = newDocument; }
    void SetLayoutView(CLayoutEditor* view) { layoutView = view; }
    void SetLayerList(CLayerList* list) { layerList = list; }
    void SetDialogs(IViewDialogs* newDialogs) { dialogs = newDialogs; }
    CKORVEXDoc* GetDocument() const { return document; }

    // The first fill: purposes, the step grid for "general", an empty pane.
    void InitialUpdate();
    // The pane shows no layer (a project opened, replaced or emptied): layer number 0,
    // nothing loaded, the fields cleared; nothing it held of a layer is acted on later.
    void ClearPanel();
    // Shows polygon `index` of layer `layer` (apply mode 1: a save replaces it).
    void LoadLayer(int layer, int index);
    // Shows the layer and polygon set before.
    void LoadLayer();
    // The document changed under the pane (Undo, Redo, a layer deleted): the pane shows its
    // layer as it is now; a polygon that is gone is no longer shown, and a layer that is
    // gone neither, so that no save acts on what no longer exists.
    void FollowDocument();
    // Polygons `indices` of layer `layer` were deleted: the pane keeps showing its polygon
    // under its new index, or the layer alone when its polygon was among them.
    void OnPolygonsDeleted(int layer, const std::set<int>& indices);
    // Combo 1091 chose another purpose: the step grid shows that purpose's steps.
    void OnPurposeChange();
    // Edit 1254 lost the focus: the name goes to the layer (one undo step when changed).
    // A label that " Save layer property" would refuse (empty, "masklayer0") is not taken:
    // the field shows the layer's name again. When the focus went to that button
    // (`toSave`) nothing is taken here: the button stores the label, or refuses it and says
    // why, in its own single undo step.
    void OnLabelKillFocus(bool toSave = false);
    // " Save layer property". False when nothing was saved (refusals are reported).
    bool OnSaveLayerProperty();
    // A double-click on the colour swatch.
    void OnColorSwatch();
    // The statements the process-input dialog sends.
    void OnSetStatementText(const std::string& text) { form.SetText(stepctl::STATEMENTS, text); }
    // "Fabrion Command": the modeless process-input dialog for the pane's layer (the one
    // already open for it comes forward); a pane that shows no existing layer opens none
    // and says why.
    void OnFabrionCommand();

    int layerNumber = 0;
    int polygonIndex = 0;
    int applyMode = 0;
    CMaskLayer maskLayer;
    bool polarityN = false;
    std::string purpose;
    COLORREF colour = CLEARED_SWATCH;

protected:
    // Opens the modeless process-input dialog (nothing without a window).
    virtual void OpenProcessInput(int /*layer*/) {}

private:
    void SetupStepGrid(int purposeIndex);
    void FillStepGrid(int purposeIndex);
    void ShowShape(const CPolyline& polygon);
    // The polygon the fields describe; nullopt (reported) when they cannot be read or
    // give fewer than three vertices.
    std::optional<CPolyline> ReadShape(const CPolyline& shown) const;
    std::vector<std::string> GeometryTexts() const;
    // The step grid's rows for the chosen purpose (none for "general").
    std::vector<StepRow> StepGridRows() const;
    CMaskLayer CollectSteps() const;
    void InvalidateLayoutView();
    // Empties the fields; what the pane holds of its layer stays.
    void ClearFields();
    // Why the pane cannot act on its layer (none shown, or gone), ending in `notDone`;
    // empty when it can.
    std::string NoLayerReason(const std::string& notDone) const;
    // The pane's layer is in the edited layout or has a cut-file entry.
    bool LayerExists() const;
    // The label field as a load shows it: the layer's name ("masklayer<n>" for none).
    std::string LoadedLabel() const;

    IStepPaneForm& form;
    CKORVEXDoc* document = nullptr;
    CLayoutEditor* layoutView = nullptr;
    CLayerList* layerList = nullptr;
    IViewDialogs* dialogs = nullptr;
    // What the geometry fields and the point grid showed last: unchanged fields leave the
    // polygon as it is.
    std::vector<std::string> shownGeometry;
    int shownKind = 0;
};
