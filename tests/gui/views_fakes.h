// Window-free stand-ins for the layer list's grid, the dialogs and the main window's
// document side, so the layer list and the layout view's logic run without Qt.
#pragma once

#include "app/document/korvex_doc.h"
#include "app/editing/generate_cut.h"
#include "app/editing/layer_list.h"
#include "app/editing/layer_page_rules.h"
#include "app/editing/layout_editor.h"
#include "app/editing/polygon_properties.h"
#include "app/editing/step_pane.h"
#include "app/editing/view_dialogs.h"

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A grid on plain vectors. Like the window's grid it toggles no box by itself: a test
// that clicks an editable box ticks it first (Toggle), as the grid does before it reports
// the click.
class CFakeGrid : public ILayerGrid {
public:
    struct Cell {
        std::string text;
        int data = 0;
        bool checked = false;
        COLORREF background = 0xFFFFFF;
    };

    bool HasWindow() const override { return window; }
    // Counts the header as row 0, so four layers make a row count of 5. The header has no entry in
    // `rows`.
    int GetRowCount() const override { return int(rows.size()) + 1; }
    void SetRowCount(int count) override {
        // Every call replaces all rows with default cells, even when the count stays the same, so
        // the cells have to be filled again afterwards. A count of 0 or 1 leaves no layer rows.
        // The selection is not touched.
        rows.assign(std::size_t(std::max(count - 1, 0)), std::vector<Cell>(COLUMN_COUNT));
    }
    void SetRowCellKinds(int) override {}
    std::string GetItemText(int row, int column) const override {
        return Valid(row) ? rows[std::size_t(row - 1)][std::size_t(column)].text : "";
    }
    void SetItemText(int row, int column, const std::string& text) override {
        if (Valid(row))
            At(row, column).text = text;
    }
    int GetItemData(int row, int column) const override {
        return Valid(row) ? rows[std::size_t(row - 1)][std::size_t(column)].data : 0;
    }
    void SetItemData(int row, int column, int data) override {
        if (Valid(row))
            At(row, column).data = data;
    }
    bool GetCheck(int row, int column) const override {
        return Valid(row) && rows[std::size_t(row - 1)][std::size_t(column)].checked;
    }
    void SetCheck(int row, int column, bool checked) override {
        if (Valid(row))
            At(row, column).checked = checked;
    }
    COLORREF GetItemBackground(int row, int column) const override {
        return Valid(row) ? rows[std::size_t(row - 1)][std::size_t(column)].background : 0;
    }
    void SetItemBackground(int row, int column, COLORREF colour) override {
        if (Valid(row))
            At(row, column).background = colour;
    }
    // The set is ordered by row first, so its first and last cells give the outer rows. Rows
    // between them need not be selected: with rows 2 and 5 selected the range is 2 to 5, and
    // IsCellSelected tells which ones count. With no selection, top and bottom keep their values.
    bool GetSelectedRange(int& top, int& bottom) const override {
        if (selected.empty())
            return false;
        top = selected.begin()->first;
        bottom = selected.rbegin()->first;
        return true;
    }
    bool IsCellSelected(int row, int column) const override {
        return selected.count({row, column}) != 0;
    }
    // Adds to the selection and keeps rows selected earlier; call ClearSelection first to have
    // this row alone. The row is not checked against the row count.
    void SelectRow(int row) override {
        for (int column = 0; column < COLUMN_COUNT; ++column)
            selected.insert({row, column});
    }
    void ClearSelection() override { selected.clear(); }
    void ClearFocusCell() override { focusCleared = true; }

