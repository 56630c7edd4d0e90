/*
 * Carries out the editing commands on a structure of faces, which hold columns of blocks counted
 * from the bottom up. Execute runs a command only when its enable rule holds. The new, add and
 * modify commands fill the shared work block, let the sheet edit it and write it into the current
 * face after OK; the paste commands take their data from the block copied last. Finish then brings
 * the document's data into line and asks for a repaint. The current face and the copy source are
 * numbered from 1, with 0 for none, while indices into faces start at 0.
 */
#include "app/zstructure/zst_editor.h"

#include "app/model/program_constants.h"
#include "app/model/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Block slots that a new column prepares.
constexpr int COLUMN_SLOTS = 500;
// Editing rows and widths of new z-segments.
constexpr float NEW_BLOCK_WIDTH = 6.0f;
constexpr float NEW_BLOCK_HEIGHT = 2.4f;

CZstModelState& State() {
    return ZSEG_MODEL_STATE;
}

// A pair outside the table is ignored, so a block without a valid colour changes no count. The
// style is tested against the colour count because ShareColours gives a block a style equal to its
// colour index.
void CountUse(int colourIndex, int styleIndex, int change) {
    if (colourIndex >= 0 && colourIndex < ZST_COLOUR_COUNT && styleIndex >= 0 &&
        styleIndex < ZST_COLOUR_COUNT)
        State().colourUse[colourIndex][styleIndex] += change;
}

void CountUse(const CDataBlock& block, int change = 1) {
    CountUse(block.colourIndex, block.styleIndex, change);
}

bool IsContactName(const std::string& name) {
    return name.starts_with("contact");
}

// Blocks that ShareColours gives one colour.
bool ShareOneColour(const CDataBlock& a, const CDataBlock& b) {
    const CBlockMaterial& m = a.material;
    const CBlockMaterial& n = b.material;
    // Contacts match by their prefix alone, so "contact1" and "contact2" count as the same bulk.
    // The macro values and grading ends must be exactly equal. The concentration's tolerance is
    // absolute: floats near 1 already lie further apart than 1e-10, so there it demands equality
    // too.
    const bool sameBulk =
        m.bulkName == n.bulkName || (IsContactName(m.bulkName) && IsContactName(n.bulkName));
    return sameBulk && std::equal(m.activeValues, m.activeValues + 6, n.activeValues) &&
           m.gradingFrom == n.gradingFrom && m.gradingTo == n.gradingTo &&
           m.gradedParameter == n.gradedParameter && m.activeName == n.activeName &&
           std::equal(m.bulkValues, m.bulkValues + 6, n.bulkValues) &&
           std::fabs(static_cast<double>(a.geometry.concentration) -
                     static_cast<double>(b.geometry.concentration)) < 1e-10;
}

// Compares each block's top with its own bottom, not with other blocks: a column of 6/6 and 4/4
// blocks is uniform, and so is an empty one.
bool HasUniformWidths(const CZstColumn& column) {
    for (int i = 0; i < column.blockCount; ++i)
        if (column.blocks[i].topWidth != column.blocks[i].bottomWidth)
            return false;
    return true;
}

void SetWidths(CZstColumn& column, float width) {
    for (int i = 0; i < column.blockCount; ++i)
        column.blocks[i].topWidth = column.blocks[i].bottomWidth = width;
}

// The face's selection names a block in use.
bool HasValidSelection(const CZstFace& face) {
    // A face keeps spare column slots beyond columnCount, so both the count in use and the
    // vector's size bound the index. These tests must come before blockCount is read; an index of
    // -1 stands for no selection and fails here.
    return face.selectedColumn >= 0 && face.selectedColumn < face.columnCount &&
           face.selectedColumn < static_cast<int>(face.columns.size()) && face.selectedBlock >= 0 &&
           face.selectedBlock < face.columns[face.selectedColumn].blockCount;
}

} // namespace

// The global model state and work copies go together with the members. Anything left over, such as
// a copy source or an undo snapshot, would refer to faces that are gone. A copy source of 0 also
// disables the paste commands.
void CZstEditor::ForgetStructure() {
    faces.clear();
    copySourceFace = 0;
    hasSelection = 0;
    busy = 0;
    sheetAccepted = 0;
    undo = CUndo();
    dataBlocks = CDataBlockArr();
    ZSEG_MODEL_STATE = CZstModelState();
    ZSEG_WORK_BLOCK = CDataBlock();
    ZSEG_WORK_COLUMN = CZstColumn();
    ZSEG_WORK_FACE = CZstFace();
}

// The pointer goes into the faces vector, so it must be fetched again after faces is assigned or
// resized.
CZstFace* CZstEditor::CurrentFace() {
    const int number = State().currentFace;
    return number >= 1 && number <= static_cast<int>(faces.size()) ? &faces[number - 1] : nullptr;
}

