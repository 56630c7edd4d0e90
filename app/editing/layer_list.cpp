/*
 * Runs the layer list against the document: RefreshLayerGrid fills the rows from the cut file's
 * entries and the layers of the edited layout, and clicks, cell edits, buttons, menu commands and
 * keys act on both. A row is tied to its layer by the number kept as item data of its NUMBER cell,
 * so handlers go from row to number and look up the layout layer and the entry by it. Row moves
 * all go through MoveRows, which reorders the entries and then rebuilds the rows. The document,
 * view and dialogs pointers may be null, so handlers test the ones they need first.
 */
#include "app/editing/layer_list.h"

#include "app/document/korvex_doc.h"
#include "app/editing/command_table.h"
#include "app/editing/grid_dialog_rules.h"
#include "app/editing/layout_editor.h"
#include "app/editing/view_dialogs.h"
#include "platform/message_box.h"

#include <algorithm>

using namespace command;

// --- the grid ---

void CLayerList::RefreshLayerGrid() {
    if (!document || !grid.HasWindow())
        return;
    std::vector<int> numbers;
    document->cutFile.GetLayerNumbers(numbers);
    gridReady = false;
    const auto& layers = document->editedLayout.layers;
    // Entries without a layer in the edited layout get no row, which also keeps layers.at below
    // from throwing. With entries 5, 7 and 9 and no layout layer 7, the grid gets three rows: the
    // header, 5 and 9.
    std::erase_if(numbers, [&](int number) { return layers.count(number) == 0; });
    grid.SetRowCount(int(numbers.size()) + 1);
    for (int row = 1; row <= int(numbers.size()); ++row)
        grid.SetRowCellKinds(row);
    gridReady = true;
    int row = 1;
    for (int number : numbers) {
        const CLayoutLayer& layer = layers.at(number);
        // The number was read from this same cut file above, so the lookup finds an entry and its
        // result is used without a test.
        const CMaskLayer entry = *document->cutFile.FindLayer(number);
        grid.SetItemText(row, ILayerGrid::NUMBER, std::to_string(number));
        grid.SetItemData(row, ILayerGrid::NUMBER, number);
        grid.SetItemText(row, ILayerGrid::LABEL, layer.name);
        grid.SetItemBackground(row, ILayerGrid::COLOUR, layer.GetColor());
        grid.SetItemText(row, ILayerGrid::PURPOSE, entry.GetStepType());
        grid.SetItemText(row, ILayerGrid::POLARITY, std::string(1, entry.polarity));
        grid.SetCheck(row, ILayerGrid::BEND, entry.HasInsert());
        grid.SetCheck(row, ILayerGrid::NUMBER, layer.visible);
        grid.SetCheck(row, ILayerGrid::FILL, layer.fillMode != 0);
        ++row;
    }
}

bool CLayerList::GetAllMaskLayers(std::set<int>& numbers) const {
    if (!grid.HasWindow())
        return false;
    numbers.clear();
    for (int row = 1; row < grid.GetRowCount(); ++row)
        if (grid.GetCheck(row, ILayerGrid::NUMBER))
            numbers.insert(GetRowLayerNumber(row));
    return true;
}

bool CLayerList::GetBendLayers(std::set<int>& numbers) const {
    if (!grid.HasWindow())
        return false;
    numbers.clear();
    for (int row = 1; row < grid.GetRowCount(); ++row)
        if (grid.GetCheck(row, ILayerGrid::BEND))
            numbers.insert(GetRowLayerNumber(row));
    return true;
}

std::set<int> CLayerList::GetSelectedMaskLayers() const {
    std::set<int> numbers;
    int top = 0, bottom = 0;
    if (!grid.HasWindow() || !grid.GetSelectedRange(top, bottom))
        return numbers;
    // Starting at row 1 keeps the header out. A selection of the header alone gives top 0 and
    // bottom 0, so the loop does not run and the set stays empty.
    for (int row = std::max(top, 1); row <= bottom; ++row)
        numbers.insert(GetRowLayerNumber(row));
    return numbers;
}

