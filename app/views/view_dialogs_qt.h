// The dialogs of the layer list and the layout view as Qt dialogs, each run modally on
// the main window; the cut-file sheet is one modeless window for the frame's lifetime.
#pragma once

#include "app/views/view_dialogs.h"

#include <memory>
#include <vector>

class CKORVEXView;
class CMyPropertySheet;
class QWidget;

class CQtViewDialogs : public IViewDialogs {
public:
    // One call of the cut-line generator (its dialog comes later).
    struct GenerateCutCall {
        int block = 0;
        int mode = 0;
        double startX = 0, startY = 0;
    };

    explicit CQtViewDialogs(QWidget* parent);
    ~CQtViewDialogs() override;

    void SetLayoutView(CKORVEXView* view) { layoutView = view; }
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
    std::optional<COLORREF> ChooseColour(COLORREF initial) override;
    bool GenerateCut(int block, int mode, double startX, double startY) override;
    std::optional<Cut2DRequest> Cut2D() override;
    ICutFileSheet& CutFileSheet() override;
    IImportDialog& ImportDialog() override { return importDialog; }

private:
    QWidget* parent;
    CKORVEXView* layoutView = nullptr;
    CMyPropertySheet* sheet; // a Qt child of the parent
    CInitialImportAnswers importDialog;
    std::vector<GenerateCutCall> generateCutCalls;
};