const CZstFace* CZstEditor::CurrentFace() const {
    return const_cast<CZstEditor*>(this)->CurrentFace();
}

// --- enable rules ---

bool CZstEditor::CanNewZSegment() const {
    return State().faceCount == 0 || faces.empty() || faces[0].columnCount == 0;
}

bool CZstEditor::HasSelectedBlock() const {
    const CZstFace* face = CurrentFace();
    return face && face->hasSelection == 1 && HasValidSelection(*face);
}

// A selected void block can be cut but not copied. HasSelectedBlock has already shown that the
// current face exists, so the pointer can be dereferenced below.
bool CZstEditor::CanCopy() const {
    if (!HasSelectedBlock())
        return false;
    const CZstFace& face = *CurrentFace();
    return face.columns[face.selectedColumn].blocks[face.selectedBlock].material.bulkName !=
           VOID_MACRO_NAME;
}

// The copied block is kept in the face it came from, so pasting needs that face to be still in use
// as well as a selected block to paste at.
bool CZstEditor::CanPaste() const {
    return State().currentFace != 0 && copySourceFace != 0 && copySourceFace <= State().faceCount &&
           HasSelectedBlock() && CopiedBlock();
}

// Asks only for valid indices; unlike HasSelectedBlock it does not look at the face's hasSelection
// flag.
bool CZstEditor::CanModify() const {
    const CZstFace* face = CurrentFace();
    return face && HasValidSelection(*face);
}

bool CZstEditor::IsEnabled(int commandId) const {
    switch (commandId) {
    case ID_ZSEG_NEW:
        return CanNewZSegment();
    case ID_ZSEG_ADD_NEW:
    case ID_ZSEG_CUT:
        return HasSelectedBlock();
    case ID_ZSEG_COPY:
        return CanCopy();
    case ID_ZSEG_PASTE:
    case ID_ZSEG_PASTE_MATERIAL:
    case ID_ZSEG_PASTE_MATERIAL_ALL:
        return CanPaste();
    case ID_ZSEG_MODIFY:
        return CanModify();
    default:
        return false;
    }
}

bool CZstEditor::Execute(int commandId) {
    void (CZstEditor::*command)() = nullptr;
    switch (commandId) {
    case ID_ZSEG_NEW:
        command = &CZstEditor::NewZSegment;
        break;
    case ID_ZSEG_ADD_NEW:
        command = &CZstEditor::AddNewZSegment;
        break;
    case ID_ZSEG_CUT:
        command = &CZstEditor::RemoveSelectedBlock;
        break;
    case ID_ZSEG_COPY:
        command = &CZstEditor::CopySelectedBlock;
        break;
    case ID_ZSEG_PASTE:
        command = &CZstEditor::PasteBlock;
        break;
    case ID_ZSEG_PASTE_MATERIAL:
        command = &CZstEditor::PasteMaterialToSelected;
        break;
    case ID_ZSEG_PASTE_MATERIAL_ALL:
        command = &CZstEditor::PasteMaterialToAll;
        break;
    case ID_ZSEG_MODIFY:
        command = &CZstEditor::ModifyZSegment;
        break;
    default:
        return false;
    }
    // A known command that is disabled does nothing but still counts as handled; false is returned
    // only for an id that is not in the switch.
    if (IsEnabled(commandId))
        (this->*command)();
    return true;
}

// --- command steps ---

void CZstEditor::SaveSnapshot() {
    undo.SaveSnapshot(busy, sheetAccepted);
}

// Mode 1 is a new column, 2 a block added to a column and 3 a change of an existing block. The
// caller fills ZSEG_WORK_BLOCK beforehand and reads the edited values from it when this returns
// true.
bool CZstEditor::OpenSheet(const std::string& title, int mode) {
    State().sheetMode = mode;
    BlockSheetRequest request;
    request.title = title;
    request.sheetMode = mode;
    request.header = BLOCK_SHEET_HEADER;
    return sheet.Run(request, ZSEG_WORK_BLOCK);
}

// Call this after the selection is settled: the section sync reads the selected block of the first
// column. ModifyZSegment passes false after a cancelled sheet, which refreshes everything without
// marking the document as modified.
void CZstEditor::Finish(bool setModified) {
    if (setModified)
        host.SetModified();
    SyncDataBlockArray();
    SyncSectionToDocument();
    host.Invalidate();
}

// The three -1 exclude no stored block, because the new block is not in a column yet.
void CZstEditor::GiveColour(CDataBlock& block) {
    PickColour(block.material, -1, -1, -1, block.colourIndex, block.styleIndex);
}