// ApplyCellEdit relies on the 0 returned here to leave the header alone, so 0 must not become the
// number of a real layer.
int CLayerList::GetRowLayerNumber(int row) const {
    if (row < 1 || row >= grid.GetRowCount())
        return 0;
    return grid.GetItemData(row, ILayerGrid::NUMBER);
}

void CLayerList::InvalidateLayoutView() {
    if (layoutView)
        layoutView->Invalidate();
}

void CLayerList::OnGridClick(int row, int column) {
    if (row < 0 || column < 0)
        return;
    // The whole row joins what the grid selected for the click (alone, or with Ctrl and
    // Shift beside other rows).
    grid.SelectRow(row);
    if (!document)
        return;
    // The value means different things per column. The grid has already toggled an editable FILL
    // or BEND box it hit, so there it is the new state; it never toggles the read-only NUMBER box,
    // so there it is still the old state and the handler flips it itself.
    const bool checked = grid.GetCheck(row, column);
    const int number = GetRowLayerNumber(row);
    auto& layers = document->editedLayout.layers;
    const auto layer = layers.find(number);
    switch (column) {
    case ILayerGrid::NUMBER:
        // A click anywhere in the cell, on the box too, shows or hides the layer.
        if (layer != layers.end()) {
            layer->second.SetVisible(!checked);
            document->RecordChange();
            // What is hidden is not acted on.
            if (layoutView)
                layoutView->ForgetHiddenPolygons();
            InvalidateLayoutView();
        }
        grid.SetCheck(row, column, !checked);
        break;
    case ILayerGrid::FILL:
        // A click beside the box leaves it as it was: nothing to record.
        if (layer != layers.end() && (layer->second.fillMode != 0) != checked) {
            layer->second.fillMode = checked ? 1 : 0;
            document->SetModifiedFlag();
            document->SaveUndoSnapshot();
            InvalidateLayoutView();
        }
        break;
    case ILayerGrid::BEND: {
        const auto entry = document->cutFile.FindLayer(number);
        if (entry != document->cutFile.GetLayers().end()) {
            entry->SetInsert(checked);
            document->SetModifiedFlag();
            document->SaveUndoSnapshot();
        }
        break;
    }
    default:
        break;
    }
}

void CLayerList::OnGridDoubleClick(int row, int column) {
    if (!document)
        return;
    // OnLayerProperty works on the selection and not on the row passed in, so it depends on the
    // row having been selected by the click before.
    if (column == ILayerGrid::PURPOSE) {
        OnLayerProperty();
        return;
    }
    if (column != ILayerGrid::COLOUR || !dialogs || row < 1)
        return;
    grid.ClearSelection();
    // The cell's present background is passed to the dialog as its starting colour. When no colour
    // comes back, neither the cell nor the layer is changed.
    const auto colour = dialogs->ChooseColour(grid.GetItemBackground(row, column));
    if (!colour)
        return;
    grid.SetItemBackground(row, column, *colour);
    const auto layer = document->editedLayout.layers.find(GetRowLayerNumber(row));
    if (layer == document->editedLayout.layers.end())
        return;
    layer->second.SetColor(*colour);
    document->SetModifiedFlag();
    document->SaveUndoSnapshot();
    InvalidateLayoutView();
}

void CLayerList::ApplyCellEdit(int row, int column) {
    ApplyCellEdit(row, column, true);
}

// Writes one LABEL or POLARITY cell into the document. Other columns, the header row, and edits
// that arrive while the rows are being rebuilt return before anything is marked as modified. With
// snapshot false the undo step is left to the caller.
void CLayerList::ApplyCellEdit(int row, int column, bool snapshot) {
    const int number = GetRowLayerNumber(row);
    if (number <= 0 || !gridReady || !document)
        return;
    const auto layer = document->editedLayout.layers.find(number);
    if (layer == document->editedLayout.layers.end())
        return;
    const std::string text = grid.GetItemText(row, column);
    const auto entry = document->cutFile.FindLayer(number);
    const bool hasEntry = entry != document->cutFile.GetLayers().end();
    bool changed = false;
    if (column == ILayerGrid::LABEL) {
        changed = layer->second.name != text;
        layer->second.name = text;
    } else if (column == ILayerGrid::POLARITY && !text.empty()) {
        // The polarity is kept twice, in the layout layer and in the cut-file entry. A difference
        // in either counts as a change, and both are written so that they agree afterwards. Only
        // the first character of the text is used, and an empty text is ignored by the condition
        // above.
        changed = layer->second.polarity != text[0] || (hasEntry && entry->polarity != text[0]);
        layer->second.polarity = text[0];
        if (hasEntry)
            entry->polarity = text[0];
    } else {
        return;
    }
    document->SetModifiedFlag();
    InvalidateLayoutView();
    // An edit that ends with the text the layer had is no change to take back.
    if (snapshot && changed)
        document->SaveUndoSnapshot();
}