    // Goes straight to At without the Valid check of the setters, so the row must exist.
    void Toggle(int row, int column) { At(row, column).checked = !At(row, column).checked; }
    // The layer numbers of the rows, top to bottom.
    std::vector<int> RowLayers() const {
        // Read from the item data of the NUMBER column, not from its text. Entry 0 of the result
        // is grid row 1.
        std::vector<int> numbers;
        for (const auto& row : rows)
            numbers.push_back(row[NUMBER].data);
        return numbers;
    }
    // One selected cell is enough for its row to be listed, once.
    std::set<int> SelectedRows() const {
        std::set<int> result;
        for (const auto& [row, column] : selected)
            result.insert(row);
        return result;
    }

    std::vector<std::vector<Cell>> rows;
    std::set<std::pair<int, int>> selected;
    bool window = true;
    bool focusCleared = false;

private:
    // Layer rows are numbered from 1, and At subtracts 1 to reach the vector. Row 0 and rows past
    // the end are not valid: reads there give empty or zero values and writes are dropped. The
    // column is not checked and must be below COLUMN_COUNT.
    bool Valid(int row) const { return row >= 1 && row <= int(rows.size()); }
    Cell& At(int row, int column) { return rows[std::size_t(row - 1)][std::size_t(column)]; }
};

// Keeps a cut file of its own. Load assigns to it, and GetCutFile hands out that member, so edits
// made through the sheet land in `cutFile` and a test can look at them there. `loads` tells a
// reload from a sheet that was merely shown again.
class CFakeSheet : public ICutFileSheet {
public:
    bool HasWindow() const override { return shown; }
    void Load(const CCutFile& file) override {
        cutFile = file;
        ++loads;
    }
    // Once shown, the sheet stays so: Show(false) does not reset the flag, because HasWindow
    // answers from it and hiding a window does not destroy it.
    void Show(bool show) override { shown = shown || show; }
    CCutFile& GetCutFile() override { return cutFile; }
    void SetActivePage(int page) override { activePage = page; }
    int GetActivePage() const override { return activePage; }
    void UpdateModified() override {}
    void CorrectSetting(CutFileSetting setting) override { correcting = setting; }
    std::vector<float> GetAddCutPositions() const override {
        return cutFile.GetAddCuts().positions;
    }
    void AddCutAtPosition(float x, float y) override {
        // Only the coordinate across the cut direction is kept. For the point (3, 7), direction
        // 'x' stores 7 and any other direction stores 3.
        cutFile.GetAddCuts().positions.push_back(cutFile.GetCutDirection() == 'x' ? y : x);
    }
    void CheckAddCutWithMouse() override { addCutChecked = true; }
    bool IsAddCutWithMouseChecked() const override { return addCutChecked; }
    bool IsSetAreaWithMouseChecked() const override { return false; }

    CCutFile cutFile;
    bool shown = false;
    int activePage = 0;
    // Empty until CorrectSetting is called, so a test can tell "not asked" from any setting.
    std::optional<CutFileSetting> correcting;
    int loads = 0;
    bool addCutChecked = false;
};

// The "Layer property" sheet's OK with `layer` typed as its layer number and every other
// field as the sheet shows it: the polygon page, then the layer page, then one undo step.
inline void ApplyScriptedSheet(CKORVEXDoc& document, const LayerSheetRequest& request, int layer) {
    CLayerPageValues layerPage;
    layerPage.openingKind = request.kind == LayerSheetRequest::DrawnPolygon ? 0 : request.kind;
    layerPage.polygonIndex = request.polygonIndex;
    layerPage.polygon = request.polygon;
    // Runs before either page is applied, so it sees the document as it was when the sheet opened,
    // without the new polygon.
    FollowLayerNumber(document, layer, layerPage);
    // An existing layer's page reads its polygon from the document by layer and index. A drawn
    // polygon is not in the document yet and comes from the request; any other kind starts from an
    // empty polygon.
    CPolygonProperties polygonPage =
        request.kind == LayerSheetRequest::ExistingLayer
            ? CPolygonProperties(&document, request.layer, request.polygonIndex)
            : CPolygonProperties(request.kind == LayerSheetRequest::DrawnPolygon ? request.polygon
                                                                                 : CPolyline(),
                                 request.layer);
    polygonPage.LoadFromPolygon();
    // Set after loading, so that the typed number is the one ApplyToDocument works with.
    polygonPage.layerNumber = std::to_string(layer);
    // If the polygon page refuses its values, the layer page is not applied and no undo step is
    // recorded. Otherwise RecordChange follows both pages, so one Undo takes back both.
    if (!polygonPage.ApplyToDocument(document))
        return;
    ApplyLayerPage(document, layerPage);
    document.RecordChange();
}