// Leaves blockCount to the caller, who must raise it afterwards. `position` may be 0 to
// blockCount. In a column of three, inserting at 1 moves blocks 1 and 2 to 2 and 3. `block` must
// not lie in this column, since growing or shifting the vector would disturb it.
void CZstEditor::InsertBlock(CZstColumn& column, int position, const CDataBlock& block) {
    if (column.blockCount >= static_cast<int>(column.blocks.size()))
        column.blocks.resize(column.blockCount + 1);
    std::move_backward(column.blocks.begin() + position, column.blocks.begin() + column.blockCount,
                       column.blocks.begin() + column.blockCount + 1);
    column.blocks[position] = block;
}

// Discards whatever the slot held. One block is in use and the remaining slots are spare, so loops
// over a column must stop at blockCount, not at the vector's size.
void CZstEditor::SetUpNewColumn(CZstColumn& column, const CDataBlock& block) {
    column.outline.topWidth = block.topWidth;
    column.outline.bottomWidth = block.bottomWidth;
    column.blocks.assign(COLUMN_SLOTS, CDataBlock());
    column.blocks[0] = block;
    column.blocks[0].selected = 1;
    column.selectedBlock = 0;
    column.slotCount = COLUMN_SLOTS;
    column.blockCount = 1;
}

// Null when nothing was copied or the source face is gone. The pointer goes into that face, so
// callers that change blocks work from a copy or use it at once.
const CDataBlock* CZstEditor::CopiedBlock() const {
    if (copySourceFace < 1 || copySourceFace > static_cast<int>(faces.size()))
        return nullptr;
    const CZstFace& source = faces[copySourceFace - 1];
    return source.copiedBlocks.empty() ? nullptr : &source.copiedBlocks.front();
}

// --- commands ---

void CZstEditor::NewZSegment() {
    SaveSnapshot();
    std::memset(State().colourUse, 0, sizeof State().colourUse);
    State().sheetMode = 1;
    ZSEG_WORK_FACE.Reset();
    const int facesBefore = State().faceCount;
    // The face must exist before the sheet runs: RunNewZSegmentSheet needs a current face, and
    // with a face count of 0 it would call back here. Two slots are made but only one is counted,
    // so loops bounded by faces.size() visit the second slot too.
    if (facesBefore == 0) {
        faces.assign(2, CZstFace());
        State().faceCount = 1;
        State().currentFace = 1;
    }
    CDataBlock& edited = ZSEG_WORK_BLOCK;
    edited.width = edited.topWidth = edited.bottomWidth = NEW_BLOCK_WIDTH;
    edited.faceIndex = facesBefore;
    edited.blockIndex = 0;
    edited.geometry.ResetToDefaults();

    RunNewZSegmentSheet();

    if (sheetAccepted) {
        SelectBlock(facesBefore - 1, edited.columnIndex, edited.blockIndex);
        NormalizeCurrentFace();
        if (FirstColumnBlockCount() > 0)
            host.ShowRulerIfHidden();
    } else {
        // With the count back at 0, CanNewZSegment allows the command again.
        State().faceCount = 0;
        State().currentFace = 0;
    }
    Finish();
}