// --- buttons ---

void CLayerList::OnButton(int id) {
    switch (id) {
    case layerbutton::IMPORT_GDS:
        FireFrameCommand(IMPORT_GDSII);
        break;
    case layerbutton::SIMULATION_AREA:
        OnSimulationArea();
        break;
    case layerbutton::SEGMENTED_MESH:
        FireFrameCommand(SEGMENTED_MESH);
        break;
    case layerbutton::Z_PLANES:
        FireFrameCommand(CUSTOMIZE_Z_PLANES);
        break;
    case layerbutton::DEFAULT_AREA:
        OnDefaultArea();
        break;
    case layerbutton::BASIC_MESH:
        OnBasicMesh();
        break;
    case layerbutton::ADD_CUT_PLANES:
        OnAddCutPlanes();
        break;
    case layerbutton::MASK_LOCATION_2D:
        if (dialogs)
            dialogs->SelectOneCutPlane();
        break;
    case layerbutton::GRID_PROPERTIES:
        OnGridProperties();
        break;
    case layerbutton::ALL_LAYERS_ON:
    case layerbutton::ALL_LAYERS_OFF:
        SetAllLayersTicked(id == layerbutton::ALL_LAYERS_ON);
        break;
    case layerbutton::CUT_LINES_ON_OFF:
        OnCutLinesOnOff();
        break;
    case layerbutton::PREVIEW:
        StartPreview();
        break;
    case layerbutton::SAVE_AND_CUT_3D:
        SaveAndCut(0);
        break;
    case layerbutton::SAVE_AND_CUT_2D:
        OnSaveAndCut2D();
        break;
    default:
        break;
    }
}

void CLayerList::OnSimulationArea() {
    if (!document || !dialogs)
        return;
    if (layoutView)
        layoutView->SetTool(editmode::SIMULATION_AREA);
    ICutFileSheet& sheet = dialogs->CutFileSheet();
    // The drawing tool is already switched at this point and stays so even if the sheet is not
    // shown; only the change of page depends on the result.
    if (!ShowCutFilePropertiesFor(*document, sheet, document->cutFile, true))
        return;
    sheet.SetActivePage(ICutFileSheet::PAGE_SIMULATION_AREA);
    sheet.UpdateModified();
}

void CLayerList::OnAddCutPlanes() {
    if (!document || !layoutView || !dialogs)
        return;
    layoutView->SetTool(editmode::ADD_CUT);
    layoutView->Invalidate();
    ICutFileSheet& sheet = dialogs->CutFileSheet();
    if (ShowCutFileProperties(*document, sheet, true))
        sheet.SetActivePage(ICutFileSheet::PAGE_ADD_CUT);
}

void CLayerList::OnDefaultArea() {
    if (!document)
        return;
    double xMin, xMax, yMin, yMax;
    // The simulation area becomes the extents of the edited layout, narrowed from double to float
    // for the cut file. The change is recorded before the view is fitted.
    document->editedLayout.GetExtents(xMin, xMax, yMin, yMax, true);
    document->cutFile.SetXRange(float(xMin), float(xMax));
    document->cutFile.SetYRange(float(yMin), float(yMax));
    document->RecordChange();
    document->FitViewToLayout();
}