// Scripted answers, Cancel once a queue runs out; every request is recorded.
class CScriptedDialogs : public IViewDialogs {
public:
    std::optional<PolygonRef> LayerSelect(const std::vector<PolygonRef>& candidates) override {
        layerSelectRequests.push_back(candidates);
        return Next(layerSelectAnswers);
    }
    std::optional<RepeatShapeAnswer> RepeatShape(int layer) override {
        repeatRequests.push_back(layer);
        return Next(repeatAnswers);
    }
    std::optional<MoveShapesAnswer> MoveShapes() override { return Next(moveAnswers); }
    std::optional<PasteToValues> PastePolygonsTo(const PasteToValues& initial) override {
        pasteToRequests.push_back(initial);
        return Next(pasteToAnswers);
    }
    // An answer is the layer number typed into the sheet; OK applies it.
    bool LayerProperties(CKORVEXDoc& document, const LayerSheetRequest& request) override {
        // Recorded before the answer is taken, so a cancelled sheet is listed too.
        sheetRequests.push_back(request);
        const auto layer = Next(sheetAnswers);
        if (!layer)
            return false;
        ApplyScriptedSheet(document, request, *layer);
        return true;
    }
    std::optional<CGrid> GridProperties(const CGrid&) override { return Next(gridAnswers); }
    void ExtractGdsLayer(const std::set<int>& layers) override { exported.push_back(layers); }
    void DisplayCutMasks(const CCutSegment& segment) override { maskSegments.push_back(segment); }
    void SelectOneCutPlane() override { ++cutPlaneSelections; }
    std::optional<COLORREF> ChooseColour(COLORREF initial) override {
        colourRequests.push_back(initial);
        return Next(colourAnswers);
    }
    // With `generator` set, the generator's OK on the fields as they open (the dialog is
    // left with Cancel when OK keeps it open); else Cancel.
    bool GenerateCut(int block, int mode, double x, double y) override {
        generateCuts.push_back({block, mode});
        if (generator.document == nullptr)
            return false;
        // The start point and the views are set before Init, and OnOK then acts on the fields that
        // Init left. Only a result of Close counts as OK.
        CGenerateCutModel model(generator.document, block, mode);
        model.SetStartPoint(x, y);
        model.SetViews(generator.view, generator.layerList);
        model.Init();
        return model.OnOK() == CGenerateCutModel::OkResult::Close;
    }
    std::optional<Cut2DRequest> Cut2D() override {
        ++cut2DRequests;
        return Next(cut2DAnswers);
    }
    // The same sheet is returned on each call, so its page, cut file and flags carry over from one
    // command to the next.
    ICutFileSheet& CutFileSheet() override { return sheet; }
    IImportDialog& ImportDialog() override { return import; }

    std::deque<std::optional<PolygonRef>> layerSelectAnswers;
    std::deque<std::optional<RepeatShapeAnswer>> repeatAnswers;
    std::deque<std::optional<MoveShapesAnswer>> moveAnswers;
    std::deque<std::optional<PasteToValues>> pasteToAnswers;
    std::deque<std::optional<int>> sheetAnswers;
    std::deque<std::optional<CGrid>> gridAnswers;
    std::deque<std::optional<COLORREF>> colourAnswers;
    std::deque<std::optional<Cut2DRequest>> cut2DAnswers;