void CZstEditor::RunNewZSegmentSheet() {
    // NewZSegment creates the face and calls back here. It has set the count to 1 by then, so the
    // two do not call each other a second time.
    if (State().faceCount == 0) {
        NewZSegment();
        return;
    }
    SaveSnapshot();
    if (State().currentFace < 1)
        State().currentFace = 1;
    CZstFace* face = CurrentFace();
    if (!face)
        return;
    CZstFace& f = *face;
    const int faceIndex = State().currentFace - 1;

    CDataBlock& edited = ZSEG_WORK_BLOCK;
    edited.height = NEW_BLOCK_HEIGHT;
    edited.faceIndex = State().currentFace;
    edited.blockIndex = 0;
    edited.width = edited.topWidth = edited.bottomWidth = NEW_BLOCK_WIDTH;
    edited.geometry.ResetToDefaults();

    const bool hadSelection = f.hasSelection != 0 && HasValidSelection(f);
    // The new column goes to the right of the selected one, or after the last when nothing is
    // selected. With three columns and column 0 selected, n is 1; with no selection c is 2 and n
    // is 3; in an empty face c is -1 and n is 0.
    const int c = hadSelection ? f.selectedColumn : f.columnCount - 1;
    const int b = hadSelection ? f.selectedBlock : 0;
    const int n = c + 1; // the column of the new z-segment
    edited.columnIndex = n;

    // Nothing in the face has changed yet, so cancelling only drops the snapshot. NewZSegment
    // learns of it through sheetAccepted.
    if (!OpenSheet(NEW_ZSEGMENT_TITLE, 1)) {
        sheetAccepted = 0;
        undo.DiscardSnapshot();
        return;
    }
    sheetAccepted = 1;
    if (hadSelection) {
        f.columns[c].blocks[b].selected = 0;
        f.columns[c].selectedBlock = -1;
    }

    if (f.columns.empty()) {
        f.columns.resize(2);
        f.columnSlotCount = 2;
        GiveColour(edited);
        SetUpNewColumn(f.columns[0], edited);
    } else {
        // Appending into a free slot moves nothing. Otherwise full slots grow by ten first: with
        // two columns in two slots and n = 1, the slots become 12, column 1 moves to 2 and the new
        // column takes place 1.
        const bool spareSlot = n == f.columnCount && f.columnSlotCount > f.columnCount;
        if (!spareSlot && f.columnSlotCount <= f.columnCount)
            f.columnSlotCount += 10;
        GiveColour(edited);
        if (static_cast<int>(f.columns.size()) < f.columnSlotCount)
            f.columns.resize(f.columnSlotCount);
        // Runs from the last column down, so each one is copied before its place is overwritten.
        if (!spareSlot)
            for (int i = f.columnCount; i > n; --i)
                f.columns[i] = f.columns[i - 1];
        SetUpNewColumn(f.columns[n], edited);
        CountUse(edited);
    }

    ShareColours();
    // This count already includes the new column. Normalizing may remove a column that held only a
    // void block; n could then name a different column, so the new one is selected only when the
    // count is unchanged.
    const int columnsBefore = ++f.columnCount;
    NormalizeCurrentFace();
    if (f.columnCount == columnsBefore)
        SelectBlock(faceIndex, n, 0);
    Finish();
}

void CZstEditor::AddNewZSegment() {
    SaveSnapshot();
    CZstFace* face = CurrentFace();
    if (!face || !HasValidSelection(*face))
        return;
    CZstFace& f = *face;
    const int c = f.selectedColumn;
    const int b = f.selectedBlock;
    CZstColumn& column = f.columns[c];
    column.selectedBlock = b;

    CDataBlock& edited = ZSEG_WORK_BLOCK;
    // A reference into the column's vector, which InsertBlock may reallocate; it must not be used
    // after that call. For the same reason `added` is taken only once the block is in place.
    const CDataBlock& below = column.blocks[b];
    edited.faceIndex = State().currentFace;
    edited.columnIndex = c;
    edited.blockIndex = b + 1;
    edited.height = below.height;
    edited.width = edited.topWidth = edited.bottomWidth = below.topWidth;
    edited.geometry = below.geometry;
    edited.spareText.clear();

    if (!OpenSheet(ADD_ZSEGMENT_TITLE, 2)) {
        sheetAccepted = 0;
        undo.DiscardSnapshot();
        return;
    }
    GiveColour(edited);
    // When the new block and the whole column have straight sides, the column takes the new width:
    // 6/6 blocks all become 4/4 if 4 is entered. If either has slanted sides, the other blocks
    // keep their widths and the new one keeps what was entered.
    const bool uniform = edited.topWidth == edited.bottomWidth && HasUniformWidths(column);
    if (uniform)
        SetWidths(column, edited.bottomWidth);

    InsertBlock(column, b + 1, edited);
    ++column.blockCount;
    ++column.slotCount;
    CDataBlock& added = column.blocks[b + 1];
    if (uniform) {
        added.bottomWidth = column.blocks[b].bottomWidth;
        added.topWidth = column.blocks[b].topWidth;
    }
    added.dropTarget = 0;
    added.highlight = 0;
    CountUse(added);

    ++column.selectedBlock;
    SelectBlock(State().currentFace - 1, f.selectedColumn, f.selectedBlock + 1);
    ShareColours();
    Finish();
}

