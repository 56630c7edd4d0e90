// The z-segment structure editor without its window: the face list of the structure view,
// the editing commands with their enable rules, colours, the numbering and layout pass and
// the undo history. The structure view owns one and delegates its commands to it.
#pragma once

#include "app/model/zsegment_work.h"
#include "app/zstructure/block_sheet.h"
#include "app/zstructure/data_block_array.h"
#include "app/zstructure/zst_undo.h"

#include <vector>

// Command identifiers of the z-segment commands.
enum ZstCommandId : int {
    ID_ZSEG_ADD_NEW = 32869,
    ID_ZSEG_CUT = 32870,
    ID_ZSEG_COPY = 32871,
    ID_ZSEG_PASTE = 32872,
    ID_ZSEG_PASTE_MATERIAL = 32873,
    ID_ZSEG_PASTE_MATERIAL_ALL = 32875,
    ID_ZSEG_MODIFY = 32876,
    ID_ZSEG_NEW = 32877,
};

// What the editor needs of its view and document.
class IZstEditorHost {
public:
    virtual ~IZstEditorHost() = default;
    virtual bool HasDocument() const = 0;
    // Sets the document's modified flag.
    virtual void SetModified() = 0;
    // The selected z-segment's cross-section: the document's ruler gets the x range 0 to
    // xSize and the y range 0 to ySize (also as its visible frame) and the layout view fits
    // itself to the window. Only called while there is a document.
    virtual void ShowSection(double xSize, double ySize) = 0;
    // Repaint without erasing.
    virtual void Invalidate() = 0;
    // The main frame's "Show ruler", when the document's ruler is hidden.
    virtual void ShowRulerIfHidden() = 0;
};

class CZstEditor {
public:
    CZstEditor(IZstEditorHost& host, IBlockSheet& sheet) : host(host), sheet(sheet) {}

    // --- the model (read by the view, the structure files and the sheet) ---
    std::vector<CZstFace> faces;
    int copySourceFace = 0;         // 1-based face of the copied block, 0 for none
    unsigned char hasSelection = 0; // a block is selected
    int busy = 0;                   // never set; captured with the snapshots
    int sheetAccepted = 0;          // the last New z-segment sheet was accepted
    CUndo undo;
    CDataBlockArr dataBlocks;

    // The current face, or null when the current face number names none.
    CZstFace* CurrentFace();
    const CZstFace* CurrentFace() const;

    // Forgets the structure and all that was kept about it, leaving what a started program
    // has: no face, no selection, no copied block, no snapshot, no data block, and the
    // model's global state (face count, current face, colour use, edited block, spare
    // column and face) at its start values. The project it belonged to was replaced.
    void ForgetStructure();

    // --- commands ---
    bool IsEnabled(int commandId) const;
    // Runs the command when it is one of ZstCommandId; false for other identifiers.
    bool Execute(int commandId);

    bool CanNewZSegment() const;
    bool HasSelectedBlock() const; // Add, Cut
    bool CanCopy() const;
    bool CanPaste() const; // Paste and the two material pastes
    bool CanModify() const;

    void NewZSegment();
    void RunNewZSegmentSheet();
    void AddNewZSegment();
    void ModifyZSegment();
    void RemoveSelectedBlock(); // Cut and the Delete key
    void CopySelectedBlock();
    void PasteBlock();
    void PasteMaterialToSelected();
    void PasteMaterialToAll();

    // --- operations shared with the view ---
    // Colour and style for a new material: those of an equal block (skipping the excluded
    // one, -1 excludes nothing), else the least used pair. Counts the pair handed out.
    void PickColour(const CBlockMaterial& material, int excludedColumn, int excludedBlock,
                    int excludedFace, int& colourIndex, int& styleIndex);
    // Recolours all blocks so that equal blocks share a colour.
    void ShareColours();
    // Removes rows whose blocks are all void and clears a selection that names no block.
    void NormalizeCurrentFace();
    bool RemoveVoidRow(int row);
    // True when the block was its column's only one and the column went.
    bool RemoveBlockAt(int column, int row);
    // Selects the block (all 0-based), or clears every selection with (-1, -1, -1).
    void SelectBlock(int face, int column, int block);
    // Numbers the blocks, sets their edge flags, lays the faces out and selects again.
    void NumberAndLayOut(bool clamp, float minHeight);
    // Gives the selected block's x and y size to every block of the first column and shows
    // the section in the document.
    void SyncSectionToDocument();
    int FirstColumnBlockCount() const;
    // One record per block of the first column; its "material_label" is the block's
    // material label, or its bulk macro name when the label is empty.
    void SyncDataBlockArray();

private:
    bool OpenSheet(const std::string& title, int mode);
    void SaveSnapshot();
    void Finish(bool setModified = true);
    void GiveColour(CDataBlock& block);
    // Inserts `block` at `position` of the column, moving the blocks above up; the list
    // grows when every slot is in use.
    static void InsertBlock(CZstColumn& column, int position, const CDataBlock& block);
    static void SetUpNewColumn(CZstColumn& column, const CDataBlock& block);
    const CDataBlock* CopiedBlock() const;

    IZstEditorHost& host;
    IBlockSheet& sheet;
};