    std::vector<std::vector<PolygonRef>> layerSelectRequests;
    std::vector<int> repeatRequests;
    std::vector<PasteToValues> pasteToRequests;
    std::vector<LayerSheetRequest> sheetRequests;
    std::vector<std::set<int>> exported;
    std::vector<CCutSegment> maskSegments;
    int cutPlaneSelections = 0;
    std::vector<COLORREF> colourRequests;
    std::vector<std::pair<int, int>> generateCuts;
    struct {
        CKORVEXDoc* document = nullptr;
        CLayoutEditor* view = nullptr;
        CLayerList* layerList = nullptr;
    } generator;
    int cut2DRequests = 0;
    CFakeSheet sheet;
    CInitialImportAnswers import;

private:
    // A queued nullopt is a Cancel at that place in the script. With 4 and nullopt queued, the
    // first call gets 4, the second Cancel, and later calls Cancel because the queue is empty. The
    // front is copied before pop_front, which would leave a reference to it dangling.
    template <typename T> static std::optional<T> Next(std::deque<std::optional<T>>& answers) {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The layout view without a window: records redraws, menus and queued commands.
class CTestEditor : public CLayoutEditor {
public:
    using CLayoutEditor::CLayoutEditor;

    void Invalidate() override { ++redraws; }
    unsigned TrackContextMenu(const std::set<unsigned>& disabled, int, int) override {
        menuDisabled.push_back(disabled);
        return menuAnswer;
    }
    // Only queues the command, so a test can check what was posted before RunPosted carries it
    // out.
    void PostCommand(unsigned id) override { posted.push_back(id); }
    // Only records the request and leaves `pane` alone; a test that wants the pane to show a layer
    // calls its LoadLayer. Deletions, in contrast, are passed on to `pane`.
    void LoadStepPane(int layer, int index) override { stepPane.push_back({layer, index}); }
    void StepPanePolygonsDeleted(int layer, const std::set<int>& indices) override {
        if (pane)
            pane->OnPolygonsDeleted(layer, indices);
    }
    // Runs the commands the menu queued.
    void RunPosted() {
        // The queue is emptied before the first command runs. A command that posts another adds to
        // `posted`, not to the vector being walked, and the new one waits for the next RunPosted.
        const std::vector<unsigned> queued = std::move(posted);
        posted.clear();
        for (unsigned id : queued)
            RunCommand(id);
    }

    int redraws = 0;
    unsigned menuAnswer = 0;
    std::vector<std::set<unsigned>> menuDisabled;
    std::vector<unsigned> posted;
    std::vector<PolygonRef> stepPane;
    // The process-step pane that follows the document, when a test has one.
    CStepPane* pane = nullptr;
};

// The layer list on the fake grid; menu 162 answers with `menuAnswer`.
class CTestLayerList : public CLayerList {
public:
    // The base class is constructed before the member fakeGrid, so the constructor of CLayerList
    // may keep the reference but must not call the grid.
    explicit CTestLayerList(int appMode = 0) : CLayerList(fakeGrid, appMode) {}
    unsigned TrackLayerMenu(const std::set<unsigned>& disabled) override {
        menuDisabled.push_back(disabled);
        return menuAnswer;
    }

    CFakeGrid fakeGrid;
    unsigned menuAnswer = 0;
    std::vector<std::set<unsigned>> menuDisabled;
};

// The main window's document side on the two window-free halves.
class CTestViews : public IDocumentViews {
public:
    // Connects the list, the editor and the dialogs to each other first and registers with the
    // document last, so that a call from the document finds all of them in place. The document
    // gets a pointer to this object, which must therefore stay alive while the document uses its
    // views.
    CTestViews(CKORVEXDoc& document, CTestLayerList& list, CTestEditor& editor)
        : list(list), editor(editor), document(document) {
        list.SetDocument(&document);
        list.SetLayoutView(&editor);
        list.SetDialogs(&dialogs);
        editor.SetDialogs(&dialogs);
        editor.SetLayerList(&list);
        // Mouse positions in tests are pixels of this 600 by 300 client, so a change of size moves
        // what a fixed pixel hits.
        editor.SetClientSize(600, 300);
        editor.SetDocument(&document);
        document.SetViews(this);
    }
    void StoreLayersInDocument() override { list.StoreLayersInDocument(); }
    void RefreshLayerGrid() override { list.RefreshLayerGrid(); }
    std::set<int> GetAllMaskLayers() override {
        std::set<int> numbers;
        list.GetAllMaskLayers(numbers);
        return numbers;
    }
    void ResetLayoutView() override {
        editor.ResetView();
        editor.SetStretch(1, 1);
        // Fits last, so that the fit works with the reset view and a stretch of 1.
        editor.ZoomToFit();
    }
    void InvalidateLayoutView(bool) override { editor.Invalidate(); }
    void SetDrawingExtents(double xmin, double xmax, double ymin, double ymax, double xStretch,
                           double yStretch) override {
        ++fits;
        editor.SetStretch(xStretch, yStretch);
        editor.SetDrawingExtents(xmin, xmax, ymin, ymax);
        // The projection is brought up to date only after both the stretch and the extents are in
        // place; earlier it would be computed from old values.
        editor.UpdateProjection();
    }
    void ClearProcessPanel() override {}
    void ClearLayoutSelection() override { editor.ClearSelection(); }
    // Without a pane set on the editor there is nothing to reload.
    void ReloadProcessPanel() override {
        if (editor.pane)
            editor.pane->FollowDocument();
    }
    void SetConverterMode(bool viewsOnly) override { editor.SetConverterMode(viewsOnly); }
    void SaveAndCut(int mode) override { list.SaveAndCut(mode); }
    std::set<int> GetSelectedMaskLayers() override { return list.GetSelectedMaskLayers(); }
    void ShowCutFileSetting(CutFileSetting setting) override {
        // Works on the scripted dialogs' sheet, where a test can read the page and the setting
        // asked for.
        ShowCutFileSettingPage(document, dialogs.sheet, setting);
    }

    // The list, editor and document belong to the caller and must outlive this object.
    CTestLayerList& list;
    CTestEditor& editor;
    CKORVEXDoc& document;
    CScriptedDialogs dialogs;
    int fits = 0;
};

// A rectangle polygon with its corners in counter-clockwise order.
inline CPolyline Rectangle(double x0, double y0, double x1, double y1) {
    CPolyline polygon;
    // Counter-clockwise holds for x0 < x1 and y0 < y1 with y pointing up: Rectangle(0, 0, 40, 40)
    // gives (0, 0), (40, 0), (40, 40), (0, 40). The first corner is not repeated at the end;
    // `closed` marks the last edge.
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        polygon.emplace_back(x, y);
    polygon.closed = 1;
    return polygon;
}

// Adds a layout layer with polygons and, unless told otherwise, its cut-file entry.
inline CLayoutLayer& AddLayer(CKORVEXDoc& document, int number,
                              const std::vector<CPolyline>& polygons, bool withEntry = true) {
    CLayoutLayer layer;
    layer.SetLayerNumber(number);
    layer.SetColor(RGB(0, 0, 255));
    for (const CPolyline& polygon : polygons)
        layer.AddPolygon(polygon);
    // A layer already stored under this number is replaced, polygons included. The reference is to
    // the layer in the document, not to the local one, so a caller can go on changing it. No undo
    // step is recorded here; tests of the history call StartFreshHistory once their layers are in.
    CLayoutLayer& added = document.editedLayout.layers[number] = layer;
    if (withEntry) {
        CMaskLayer entry;
        entry.layerNumber = number;
        entry.used = true;
        document.cutFile.AddOrUpdateLayer(entry, false);
    }
    return added;
}