void CZstEditor::ModifyZSegment() {
    if (!host.HasDocument())
        return;
    SaveSnapshot();
    CZstFace* face = CurrentFace();
    if (!face || !HasValidSelection(*face))
        return;
    CZstFace& f = *face;
    const int faceIndex = State().currentFace - 1;
    const int c = f.selectedColumn;
    const int b = f.selectedBlock;
    CZstColumn& column = f.columns[c];
    column.selectedBlock = b;

    CDataBlock& edited = ZSEG_WORK_BLOCK;
    // The sheet works on a copy. The stored block keeps its old values until the end, because the
    // width changes below are differences between the two.
    edited = column.blocks[b];
    if (!OpenSheet(MODIFY_ZSEGMENT_TITLE, 3)) {
        undo.DiscardSnapshot();
        Finish(false);
        return;
    }

    // A straight column is resized as a whole. The stored block gets the new width here too, so dt
    // and db below come out as 0 and the neighbouring columns keep their widths. A block edited to
    // void does not resize its column.
    if (edited.topWidth == edited.bottomWidth && HasUniformWidths(column) &&
        edited.material.bulkName != VOID_MACRO_NAME)
        SetWidths(column, edited.bottomWidth);

    CDataBlock& block = column.blocks[b];
    // The old pair is released first, so its lower count is seen when a pair is picked for the new
    // material. The result goes into `edited` and is stored with it.
    if (!(edited.material == block.material)) {
        CountUse(block, -1);
        PickColour(edited.material, c, b, faceIndex, edited.colourIndex, edited.styleIndex);
    }

    // The neighbours of a changed edge follow it: the block on the right at the same level
    // and the blocks above or below that share the edge.
    auto at = [&f](int col, int row) -> CDataBlock* {
        // Null for a place outside the face, such as a row above a shorter neighbouring column;
        // `grow` then skips it. A negative column is not tested, and the calls below pass none.
        if (col >= f.columnCount || row < 0 || row >= f.columns[col].blockCount)
            return nullptr;
        return &f.columns[col].blocks[row];
    };
    auto grow = [](CDataBlock* target, float CBlockOutline::*edge, float change) {
        if (target)
            target->*edge += change;
    };
    const bool lastColumn = c == f.columnCount - 1;
    const bool lastBlock = b == column.blockCount - 1;
    // A wider top edge takes its width from the right-hand neighbour. If the top goes from 6 to 7,
    // dt is 1: the block on the right loses 1 at its top, the block above gains 1 at its bottom
    // and the one above on the right loses 1 there. The total width stays the same. In the last
    // column there is no neighbour to take from, so the total changes.
    const float dt = edited.topWidth - block.topWidth;
    if (!lastColumn) {
        grow(at(c + 1, b), &CBlockOutline::topWidth, -dt);
        if (!lastBlock) {
            grow(at(c, b + 1), &CBlockOutline::bottomWidth, dt);
            grow(at(c + 1, b + 1), &CBlockOutline::bottomWidth, -dt);
        }
    } else if (!lastBlock) {
        grow(at(c, b + 1), &CBlockOutline::bottomWidth, dt);
    }
    // The same for the bottom edge, which is shared with the top edges of row b - 1; the lowest
    // block has no such row.
    const float db = edited.bottomWidth - block.bottomWidth;
    if (!lastColumn) {
        grow(at(c + 1, b), &CBlockOutline::bottomWidth, -db);
        if (b > 0) {
            grow(at(c, b - 1), &CBlockOutline::topWidth, db);
            grow(at(c + 1, b - 1), &CBlockOutline::topWidth, -db);
        }
    } else if (b > 0) {
        grow(at(c, b - 1), &CBlockOutline::topWidth, db);
    }

    block = edited;
    // A row has one height across the face, so the block at the same level in every column that
    // reaches it takes the new height.
    for (int i = 0; i < f.columnCount; ++i)
        if (CDataBlock* sameRow = at(i, b))
            sameRow->height = block.height;

    NormalizeCurrentFace();
    // Normalizing may have moved the selected block down or cleared the selection, so the face's
    // present indices are used, not the old c and b.
    if (f.selectedColumn >= 0 && f.selectedBlock >= 0)
        SelectBlock(faceIndex, f.selectedColumn, f.selectedBlock);
    else
        SelectBlock(-1, -1, -1);
    ShareColours();
    Finish();
}

void CZstEditor::RemoveSelectedBlock() {
    SaveSnapshot();
    if (!host.HasDocument())
        return;
    CZstFace* face = CurrentFace();
    if (!face || !HasValidSelection(*face))
        return;
    // The copy is taken before the removal, which shifts other blocks or columns into the selected
    // place.
    copySourceFace = State().currentFace;
    face->CopySelectedBlock();
    RemoveBlockAt(face->selectedColumn, face->selectedBlock);
    NormalizeCurrentFace();
    SelectBlock(-1, -1, -1);
    Finish();
}

// Copying does not change the structure, so it takes no snapshot and does not call Finish.
void CZstEditor::CopySelectedBlock() {
    CZstFace* face = CurrentFace();
    if (!face || !HasValidSelection(*face))
        return;
    copySourceFace = State().currentFace;
    face->CopySelectedBlock();
}

