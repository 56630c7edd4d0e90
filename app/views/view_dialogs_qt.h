// The dialogs of the layer list and the layout view as Qt dialogs, each run modally on
// the main window; the cut-file sheet is one modeless window for the frame's lifetime.
#pragma once

#include "app/dialogs/import_data_dialog.h"
#include "app/editing/view_dialogs.h"

#include <memory>
#include <vector>

class CKORVEXApp;
class CKORVEXView;
class CLayerList;
class CDlgCustomizeZPlanes;
class CDlgMeshes;
class CMyPropertySheet;
class CStepPane;
class QWidget;

class CQtViewDialogs : public IViewDialogs {
public:
    // One call of the cut-line generator.
    struct GenerateCutCall {
        int block = 0;
        int mode = 0;
        double startX = 0, startY = 0;
    };

    explicit CQtViewDialogs(CKORVEXApp& app, QWidget* parent);
    ~CQtViewDialogs() override;

    void SetLayoutView(CKORVEXView* view);
    void SetLayerList(CLayerList* list) { layerList = list; }
    // The process-step pane, which shows the layer that the "Layer property" sheet's OK left.
    void SetStepPane(CStepPane* pane) { stepPane = pane; }
    // The generator runs asked for so far.
    const std::vector<GenerateCutCall>& GenerateCutCalls() const { return generateCutCalls; }

    std::optional<PolygonRef> LayerSelect(const std::vector<PolygonRef>& candidates) override;
    std::optional<RepeatShapeAnswer> RepeatShape(int layer) override;
    std::optional<MoveShapesAnswer> MoveShapes() override;
    std::optional<PasteToValues> PastePolygonsTo(const PasteToValues& initial) override;
    bool LayerProperties(CKORVEXDoc& document, const LayerSheetRequest& request) override;
    std::optional<CGrid> GridProperties(const CGrid& grid) override;
    void ExtractGdsLayer(const std::set<int>& layers) override;
    void DisplayCutMasks(const CCutSegment& segment) override;
    void SelectOneCutPlane() override;
    void SegmentedMeshes() override;
    void CustomizeZPlanes() override;
    // An open "Customize z planes" lists the document's planes again.
    void RefreshZPlanes();
    std::optional<COLORREF> ChooseColour(COLORREF initial) override;
    bool GenerateCut(int block, int mode, double startX, double startY) override;
    std::optional<Cut2DRequest> Cut2D() override;
    ICutFileSheet& CutFileSheet() override;
    // The project is replaced or ends: the cut-file sheet, "Meshes" and "Customize z
    // planes" close as Cancel closes them; nothing they hold is applied.
    void CloseProjectWindows();
    // The modeless "Meshes" and "Customize z planes" dialogs.
    CDlgMeshes* Meshes() const { return meshes; }
    CDlgCustomizeZPlanes* ZPlanes() const { return zPlanes; }
    IImportDialog& ImportDialog() override { return importDialog; }

private:
    QWidget* parent;
    CKORVEXView* layoutView = nullptr;
    CLayerList* layerList = nullptr;
    CStepPane* stepPane = nullptr;
    CMyPropertySheet* sheet; // a Qt child of the parent
    CDlgMeshes* meshes;      // the same
    CDlgCustomizeZPlanes* zPlanes;
    CQtImportDialog importDialog;
    std::vector<GenerateCutCall> generateCutCalls;
    CKORVEXApp& app;
};
