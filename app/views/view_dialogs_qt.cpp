/*
 * Connects the editing code to the Qt dialogs. A modal request builds its dialog on the stack,
 * runs it, and turns anything but acceptance into an empty optional or false, so a caller changes
 * nothing on Cancel. The sheet, the meshes and the z planes are instead built once and shown
 * again, which is why they are filled on showing and have to be closed when the project goes. The
 * view, layer list and pane are set after construction and may still be null.
 */
#include "app/views/view_dialogs_qt.h"

#include "app/dialogs/cut_2d_dialog.h"
#include "app/dialogs/cut_file_sheet.h"
#include "app/dialogs/cut_plane_dialogs.h"
#include "app/dialogs/extract_gds_layer_dialog.h"
#include "app/dialogs/generate_cut_dialog.h"
#include "app/dialogs/grid_dialog.h"
#include "app/dialogs/layer_general.h"
#include "app/dialogs/layout_dialogs.h"
#include "app/dialogs/mesh_dialogs.h"
#include "app/document/cutfile/cut_line.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/step_pane.h"
#include "app/views/korvex_view.h"

#include <QColorDialog>

CQtViewDialogs::CQtViewDialogs(CKORVEXApp& app, QWidget* parent)
    : parent(parent), sheet(new CMyPropertySheet(app, parent)), meshes(new CDlgMeshes(app, parent)),
      zPlanes(new CDlgCustomizeZPlanes(app, parent)), importDialog(parent), app(app) {}

// Nothing is deleted here, since the three long-lived dialogs belong to the parent widget.
CQtViewDialogs::~CQtViewDialogs() = default;

// The sheet already exists and has to be told of the view; modal dialogs get the current one when
// they are built.
void CQtViewDialogs::SetLayoutView(CKORVEXView* view) {
    layoutView = view;
    sheet->SetLayoutView(view);
}

std::optional<PolygonRef> CQtViewDialogs::LayerSelect(const std::vector<PolygonRef>& candidates) {
    CDlgLayerSelect dialog(candidates, layoutView, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetChoice();
}

std::optional<RepeatShapeAnswer> CQtViewDialogs::RepeatShape(int layer) {
    CDlgRepeatShape dialog(layer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetAnswer();
}

std::optional<MoveShapesAnswer> CQtViewDialogs::MoveShapes() {
    CDlgMovePolylines dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetAnswer();
}

std::optional<PasteToValues> CQtViewDialogs::PastePolygonsTo(const PasteToValues& initial) {
    CDlgPastePolygonsTo dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetValues();
}

bool CQtViewDialogs::LayerProperties(CKORVEXDoc& document, const LayerSheetRequest& request) {
    CLayerGeneral sheet(document, request, parent);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so a cancelled sheet causes no repaint and leaves the pane's layer
    // alone.
    if (layoutView)
        layoutView->update();
    // The pane edits the polygon the sheet stored (the layer's first when it stored none).
    if (stepPane)
        stepPane->LoadLayer(sheet.GetLayerNumber(), std::max(sheet.GetStoredPolygon().index, 0));
    return true;
}

std::optional<CGrid> CQtViewDialogs::GridProperties(const CGrid& grid) {
    // The dialog edits this copy, and the caller's grid changes only if the caller applies the
    // returned value.
    CGrid edited = grid;
    CDlgGrid dialog(edited, layoutView, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edited;
}

void CQtViewDialogs::ExtractGdsLayer(const std::set<int>& layers) {
    if (CKORVEXDoc* document = app.GetDocument())
        CDlgExtractGDSLayer(*document, layers, parent).exec();
}

void CQtViewDialogs::DisplayCutMasks(const CCutSegment& segment) {
    CDlgDisplayCutMasks(app, segment, nullptr).exec();
}

void CQtViewDialogs::SelectOneCutPlane() {
    CDlgSelectOneCutPlane(app, nullptr).exec();
}

void CQtViewDialogs::SegmentedMeshes() {
    // Each showing starts from the document; an open dialog keeps what is being edited.
    if (!meshes->isVisible()) {
        // The segments go in before Fill. Without a document that step is skipped, and Fill runs
        // on what the dialog already holds.
        if (CKORVEXDoc* document = app.GetDocument())
            meshes->TakeProjectSegments(document->meshSegments);
        meshes->Fill();
    }
    meshes->show();
    // For a dialog that is already open, show does nothing and raise brings it to the front.
    meshes->raise();
}

void CQtViewDialogs::CustomizeZPlanes() {
    if (!zPlanes->isVisible())
        zPlanes->Fill();
    zPlanes->show();
    zPlanes->raise();
}

void CQtViewDialogs::RefreshZPlanes() {
    // A hidden dialog can wait, because CustomizeZPlanes fills it before the next showing.
    if (zPlanes->isVisible())
        zPlanes->Fill();
}

std::optional<COLORREF> CQtViewDialogs::ChooseColour(COLORREF initial) {
    const QColor chosen = QColorDialog::getColor(
        QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)), parent);
    // Cancel in the colour dialog gives an invalid colour, which is kept apart from black, a valid
    // choice.
    if (!chosen.isValid())
        return std::nullopt;
    return RGB(chosen.red(), chosen.green(), chosen.blue());
}

bool CQtViewDialogs::GenerateCut(int block, int mode, double startX, double startY) {
    // Recorded before the dialog runs, so cancelled calls are in the list too.
    generateCutCalls.push_back({block, mode, startX, startY});
    // Without a layout view the model gets a null document.
    CGenerateCutModel model(layoutView ? layoutView->GetDocument() : nullptr, block, mode);
    model.SetStartPoint(startX, startY);
    model.SetViews(layoutView, layerList);
    CGenerateCut dialog(model, parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<Cut2DRequest> CQtViewDialogs::Cut2D() {
    CDlg2DCut dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetRequest();
}

ICutFileSheet& CQtViewDialogs::CutFileSheet() {
    return *sheet;
}

void CQtViewDialogs::CloseProjectWindows() {
    // Windows that are not open are skipped, so their Cancel handling does not run. The casts give
    // the list below one element type, which the loop needs.
    if (sheet->HasWindow())
        sheet->reject();
    // Cancel of "Customize z planes" gives the project back the planes it switched.
    for (QDialog* dialog : {static_cast<QDialog*>(meshes), static_cast<QDialog*>(zPlanes)})
        if (dialog->isVisible())
            dialog->reject();
}