void CZstEditor::PasteBlock() {
    SaveSnapshot();
    CZstFace* face = CurrentFace();
    const CDataBlock* copied = CopiedBlock();
    if (!face || !HasValidSelection(*face) || !copied)
        return;
    CZstFace& f = *face;
    const int b = f.selectedBlock;
    CZstColumn& column = f.columns[f.selectedColumn];
    column.selectedBlock = b;

    CDataBlock pasted = *copied;
    pasted.dropTarget = 0;
    pasted.highlight = 0;
    // The pasted block gets straight sides as wide as the top of the block it stands on; its
    // height remains that of the copied block.
    pasted.topWidth = pasted.bottomWidth = column.blocks[b].topWidth;
    InsertBlock(column, b + 1, pasted);
    CountUse(pasted);
    ++column.blockCount;
    ++column.slotCount;
    ++column.selectedBlock;

    NormalizeCurrentFace();
    // SelectBlock has not run yet, so selectedBlock still means the block under the pasted one. It
    // is read after normalizing because removing a void row at or below it lowers it by one.
    if (f.selectedColumn >= 0 && f.selectedBlock + 1 >= 0)
        SelectBlock(State().currentFace - 1, f.selectedColumn, f.selectedBlock + 1);
    Finish();
}

void CZstEditor::PasteMaterialToSelected() {
    SaveSnapshot();
    CZstFace* face = CurrentFace();
    const CDataBlock* copied = CopiedBlock();
    if (!face || !HasValidSelection(*face) || !copied)
        return;
    CZstColumn& column = face->columns[face->selectedColumn];
    column.selectedBlock = face->selectedBlock;
    column.blocks[face->selectedBlock].CopyMaterialFrom(*copied);
    NormalizeCurrentFace();
    Finish();
}

void CZstEditor::PasteMaterialToAll() {
    SaveSnapshot();
    CZstFace* face = CurrentFace();
    const CDataBlock* copied = CopiedBlock();
    if (!face || !HasValidSelection(*face) || !copied)
        return;
    const CDataBlock source = *copied;
    CZstColumn& column = face->columns[face->selectedColumn];
    column.selectedBlock = face->selectedBlock;
    // "All" covers the blocks of the selected column, not those of the face. Void blocks are
    // passed over and stay void.
    for (int i = 0; i < column.blockCount; ++i)
        if (!column.blocks[i].IsVoid())
            column.blocks[i].CopyMaterialFrom(source);
    NormalizeCurrentFace();
    Finish();
}

// --- colours ---

void CZstEditor::PickColour(const CBlockMaterial& material, int excludedColumn, int excludedBlock,
                            int excludedFace, int& colourIndex, int& styleIndex) {
    // A block with an equal material anywhere in the structure passes on its pair, and the first
    // one found wins. Either way of leaving this method with a pair counts one use of it, so the
    // caller must release the pair it replaces.
    for (int f = 0; f < static_cast<int>(faces.size()); ++f)
        for (int c = 0; c < faces[f].columnCount; ++c) {
            const CZstColumn& column = faces[f].columns[c];
            for (int b = 0; b < column.blockCount; ++b) {
                if (f == excludedFace && c == excludedColumn && b == excludedBlock)
                    continue;
                if (column.blocks[b].material == material) {
                    colourIndex = column.blocks[b].colourIndex;
                    styleIndex = column.blocks[b].styleIndex;
                    CountUse(colourIndex, styleIndex, 1);
                    return;
                }
            }
        }
    // The least used pair: the walk visits all 23 x 15 pairs in every pass.
    int row = 0;
    int col = 0;
    // Pass 0 takes only an unused pair, pass 1 one used at most once, and so on. Row and column
    // advance together; 23 and 15 have no common factor, so the walk returns to its start only
    // after 345 steps, fewer than the 400 of a pass. The 55 steps left over start pass 1 at row 9,
    // column 10. If every pair has been used ten times or more, the caller's indices stay as they
    // were.
    for (int pass = 0; pass < 10; ++pass)
        for (int step = 0; step < 400; ++step) {
            if (State().colourUse[row][col] <= pass) {
                colourIndex = row;
                styleIndex = col;
                ++State().colourUse[row][col];
                return;
            }
            row = (row + 1) % ZST_COLOUR_COUNT;
            col = (col + 1) % ZST_STYLE_COUNT;
        }
}