void CLayerList::OnBasicMesh() {
    if (!document || !dialogs)
        return;
    ICutFileSheet& sheet = dialogs->CutFileSheet();
    // Only a sheet without a window is loaded from the cut file. One that is already open just
    // changes its page, so this button does not reload values over what is being edited in it.
    if (!sheet.HasWindow()) {
        sheet.Load(document->cutFile);
        sheet.Show(true);
    }
    sheet.SetActivePage(ICutFileSheet::PAGE_SUBSTRATE);
    sheet.UpdateModified();
}

void CLayerList::OnGridProperties() {
    if (!document || !dialogs)
        return;
    const auto edited = dialogs->GridProperties(document->ruler.grid);
    if (!edited)
        return;
    StoreGridInDocument(*document, *edited);
    InvalidateLayoutView();
}

void CLayerList::SetAllLayersTicked(bool ticked) {
    // The boxes are set first because StoreLayersInDocument takes its values from the grid; the
    // other way round it would store the old ticks. It leaves the undo step to its caller, hence
    // the RecordChange after it. Without a document only the boxes change.
    for (int row = 1; row < grid.GetRowCount(); ++row)
        grid.SetCheck(row, ILayerGrid::NUMBER, ticked);
    if (!document)
        return;
    StoreLayersInDocument();
    document->RecordChange();
    InvalidateLayoutView();
}

void CLayerList::OnCutLinesOnOff() {
    if (!document)
        return;
    document->cutPlanes.visible = !document->cutPlanes.visible;
    // The cut file holds its own copy of the flag. It is assigned from the first one instead of
    // being toggled, so the two cannot drift apart.
    document->cutFile.GetAddCuts().visible = document->cutPlanes.visible;
    InvalidateLayoutView();
}

// --- menu 162 and keys ---

void CLayerList::OnGridRightClick(int row, int column) {
    int top = 0, bottom = 0;
    // A right click inside the selected range keeps the selection, so the menu can act on several
    // rows; outside it the clicked row replaces the selection. With rows 2 to 4 selected, a click
    // on row 3 keeps all three, and one on row 6 leaves only row 6. The range is read only if
    // GetSelectedRange succeeded.
    const bool inRange = grid.GetSelectedRange(top, bottom) && row >= top && row <= bottom;
    if (!inRange && row >= 0 && column >= 0) {
        grid.ClearSelection();
        grid.SelectRow(row);
    }
    if (!document)
        return;
    if (const unsigned chosen = TrackLayerMenu(LayerMenuDisabledItems()))
        RunCommand(chosen);
}

std::set<unsigned> CLayerList::LayerMenuDisabledItems() const {
    std::set<unsigned> disabled(RemovedLayerMenuItems().begin(), RemovedLayerMenuItems().end());
    if (GetSelectedMaskLayers().empty())
        disabled.insert(DELETE_LAYERS);
    return disabled;
}

bool CLayerList::RunCommand(unsigned id) {
    switch (id) {
    case DELETE_LAYERS:
        OnDeleteLayers();
        break;
    case INSERT_EMPTY_LAYER:
        OnInsertEmptyLayer();
        break;
    case EXPORT_LAYER:
        OnExportLayer();
        break;
    case MOVE_HIGHLIGHT_UP:
        MoveRows(Move::Up);
        break;
    case MOVE_HIGHLIGHT_DOWN:
        MoveRows(Move::Down);
        break;
    case MOVE_HIGHLIGHT_TOP:
        MoveRows(Move::Top);
        break;
    case MOVE_HIGHLIGHT_BOTTOM:
        MoveRows(Move::Bottom);
        break;
    case LAYER_PROPERTY:
        OnLayerProperty();
        break;
    default:
        return false;
    }
    return true;
}

bool CLayerList::OnGridKeyDown(GridKey key, bool shift) {
    switch (key) {
    case GridKey::Escape:
        grid.ClearSelection();
        return true;
    case GridKey::Delete:
        OnDeleteLayers();
        return true;
    case GridKey::Up:
    case GridKey::Down:
    case GridKey::Left:
    case GridKey::Right:
        // Plain arrow keys are reported as not consumed and so left to the grid. With Shift, Up
        // and Down move the selected rows by one place, while Left and Right send them to the top
        // and the bottom.
        if (!shift)
            return false;
        MoveRows(key == GridKey::Up     ? Move::Up
                 : key == GridKey::Down ? Move::Down
                 : key == GridKey::Left ? Move::Top
                                        : Move::Bottom);
        return true;
    case GridKey::Other:
        break;
    }
    return false;
}

