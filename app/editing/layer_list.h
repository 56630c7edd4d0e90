// The layer list without its window: the grid of mask layers in cut-file order (the order
// in which the layers are processed), its clicks, edits, menu 162, keys and row moves, the
// actions of its buttons, the store of the grid into the document before every save, and
// the save and cut behind "Cut into planes" and "3D save and cut".
#pragma once

#include "app/editing/layer_grid.h"

#include <set>
#include <string>
#include <vector>

class CKORVEXDoc;
class CLayoutEditor;
class IViewDialogs;

// The buttons of the layer list (dialog 103).
namespace layerbutton {
constexpr int IMPORT_GDS = 1167;
constexpr int SIMULATION_AREA = 1168;
constexpr int DEFAULT_AREA = 1171;
constexpr int BASIC_MESH = 1124;
constexpr int SEGMENTED_MESH = 1125;
constexpr int ADD_CUT_PLANES = 1127;
constexpr int Z_PLANES = 32910;
constexpr int MASK_LOCATION_2D = 1169;
constexpr int GRID_PROPERTIES = 1052;
constexpr int ALL_LAYERS_ON = 1004;
constexpr int ALL_LAYERS_OFF = 1005;
constexpr int CUT_LINES_ON_OFF = 1051;
constexpr int PREVIEW = 1252;
constexpr int SAVE_AND_CUT_2D = 1007;
constexpr int SAVE_AND_CUT_3D = 1006;
} // namespace layerbutton

enum class GridKey { Escape, Up, Down, Left, Right, Delete, Other };

class CLayerList {
public:
    CLayerList(ILayerGrid& grid, int appMode) : grid(grid), appMode(appMode) {}
    virtual ~CLayerList() = default;
    CLayerList(const CLayerList&) = delete;
    CLayerList& operator=(const CLayerList&) = delete;

    void SetDocument(CKORVEXDoc* newDocument) { document = newDocument; }
    void SetLayoutView(CLayoutEditor* view) { layoutView = view; }
    void SetDialogs(IViewDialogs* newDialogs) { dialogs = newDialogs; }

    // --- the grid ---
    // One row per cut-file entry that has a layer in the edited layout, in entry order.
    void RefreshLayerGrid();
    // The layers whose "No." box is ticked; false (set untouched) without a grid window.
    bool GetAllMaskLayers(std::set<int>& numbers) const;
    // The layers whose "Bend" box is ticked; false (set untouched) without a grid window.
    bool GetBendLayers(std::set<int>& numbers) const;
    // The layers of the rows of the selected range.
    std::set<int> GetSelectedMaskLayers() const;
    // The layer number of a row; 0 for the header row or a row the grid lacks.
    int GetRowLayerNumber(int row) const;
    // A click on a cell, after the grid has handled it (selected the cell, toggled an
    // editable box it hit; the read-only "No." box is never toggled by the grid).
    void OnGridClick(int row, int column);
    void OnGridDoubleClick(int row, int column);
    // The end of an edit of a "Label" or "Polarity" cell.
    void ApplyCellEdit(int row, int column);

    // --- buttons, menu 162, keys, row moves ---
    void OnButton(int id);
    void OnGridRightClick(int row, int column);
    // The items of menu 162 disabled for the current selection.
    std::set<unsigned> LayerMenuDisabledItems() const;
    // A command of menu 162; false for one the list does not handle.
    bool RunCommand(unsigned id);
    // A key pressed on the grid; true when the list consumed it.
    bool OnGridKeyDown(GridKey key, bool shift);
    // A left drag of a row ended `rows` rows further down (up when negative).
    void OnGridRowDragged(int rows);

    // --- saving ---
    // The generating save and cut (mode 0): save a modified project, check the cut file,
    // run the converter, fit and redraw. Other modes do nothing.
    void SaveAndCut(int mode);
    // "Cut into planes": the save and cut of a command that is no save by its name, so that
    // the save of unsaved changes is asked first (CKORVEXDoc::MaySaveFor).
    void CutIntoPlanes();
    // "2D save and cut" (button 1007): asks for one cut line and prepares the 2D deck of
    // the z-segment it falls into; silent for mixed-coordinate cutting.
    void OnSaveAndCut2D();
    // Writes what the grid shows into the document and marks it modified; the caller
    // records the undo step (a save records it in the current step).
    void StoreLayersInDocument();

protected:
    ILayerGrid& Grid() const { return grid; }

    // What the window does for the list; nothing without one.
    virtual void SetWaitCursor(bool) {}
    // Shows menu 162 at the cursor; the chosen command, or 0.
    virtual unsigned TrackLayerMenu(const std::set<unsigned>& /*disabled*/) { return 0; }
    virtual void StartPreview() {}
    virtual void FireFrameCommand(unsigned) {}

    CKORVEXDoc* document = nullptr;
    CLayoutEditor* layoutView = nullptr;
    IViewDialogs* dialogs = nullptr;

private:
    // The save and cut; `command` names a command that is no save, whose save of unsaved
    // changes is asked first (none: "3D save and cut", which saves by its name).
    void SaveAndCutAsking(int mode, const std::string& command);
    enum class Move { Up, Down, Top, Bottom, Drag };

    void ApplyCellEdit(int row, int column, bool snapshot);
    void UntickEmptyLayers();
    void InvalidateLayoutView();
    void OnInsertEmptyLayer();
    void OnDeleteLayers();
    void OnLayerProperty();
    void OnExportLayer();
    void MoveRows(Move move, int rows = 0);
    void SetAllLayersTicked(bool ticked);
    void OnSimulationArea();
    void OnAddCutPlanes();
    void OnDefaultArea();
    void OnBasicMesh();
    void OnGridProperties();
    void OnCutLinesOnOff();

    ILayerGrid& grid;
    int appMode = 0;
    // Clear while the rows are rebuilt: cell edits are ignored then.
    bool gridReady = false;
};