// Reassigns the colours of the whole structure and replaces what PickColour gave, without touching
// the use counts. Blocks are compared only with blocks visited earlier, whose colours are already
// final in this run. The result therefore depends on the order of faces, columns and rows.
void CZstEditor::ShareColours() {
    int counter = 0;
    for (int F = 0; F < static_cast<int>(faces.size()); ++F) {
        CZstFace& face = faces[F];
        for (int C = 0; C < face.columnCount; ++C) {
            CZstColumn& own = face.columns[C];
            for (int R = 0; R < own.blockCount; ++R) {
                CDataBlock& block = own.blocks[R];
                if (F == 0 && C == 0 && R == 0) {
                    block.colourIndex = 0;
                    block.styleIndex = 0;
                    continue;
                }
                bool compared = false;
                const CDataBlock* equal = nullptr;
                auto compare = [&](const CDataBlock& other) {
                    compared = true;
                    // A later match replaces an earlier one, so the block compared last decides.
                    // The block's own column is compared last and has precedence over other
                    // columns and faces.
                    if (ShareOneColour(block, other))
                        equal = &other;
                };
                // Rows up to the height of the block's own column; a shorter (or missing)
                // column ends its comparisons with a difference.
                auto compareColumn = [&](const CZstFace& otherFace, int c) {
                    for (int r = 0; r < own.blockCount; ++r) {
                        if (c >= otherFace.columnCount || r >= otherFace.columns[c].blockCount) {
                            compared = true;
                            return;
                        }
                        compare(otherFace.columns[c].blocks[r]);
                    }
                };
                for (int f = 0; f < F; ++f)
                    for (int c = 0; c <= C; ++c)
                        compareColumn(faces[f], c);
                for (int c = 0; c < C; ++c)
                    compareColumn(face, c);
                for (int r = 0; r < R; ++r)
                    compare(own.blocks[r]);

                if (equal) {
                    block.colourIndex = equal->colourIndex;
                    block.styleIndex = equal->styleIndex;
                } else if (compared) {
                    // The first block that matches nothing gets 1, since 0 belongs to the very
                    // first block; after 22 the counter starts again at 0.
                    counter = (counter + 1) % ZST_COLOUR_COUNT;
                    block.colourIndex = counter;
                    block.styleIndex = counter;
                }
            }
        }
    }
}

// --- rows, columns and selection ---

void CZstEditor::NormalizeCurrentFace() {
    CZstFace* face = CurrentFace();
    if (!face)
        return;
    int highest = -1;
    for (int c = 0; c < face->columnCount; ++c)
        highest = std::max(highest, face->columns[c].blockCount);
    // After a removal the next row has dropped into this place, so `row` advances only when
    // nothing was removed. `highest` is not lowered: for a row above every column RemoveVoidRow
    // returns false, and the loop still ends.
    for (int row = 0; row < highest;)
        if (!RemoveVoidRow(row))
            ++row;
    if (!HasValidSelection(*face)) {
        face->hasSelection = 0;
        face->selectedColumn = -1;
        face->selectedBlock = -1;
    }
}

bool CZstEditor::RemoveVoidRow(int row) {
    CZstFace* face = CurrentFace();
    if (!face)
        return false;
    // The whole row is tested before anything is removed, because a row goes only if all its
    // blocks are void. Columns too short to reach the row do not count against it.
    for (int c = 0; c < face->columnCount; ++c) {
        const CZstColumn& column = face->columns[c];
        if (column.blockCount > row && !column.blocks[row].IsVoid())
            return false;
    }
    bool removed = false;
    for (int c = 0; c < face->columnCount;) {
        if (face->columns[c].blockCount > row) {
            removed = true;
            if (RemoveBlockAt(c, row))
                continue; // the next column moved into this place
        }
        ++c;
    }
    // The selection follows its block down; a removed selected block passes it to the
    // block below.
    if (removed && row <= face->selectedBlock)
        --face->selectedBlock;
    return removed;
}

// True means that the column itself is gone and its right-hand neighbours have moved one place
// left. False means that no column moved, whether a block was removed or an index was out of
// range. The face's selection is left to the caller.
bool CZstEditor::RemoveBlockAt(int column, int row) {
    CZstFace* face = CurrentFace();
    if (!face || column < 0 || column >= face->columnCount)
        return false;
    CZstColumn& target = face->columns[column];
    // The last block takes its column with it, since a column in use holds at least one block;
    // `row` is not looked at in this case. The freed slot stays in the vector beyond columnCount.
    if (target.blockCount == 1) {
        for (int c = column; c < face->columnCount - 1; ++c)
            face->columns[c] = face->columns[c + 1];
        --face->columnCount;
        return true;
    }
    if (row < 0 || row >= target.blockCount)
        return false;
    // Removing row 1 of five moves blocks 2 to 4 down to 1 to 3.
    std::move(target.blocks.begin() + row + 1, target.blocks.begin() + target.blockCount,
              target.blocks.begin() + row);
    --target.blockCount;
    return false;
}