void CLayerList::OnGridRowDragged(int rows) {
    MoveRows(Move::Drag, rows);
}

void CLayerList::OnInsertEmptyLayer() {
    int top = 0, bottom = 0;
    if (!document || !dialogs || !grid.GetSelectedRange(top, bottom))
        return;
    LayerSheetRequest request;
    request.kind = LayerSheetRequest::NewLayer;
    // Proposes the number after that of the topmost selected row: 13 when that row holds layer 12.
    // If the selection starts at the header, its number is 0 and the proposal is 1.
    request.layer = GetRowLayerNumber(top) + 1;
    if (dialogs->LayerProperties(*document, request)) {
        document->SetModifiedFlag();
        document->RefreshLayerList();
    }
}

void CLayerList::OnDeleteLayers() {
    if (!document)
        return;
    const std::set<int> selected = GetSelectedMaskLayers();
    if (selected.empty()) {
        platform::ShowMessage("Please select one layer at least!");
        return;
    }
    if (platform::ShowMessage("The selected layer will be deleted!",
                              platform::MessageKind::OkCancel) != platform::IDOK)
        return;
    document->DeleteLayers(selected);
    document->RefreshLayerList();
    // The view's selection may still refer to polygons of the deleted layers, so it is dropped
    // before the redraw.
    if (layoutView)
        layoutView->ClearSelection();
    InvalidateLayoutView();
}

void CLayerList::OnLayerProperty() {
    if (!document || !layoutView || !dialogs)
        return;
    const std::set<int> selected = GetSelectedMaskLayers();
    if (selected.size() != 1) {
        platform::ShowMessage("Please select one layer!");
        return;
    }
    const int number = *selected.begin();
    auto& layers = document->editedLayout.layers;
    const auto layer = layers.find(number);
    if (layer == layers.end())
        return;
    LayerSheetRequest request;
    request.layer = number;
    request.page = 1;
    if (layer->second.polygons.empty()) {
        request.kind = LayerSheetRequest::NewPolygon;
    } else {
        // A layer with polygons opens the sheet on its first polygon; an empty one asks for a new
        // polygon instead.
        request.kind = LayerSheetRequest::ExistingLayer;
        request.polygon = layer->second.polygons.front();
    }
    layer->second.highlighted = true; // drawn as being edited while the sheet is open
    InvalidateLayoutView();
    if (dialogs->LayerProperties(*document, request))
        document->SetModifiedFlag();
    // The layer is looked up again because the sheet works on the document and may have removed
    // it; the iterator from before the dialog must not be used here.
    const auto edited = layers.find(number);
    if (edited != layers.end())
        edited->second.highlighted = false;
    InvalidateLayoutView();
}

void CLayerList::OnExportLayer() {
    const std::set<int> selected = GetSelectedMaskLayers();
    if (selected.size() != 1) {
        platform::ShowMessage("Please select only one layer!");
        return;
    }
    if (dialogs)
        dialogs->ExtractGdsLayer(selected);
}