// Keeps at most one block selected in all faces, and keeps the marks of editor, face, column and
// block in step. `face` counts from 0, unlike the current face number, and -1 only clears. The
// arguments are taken by value, so a caller may pass the face's own indices although the loop
// resets them.
void CZstEditor::SelectBlock(int face, int column, int block) {
    for (CZstFace& f : faces) {
        if (f.hasSelection && HasValidSelection(f)) {
            CZstColumn& selectedColumn = f.columns[f.selectedColumn];
            selectedColumn.selectedBlock = -1;
            selectedColumn.blocks[f.selectedBlock].selected = 0;
            selectedColumn.blocks[f.selectedBlock].highlight = 0;
        }
        f.hasSelection = 0;
        f.selectedColumn = -1;
        f.selectedBlock = -1;
    }
    hasSelection = 0;
    if (face < 0 || face >= static_cast<int>(faces.size()))
        return;
    CZstFace& f = faces[face];
    // The indices are stored first because HasValidSelection reads them from the face.
    f.selectedColumn = column;
    f.selectedBlock = block;
    if (!HasValidSelection(f)) { // names no block: nothing is selected
        f.selectedColumn = -1;
        f.selectedBlock = -1;
        return;
    }
    f.hasSelection = 1;
    f.columns[column].selectedBlock = block;
    f.columns[column].blocks[block].selected = 1;
    f.columns[column].blocks[block].highlight = 0;
    hasSelection = 1;
}

void CZstEditor::NumberAndLayOut(bool clamp, float minHeight) {
    const int lastFace = static_cast<int>(faces.size()) - 1;
    for (int f = 0; f <= lastFace; ++f) {
        CZstFace& face = faces[f];
        for (int c = 0; c < face.columnCount; ++c) {
            CZstColumn& column = face.columns[c];
            // A missing neighbour counts as a column without blocks, so every block of the first
            // column gets the no-left flag. Beside a right-hand column of two blocks, a column of
            // three gets the no-right flag only at b = 2.
            const int leftCount = c > 0 ? face.columns[c - 1].blockCount : 0;
            const int rightCount = c + 1 < face.columnCount ? face.columns[c + 1].blockCount : 0;
            for (int b = 0; b < column.blockCount; ++b) {
                CDataBlock& block = column.blocks[b];
                // Stored face indices count from 0. The commands put the one-based current face
                // number into the work block, so a block inserted from it carries that number
                // until this method runs.
                block.faceIndex = f;
                block.columnIndex = c;
                block.blockIndex = b;
                std::uint16_t flags = 0;
                if (b == column.blockCount - 1)
                    flags |= ZST_EDGE_TOP;
                if (b == 0)
                    flags |= ZST_EDGE_BOTTOM;
                if (b >= leftCount)
                    flags |= ZST_EDGE_NO_LEFT;
                if (b >= rightCount)
                    flags |= ZST_EDGE_NO_RIGHT;
                if (f == lastFace)
                    flags |= ZST_EDGE_LAST_FACE;
                if (f == 0)
                    flags |= ZST_EDGE_FIRST_FACE;
                block.edgeFlags = flags;
            }
        }
        face.LayOut(clamp, minHeight);
    }
    // Selecting the same block again brings the marks in its column and block back into agreement
    // with the face's indices.
    const CZstFace* current = CurrentFace();
    if (current && current->selectedColumn >= 0 && current->selectedBlock >= 0)
        SelectBlock(State().currentFace - 1, current->selectedColumn, current->selectedBlock);
    else
        SelectBlock(-1, -1, -1);
}

void CZstEditor::SyncSectionToDocument() {
    if (faces.empty() || faces[0].columnCount < 1)
        return;
    CZstColumn& column = faces[0].columns[0];
    // Without a selected block in the first column of the first face there is no source for the
    // section, so the stored sizes and the shown section stay as they are.
    if (column.selectedBlock < 0 || column.selectedBlock >= column.blockCount)
        return;
    const double xSize = column.blocks[column.selectedBlock].geometry.xSize;
    const double ySize = column.blocks[column.selectedBlock].geometry.ySize;
    // The column has one section: the selected block's sizes overwrite those of all its other
    // blocks.
    for (int i = 0; i < column.blockCount; ++i) {
        column.blocks[i].geometry.xSize = xSize;
        column.blocks[i].geometry.ySize = ySize;
    }
    if (host.HasDocument())
        host.ShowSection(xSize, ySize);
}

int CZstEditor::FirstColumnBlockCount() const {
    return faces.empty() || faces[0].columnCount < 1 ? 0 : faces[0].columns[0].blockCount;
}

void CZstEditor::SyncDataBlockArray() {
    // The records are rebuilt from nothing at every call, one for each block of the first face's
    // first column, from the bottom up. Record i therefore belongs to block i, and changes made
    // directly to the records are lost.
    dataBlocks.records.clear();
    const int count = FirstColumnBlockCount();
    for (int i = 0; i < count; ++i) {
        const CBlockMaterial& material = faces[0].columns[0].blocks[i].material;
        SegmentRecord& record = dataBlocks.records.emplace_back();
        // A material without a label is listed under its bulk macro name.
        record.entries.push_back(
            {MATERIAL_LABEL_KEY, material.label.empty() ? material.bulkName : material.label});
    }
}