// Works on two parallel lists, the layer numbers in row order and the index of each one's entry,
// then writes the reordered entries back to those indexes. With entries 5, 7, 9 and 12, where 7
// has no row, moving 12 up turns the order 5, 9, 12 into 5, 12, 9. Written to places 0, 2 and 3,
// this gives 5, 7, 12, 9. All early returns come before the first write to the entries.
void CLayerList::MoveRows(Move move, int rows) {
    int top = 0, bottom = 0;
    if (!document || !grid.GetSelectedRange(top, bottom))
        return;
    top = std::max(top, 1);
    CCutFile& cutFile = document->cutFile;
    auto& entries = cutFile.GetLayers();
    // The rows stand for the entries of their layer numbers; entries without a row keep
    // their places, and the shown ones are reordered among the places they hold.
    const int count = grid.GetRowCount() - 1;
    std::vector<int> order;
    std::vector<std::size_t> places;
    for (int row = 1; row <= count; ++row) {
        const auto entry = cutFile.FindLayer(GetRowLayerNumber(row));
        if (entry == entries.end())
            return;
        order.push_back(entry->layerNumber);
        places.push_back(std::size_t(entry - entries.begin()));
    }
    // GetSelectedRange gives only the first and last selected row, so rows between them that are
    // not selected have to be told apart one by one.
    const auto selected = [&](int row) { return grid.IsCellSelected(row, ILayerGrid::NUMBER); };
    std::vector<int> newRows;
    std::vector<int> moved, others;
    for (int row = 1; row <= count; ++row)
        (row >= top && row <= bottom && selected(row) ? moved : others).push_back(order[row - 1]);
    switch (move) {
    case Move::Up:
        if (top <= 1 || bottom > count)
            return;
        // Going from the top down keeps neighbouring rows together. With rows 2 and 3 of 5, 7, 9
        // selected, the swaps give 7, 5, 9 and then 7, 9, 5; starting at row 3 would end in 9, 5,
        // 7 and split the block.
        for (int row = top; row <= bottom; ++row)
            if (selected(row)) {
                std::swap(order[row - 1], order[row - 2]);
                newRows.push_back(row - 1);
            }
        break;
    case Move::Down:
        if (bottom > count - 1)
            return;
        // The mirror image of Up: it starts at the lowest row, so that a selected row does not
        // swap places with a selected neighbour that has yet to move.
        for (int row = bottom; row >= top; --row)
            if (selected(row)) {
                std::swap(order[row - 1], order[row]);
                newRows.push_back(row + 1);
            }
        break;
    case Move::Top:
    case Move::Bottom: {
        if (move == Move::Top ? (top <= 1 || bottom > count) : bottom > count - 1)
            return;
        order = move == Move::Top ? moved : others;
        const std::vector<int>& tail = move == Move::Top ? others : moved;
        order.insert(order.end(), tail.begin(), tail.end());
        // The moved rows end up adjacent and in their old relative order, even if there were gaps
        // between them. Two rows sent to the bottom of five start at 5 - 2 + 1 = 4 and fill rows 4
        // and 5.
        const int first = move == Move::Top ? 1 : count - int(moved.size()) + 1;
        for (std::size_t k = 0; k < moved.size(); ++k)
            newRows.push_back(first + int(k));
        break;
    }
    case Move::Drag:
        if (bottom > count)
            return;
        // A drag moves a single row, the lowest selected one; the break ends the search after it.
        // A target outside the layer rows cancels the move.
        for (int row = bottom; row >= top; --row) {
            if (!selected(row))
                continue;
            const int target = row + rows;
            if (target < 1 || target > count)
                return;
            const int number = order[row - 1];
            // Once the number is taken out, index target - 1 is right for both directions.
            // Dragging row 1 of 5, 7, 9, 12 down by two leaves 7, 9, 12, and inserting at index 2
            // gives 7, 9, 5, 12, with 5 in row 3.
            order.erase(order.begin() + (row - 1));
            order.insert(order.begin() + (target - 1), number);
            newRows.push_back(target);
            break;
        }
        break;
    }
    // The entries are copied out completely before any is overwritten, because FindLayer searches
    // the same list that the next loop writes to.
    std::vector<CMaskLayer> reordered;
    for (int number : order)
        reordered.push_back(*cutFile.FindLayer(number));
    for (std::size_t k = 0; k < reordered.size(); ++k)
        entries[places[k]] = reordered[k];
    // A selection of the header alone can get this far with Down or Bottom; no row has moved then,
    // and no undo step is recorded.
    if (!newRows.empty())
        document->RecordChange(); // the order is part of the project
    // The rows are rebuilt from the new entry order first, since newRows holds positions in that
    // order. The selection then follows the moved layers, so the same command can be repeated on
    // them.
    RefreshLayerGrid();
    grid.ClearSelection();
    for (int row : newRows)
        grid.SelectRow(row);
    grid.ClearFocusCell();
}
