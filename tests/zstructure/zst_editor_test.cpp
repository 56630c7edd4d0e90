// The z-segment editing commands with a scripted block sheet: enable rules, structure
// changes, width propagation, colours, undo snapshots and the data-block array.
#include "app/model/program_constants.h"
#include "app/zstructure/zst_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

namespace {

// Answers each opening of the sheet with the next scripted step; without a step it
// accepts what the commands put into the edited block, as the real sheet's OK does.
class ScriptedSheet : public IBlockSheet {
public:
    using Step = std::function<bool(CDataBlock&)>;

    // The order matters: the request and the block are recorded before anything is changed, then
    // the default material goes in, then the scripted step may override it, and last the sizes are
    // derived if the step accepted.
    bool Run(const BlockSheetRequest& request, CDataBlock& editedBlock) override {
        requests.push_back(request);
        seen.push_back(editedBlock);
        // The sheet edits the global work block in place. The commands read the result back from
        // there, so another object would lose the edit.
        EXPECT_EQ(&editedBlock, &ZSEG_WORK_BLOCK);
        // The material page starts a new z-segment from its default material.
        if (request.sheetMode == 1 || request.sheetMode == 2) {
            editedBlock.material.bulkName = "algaas";
            editedBlock.material.activeName = "void";
            editedBlock.material.gradingDirection = "+y";
        }
        bool accepted = true;
        if (!steps.empty()) {
            // A step is used up by the opening it answers, so a test that opens the sheet twice
            // needs two steps or falls back to plain acceptance.
            accepted = steps.front()(editedBlock);
            steps.erase(steps.begin());
        }
        // Height and widths come from the geometry here, so a step has to set thickness and xSize
        // and not the drawn sizes. Both edges get the same width: xSize 3 gives a top and bottom
        // width of 3. After a cancel these fields keep their old values.
        if (accepted) { // the sheet's OK
            editedBlock.height = static_cast<float>(editedBlock.geometry.thickness);
            editedBlock.width = editedBlock.topWidth = editedBlock.bottomWidth =
                static_cast<float>(editedBlock.geometry.xSize);
        }
        return accepted;
    }

    std::vector<Step> steps;
    std::vector<BlockSheetRequest> requests;
    std::vector<CDataBlock> seen; // the edited block as each sheet opened
};

// Counts the calls instead of acting on them. The counters run on through a whole test, and
// hasDocument can be switched off to try a command without an open document.
class RecordingHost : public IZstEditorHost {
public:
    bool HasDocument() const override { return hasDocument; }
    void SetModified() override { ++modified; }
    void ShowSection(double xSize, double ySize) override { sections.emplace_back(xSize, ySize); }
    void Invalidate() override { ++invalidated; }
    void ShowRulerIfHidden() override { ++rulerShown; }

    bool hasDocument = true;
    int modified = 0;
    int invalidated = 0;
    int rulerShown = 0;
    std::vector<std::pair<double, double>> sections;
};

// A null name keeps the material that the block already has: "algaas" for a new z-segment, its own
// for a modified one. The lambda captures the pointer and not the text, so the name must outlive
// the step, as a literal does.
ScriptedSheet::Step Accept(double thickness, double xSize, const char* bulkName = nullptr) {
    return [=](CDataBlock& block) {
        block.geometry.thickness = thickness;
        block.geometry.xSize = xSize;
        if (bulkName)
            block.material.bulkName = bulkName;
        return true;
    };
}

// The step itself changes nothing, and its false result makes Run skip the part that derives the
// sizes.
ScriptedSheet::Step Cancel() {
    return [](CDataBlock&) { return false; };
}

class ZstEditorTest : public testing::Test {
protected:
    // These four objects belong to the whole program, so without the reset a test would see the
    // counts, colour counters and edited block of the one before. The fixture's members, the
    // editor included, are constructed before SetUp runs.
    void SetUp() override {
        ZSEG_MODEL_STATE = CZstModelState();
        ZSEG_WORK_BLOCK = CDataBlock();
        ZSEG_WORK_COLUMN = CZstColumn();
        ZSEG_WORK_FACE = CZstFace();
    }

    // Puts a face of the given columns (bulk names from the bottom) into the editor, every
    // block `width` wide at both edges and 1 high, and makes it current.
    void UseFace(const std::vector<std::vector<std::string>>& names, float width = 6.0f) {
        CZstFace face;
        for (const auto& columnNames : names) {
            CZstColumn& column = face.columns.emplace_back();
            // Far more slots than blocks, with the same 500 that the editor itself gives a first
            // column.
            column.blocks.resize(500);
            column.slotCount = 500;
            column.blockCount = static_cast<int>(columnNames.size());
            for (int i = 0; i < column.blockCount; ++i) {
                CDataBlock& block = column.blocks[i];
                block.material.bulkName = columnNames[i];
                block.height = 1.0f;
                block.width = block.topWidth = block.bottomWidth = width;
                // Has to match the widths, because the sheet's OK writes them from xSize.
                // Otherwise an accepted sheet with no edit would change the block's width.
                block.geometry.xSize = width;
            }
        }
        face.columnCount = face.columnSlotCount = static_cast<int>(names.size());
        // Two faces in the list with a count of one is the state that a first New z-segment leaves
        // behind. The current face counts from 1, so 1 names faces[0].
        editor.faces = {face, CZstFace()};
        ZSEG_MODEL_STATE.faceCount = 1;
        ZSEG_MODEL_STATE.currentFace = 1;
    }

    // Looks the column up on every call, because a command may insert columns or blocks and so
    // invalidate a reference held from before.
    CZstColumn& Column(int c) { return editor.faces[0].columns[c]; }
    CDataBlock& At(int c, int b) { return Column(c).blocks[b]; }
    std::vector<std::string> Names(int c) {
        std::vector<std::string> names;
        for (int i = 0; i < Column(c).blockCount; ++i)
            names.push_back(At(c, i).material.bulkName);
        return names;
    }
    // SelectBlock takes the face index from 0, in contrast to currentFace.
    void Select(int c, int b) { editor.SelectBlock(0, c, b); }

    ScriptedSheet sheet;
    RecordingHost host;
    // Declared after the sheet and the host, since it is built from both and members are
    // constructed in order of declaration.
    CZstEditor editor{host, sheet};
};

TEST_F(ZstEditorTest, NewZSegmentOnAnEmptyModel) {
    sheet.steps = {Accept(1.5, 3.0)};
    ASSERT_TRUE(editor.IsEnabled(ID_ZSEG_NEW));
    ASSERT_TRUE(editor.Execute(ID_ZSEG_NEW));

    ASSERT_EQ(sheet.requests.size(), 1u);
    EXPECT_EQ(sheet.requests[0].title, "New z-segment");
    EXPECT_EQ(sheet.requests[0].sheetMode, 1);
    EXPECT_EQ(sheet.requests[0].header, "Veritane");
    EXPECT_TRUE(sheet.requests[0].existingMaterials.empty());
    // The sheet opens with a proposal of 2.4 high and 6 wide. The accepted 1.5 and 3 replace it in
    // the block checked below.
    EXPECT_FLOAT_EQ(sheet.seen[0].height, 2.4f);
    EXPECT_FLOAT_EQ(sheet.seen[0].topWidth, 6.0f);
    EXPECT_FLOAT_EQ(sheet.seen[0].bottomWidth, 6.0f);
    EXPECT_EQ(sheet.seen[0].columnIndex, 0);

    EXPECT_EQ(editor.faces.size(), 2u);
    EXPECT_EQ(ZSEG_MODEL_STATE.faceCount, 1);
    EXPECT_EQ(ZSEG_MODEL_STATE.currentFace, 1);
    EXPECT_EQ(ZSEG_MODEL_STATE.sheetMode, 1);
    const CZstFace& face = editor.faces[0];
    EXPECT_EQ(face.columnCount, 1);
    EXPECT_EQ(face.columnSlotCount, 2);
    EXPECT_EQ(Column(0).blockCount, 1);
    EXPECT_EQ(Column(0).slotCount, 500);
    EXPECT_EQ(Column(0).blocks.size(), 500u);
    EXPECT_FLOAT_EQ(At(0, 0).height, 1.5f);
    EXPECT_FLOAT_EQ(At(0, 0).topWidth, 3.0f);
    EXPECT_FLOAT_EQ(At(0, 0).bottomWidth, 3.0f);
    EXPECT_EQ(At(0, 0).material.bulkName, "algaas");
    // All colour counters are still 0, so the first pair of the walk is taken.
    EXPECT_EQ(At(0, 0).colourIndex, 0);
    // A first creation ends without a selection.
    EXPECT_EQ(face.hasSelection, 0);
    EXPECT_EQ(editor.hasSelection, 0);
    // One snapshot comes from the command and one from its sheet stage. A cancel takes back the
    // second, which leaves one.
    EXPECT_EQ(editor.undo.Snapshots().size(), 2u);
    EXPECT_GE(host.modified, 1);
    EXPECT_EQ(host.rulerShown, 1);
    ASSERT_EQ(editor.dataBlocks.records.size(), 1u);
    EXPECT_EQ(editor.dataBlocks.records[0].GetValue("material_label"), "algaas");
    EXPECT_FALSE(editor.IsEnabled(ID_ZSEG_NEW));
}

// Whether a structure exists is decided by faceCount, not by the length of the face list: after
// the cancel the list still has its two entries, yet New is enabled again.
TEST_F(ZstEditorTest, CancelledNewZSegmentLeavesNoFace) {
    sheet.steps = {Cancel()};
    editor.NewZSegment();
    EXPECT_EQ(ZSEG_MODEL_STATE.faceCount, 0);
    EXPECT_EQ(ZSEG_MODEL_STATE.currentFace, 0);
    EXPECT_EQ(editor.faces.size(), 2u); // the two faces stay in the list
    EXPECT_EQ(editor.faces[0].columnCount, 0);
    EXPECT_EQ(editor.sheetAccepted, 0);
    EXPECT_EQ(editor.undo.Snapshots().size(), 1u); // the sheet stage's snapshot went
    EXPECT_EQ(host.rulerShown, 0);
    EXPECT_TRUE(editor.IsEnabled(ID_ZSEG_NEW));
}

TEST_F(ZstEditorTest, NewZSegmentBesideTheSelectedColumn) {
    UseFace({{"mat_a"}, {"mat_b"}});
    Select(0, 0);
    sheet.steps = {Accept(1, 2, "mat_c")};
    // Calls the sheet stage directly, because the New command is disabled while a face exists.
    editor.RunNewZSegmentSheet();
    EXPECT_EQ(editor.faces[0].columnCount, 3);
    // The slot count jumps from 2 to 12 although just one column was added. The new column goes in
    // right of the selected one and pushes "mat_b" from index 1 to 2.
    EXPECT_EQ(editor.faces[0].columnSlotCount, 12);
    EXPECT_EQ(Names(0), std::vector<std::string>{"mat_a"});
    EXPECT_EQ(Names(1), std::vector<std::string>{"mat_c"});
    EXPECT_EQ(Names(2), std::vector<std::string>{"mat_b"});
    EXPECT_EQ(editor.faces[0].selectedColumn, 1);
    EXPECT_EQ(editor.faces[0].selectedBlock, 0);
    // The selection moves to the new block, so the mark on the old one has to go.
    EXPECT_EQ(At(0, 0).selected, 0);
}

TEST_F(ZstEditorTest, EnableRules) {
    EXPECT_TRUE(editor.IsEnabled(ID_ZSEG_NEW));
    for (int id : {ID_ZSEG_ADD_NEW, ID_ZSEG_CUT, ID_ZSEG_COPY, ID_ZSEG_PASTE,
                   ID_ZSEG_PASTE_MATERIAL, ID_ZSEG_PASTE_MATERIAL_ALL, ID_ZSEG_MODIFY})
        EXPECT_FALSE(editor.IsEnabled(id)) << id;
    EXPECT_FALSE(editor.Execute(32878)); // not a z-segment command

    UseFace({{"gaas", "void"}});
    EXPECT_FALSE(editor.IsEnabled(ID_ZSEG_NEW));
    EXPECT_FALSE(editor.IsEnabled(ID_ZSEG_ADD_NEW)); // nothing selected
    Select(0, 0);
    for (int id : {ID_ZSEG_ADD_NEW, ID_ZSEG_CUT, ID_ZSEG_COPY, ID_ZSEG_MODIFY})
        EXPECT_TRUE(editor.IsEnabled(id)) << id;
    EXPECT_FALSE(editor.IsEnabled(ID_ZSEG_PASTE)); // nothing copied
    editor.Execute(ID_ZSEG_COPY);
    for (int id : {ID_ZSEG_PASTE, ID_ZSEG_PASTE_MATERIAL, ID_ZSEG_PASTE_MATERIAL_ALL})
        EXPECT_TRUE(editor.IsEnabled(id)) << id;

    Select(0, 1); // a block named exactly "void" can be cut but not copied
    EXPECT_TRUE(editor.IsEnabled(ID_ZSEG_CUT));
    EXPECT_FALSE(editor.IsEnabled(ID_ZSEG_COPY));

    // Modify needs the face's selected indices only, not its selection flag.
    editor.faces[0].hasSelection = 0;
    EXPECT_TRUE(editor.IsEnabled(ID_ZSEG_MODIFY));
    EXPECT_FALSE(editor.IsEnabled(ID_ZSEG_CUT));
    // The selected indices are still set, but without a current face they refer to nothing.
    ZSEG_MODEL_STATE.currentFace = 0;
    EXPECT_FALSE(editor.IsEnabled(ID_ZSEG_MODIFY));
}

TEST_F(ZstEditorTest, AddPutsTheNewBlockAboveTheSelectedOne) {
    UseFace({{"mat_a", "mat_b", "mat_c"}});
    Select(0, 2);
    sheet.steps = {Accept(2, 6, "top")};
    editor.AddNewZSegment();
    EXPECT_EQ(sheet.requests[0].title, "Add new z-segment");
    EXPECT_EQ(sheet.requests[0].sheetMode, 2);
    EXPECT_EQ(sheet.seen[0].blockIndex, 3);
    EXPECT_EQ(Names(0), (std::vector<std::string>{"mat_a", "mat_b", "mat_c", "top"}));
    // Inserting a block also adds a slot, 500 to 501, so the spare room does not shrink.
    EXPECT_EQ(Column(0).slotCount, 501);
    EXPECT_EQ(editor.faces[0].selectedBlock, 3);
    EXPECT_EQ(At(0, 3).selected, 1);

    // Inserting above block 0 puts the new one at index 1 and moves the blocks above it up by one.
    Select(0, 0);
    sheet.steps = {Accept(2, 6, "low")};
    editor.AddNewZSegment();
    EXPECT_EQ(Names(0), (std::vector<std::string>{"mat_a", "low", "mat_b", "mat_c", "top"}));
    EXPECT_EQ(editor.faces[0].selectedBlock, 1);

    sheet.steps = {Cancel()};
    editor.AddNewZSegment();
    // Three blocks at the start plus the two accepted ones. The cancelled sheet adds none.
    EXPECT_EQ(Column(0).blockCount, 5);
}

TEST_F(ZstEditorTest, AddStartsFromTheBlockBelow) {
    UseFace({{"mat_a"}});
    At(0, 0).geometry.planeNumber = 7;
    At(0, 0).topWidth = 4.0f;
    Select(0, 0);
    // A cancel is enough, because only the proposal shown by the sheet is of interest here.
    sheet.steps = {Cancel()};
    editor.AddNewZSegment();
    EXPECT_EQ(sheet.seen[0].geometry.planeNumber, 7);
    // The proposed bottom width is the top width of the block below, 4, so that the edges meet.
    // Plane number and height are taken over as well.
    EXPECT_FLOAT_EQ(sheet.seen[0].bottomWidth, 4.0f);
    EXPECT_FLOAT_EQ(sheet.seen[0].height, 1.0f);
}

TEST_F(ZstEditorTest, AddWithEqualWidthsEvensTheColumn) {
    UseFace({{"mat_a", "mat_b", "mat_c"}}, 6.0f);
    Select(0, 1);
    // The new block gets 4 at both edges, and the three existing blocks follow from 6 to 4 so that
    // the column keeps straight sides.
    sheet.steps = {Accept(1, 4)};
    editor.AddNewZSegment();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(At(0, i).topWidth, 4.0f) << i;
        EXPECT_FLOAT_EQ(At(0, i).bottomWidth, 4.0f) << i;
    }
}

// Two columns of three blocks; block 1 of column 0 grows by 1 at both edges.
TEST_F(ZstEditorTest, ModifyPassesAWidthChangeToTheNeighbours) {
    // The selected block is void, which is what sends the change to the neighbours. It grows by 1,
    // so the block beside it shrinks by 1 and the row keeps its total: 7 + 5 = 12. The blocks
    // above and below in both columns adapt just the edge that touches the changed row, hence 7 at
    // the bottom of block 2 but still 6 at its top.
    UseFace({{"gaas", "void", "gaas"}, {"inp", "inp", "inp"}}, 6.0f);
    Select(0, 1);
    sheet.steps = {Accept(1, 7)};
    editor.ModifyZSegment();
    EXPECT_EQ(sheet.requests[0].title, "Modify z-segment");
    EXPECT_EQ(sheet.requests[0].sheetMode, 3);

    EXPECT_FLOAT_EQ(At(0, 1).topWidth, 7);
    EXPECT_FLOAT_EQ(At(0, 1).bottomWidth, 7);
    EXPECT_FLOAT_EQ(At(1, 1).topWidth, 5);
    EXPECT_FLOAT_EQ(At(1, 1).bottomWidth, 5);
    EXPECT_FLOAT_EQ(At(0, 2).bottomWidth, 7);
    EXPECT_FLOAT_EQ(At(0, 2).topWidth, 6);
    EXPECT_FLOAT_EQ(At(0, 0).topWidth, 7);
    EXPECT_FLOAT_EQ(At(0, 0).bottomWidth, 6);
    EXPECT_FLOAT_EQ(At(1, 2).bottomWidth, 5);
    EXPECT_FLOAT_EQ(At(1, 0).topWidth, 5);
}

TEST_F(ZstEditorTest, ModifyOfANonVoidBlockEvensItsColumn) {
    // Differs from the void case in the name of the selected block alone. Its whole column now
    // goes to 7 while the neighbour stays at 6, so each row grows from 12 to 13 instead of keeping
    // its total.
    UseFace({{"gaas", "algaas", "gaas"}, {"inp", "inp", "inp"}}, 6.0f);
    Select(0, 1);
    sheet.steps = {Accept(1, 7)};
    editor.ModifyZSegment();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(At(0, i).topWidth, 7) << i;
        EXPECT_FLOAT_EQ(At(0, i).bottomWidth, 7) << i;
        EXPECT_FLOAT_EQ(At(1, i).topWidth, 6) << i;
        EXPECT_FLOAT_EQ(At(1, i).bottomWidth, 6) << i;
    }
}

TEST_F(ZstEditorTest, ModifyGivesTheHeightToTheWholeRow) {
    // Column 2 ends at row 0, so passing the height along row 1 meets a column that has no block
    // there.
    UseFace({{"mat_a", "mat_b"}, {"mat_c", "mat_d"}, {"mat_e"}});
    Select(1, 1);
    sheet.steps = {Accept(2.5, 6)};
    editor.ModifyZSegment();
    EXPECT_FLOAT_EQ(At(0, 1).height, 2.5f);
    EXPECT_FLOAT_EQ(At(1, 1).height, 2.5f);
    EXPECT_FLOAT_EQ(At(0, 0).height, 1.0f);
    EXPECT_EQ(editor.faces[0].selectedColumn, 1);
    EXPECT_EQ(editor.faces[0].selectedBlock, 1);
}

TEST_F(ZstEditorTest, ModifyWithoutADocumentOrCancelled) {
    UseFace({{"mat_a"}});
    Select(0, 0);
    host.hasDocument = false;
    editor.ModifyZSegment();
    // Without a document the command stops before it opens the sheet, and no snapshot is left
    // behind.
    EXPECT_TRUE(sheet.requests.empty());
    EXPECT_TRUE(editor.undo.Snapshots().empty());

    host.hasDocument = true;
    sheet.steps = {[](CDataBlock& block) {
        block.geometry.thickness = 9;
        return false;
    }};
    editor.ModifyZSegment();
    // The sheet changed the work copy, and a cancel means that it is not written back to the face.
    EXPECT_FLOAT_EQ(At(0, 0).height, 1.0f);
    EXPECT_TRUE(editor.undo.Snapshots().empty());
    EXPECT_EQ(host.modified, 0);
    EXPECT_EQ(host.invalidated, 1);
}

TEST_F(ZstEditorTest, CutRemovesAndPasteBringsBack) {
    UseFace({{"mat_a", "mat_b"}, {"mat_c"}});
    Select(1, 0);
    editor.Execute(ID_ZSEG_CUT);
    EXPECT_EQ(editor.faces[0].columnCount, 1); // the column of its only block went
    // The copied block has its source face noted as a number counted from 1.
    EXPECT_EQ(editor.copySourceFace, 1);
    EXPECT_EQ(editor.hasSelection, 0);

    Select(0, 0);
    editor.Execute(ID_ZSEG_PASTE);
    EXPECT_EQ(Names(0), (std::vector<std::string>{"mat_a", "mat_c", "mat_b"}));
    EXPECT_EQ(editor.faces[0].selectedBlock, 1);
    // A pasted block takes the top width of the block below as its own bottom width, so the stack
    // stays joined.
    EXPECT_FLOAT_EQ(At(0, 1).bottomWidth, At(0, 0).topWidth);

    Select(0, 2); // the copied block stays for further pastes
    editor.Execute(ID_ZSEG_PASTE);
    EXPECT_EQ(Names(0), (std::vector<std::string>{"mat_a", "mat_c", "mat_b", "mat_c"}));

    Select(0, 1);
    editor.Execute(ID_ZSEG_CUT);
    EXPECT_EQ(Names(0), (std::vector<std::string>{"mat_a", "mat_b", "mat_c"}));
    // The two pastes raised the slots from 500 to 502, and the cut lowers blockCount without
    // giving a slot back.
    EXPECT_EQ(Column(0).slotCount, 502);
}

TEST_F(ZstEditorTest, CutWithoutADocumentOnlySavesASnapshot) {
    UseFace({{"mat_a"}});
    Select(0, 0);
    host.hasDocument = false;
    editor.RemoveSelectedBlock();
    EXPECT_EQ(Column(0).blockCount, 1);
    // The snapshot is saved ahead of the document check, whereas Modify without a document leaves
    // none.
    EXPECT_EQ(editor.undo.Snapshots().size(), 1u);
}

TEST_F(ZstEditorTest, VoidRowsDisappear) {
    UseFace({{"mat_a", "void", "mat_b", "void macro"}, {"mat_c", "void"}, {"mat_d", "", "mat_e"}});
    Select(0, 2);
    // A row goes when each column that reaches it is void there. Row 1 holds "void", "void" and an
    // empty name, and row 3 exists in column 0 alone. Row 2 stays because of "mat_b" and "mat_e".
    editor.NormalizeCurrentFace();
    EXPECT_EQ(Names(0), (std::vector<std::string>{"mat_a", "mat_b"}));
    EXPECT_EQ(Names(1), std::vector<std::string>{"mat_c"});
    EXPECT_EQ(Names(2), (std::vector<std::string>{"mat_d", "mat_e"}));
    // Rows 1 and 3 went; the selection follows its block "mat_b" down past the first only.
    EXPECT_EQ(editor.faces[0].hasSelection, 1);
    EXPECT_EQ(editor.faces[0].selectedBlock, 1);
    Select(0, 1);
    // Row 1 is now "void" in column 0 and "v" in column 2, and column 1 does not reach it, so the
    // row goes. Row 0 stays despite the "void macro" in column 1, since the other two columns have
    // a material there.
    At(0, 1).material.bulkName = "void";
    At(1, 0).material.bulkName = "void macro";
    At(2, 1).material.bulkName = "v";
    editor.NormalizeCurrentFace(); // the selected block's own row: the one below it
    EXPECT_EQ(Names(0), std::vector<std::string>{"mat_a"});
    EXPECT_EQ(editor.faces[0].selectedBlock, 0);

    // A column of void blocks goes with its rows.
    UseFace({{"void"}, {"mat_a"}, {"void"}});
    // The middle column's "mat_a" keeps row 0 alive, so the two void columns stay with it. With no
    // material left in the row, the face below ends up with no columns.
    editor.NormalizeCurrentFace();
    EXPECT_EQ(editor.faces[0].columnCount, 3);
    UseFace({{"void"}, {"void macro"}});
    editor.NormalizeCurrentFace();
    EXPECT_EQ(editor.faces[0].columnCount, 0);
}

TEST_F(ZstEditorTest, MaterialPastes) {
    UseFace({{"mat_a", "void", "mat_b"}, {"mat_x", "mat_x", "mat_x"}});
    At(0, 0).material.activeName = "qw";
    At(0, 0).colourIndex = 7;
    At(0, 0).styleIndex = 4;
    Select(0, 0);
    editor.CopySelectedBlock();
    EXPECT_TRUE(editor.undo.Snapshots().empty()); // Copy saves none

    Select(0, 2);
    // Colour and style travel with the material, so the target looks like its source at once
    // without a new colour being picked.
    editor.Execute(ID_ZSEG_PASTE_MATERIAL);
    EXPECT_EQ(At(0, 2).material.bulkName, "mat_a");
    EXPECT_EQ(At(0, 2).material.activeName, "qw");
    EXPECT_EQ(At(0, 2).colourIndex, 7);
    EXPECT_EQ(At(0, 2).styleIndex, 4);
    EXPECT_EQ(At(0, 1).material.bulkName, "void");

    // Renamed so that the second paste has something to change. The void block in row 1 must be
    // passed over, or the gap in the structure would be filled with material.
    At(0, 2).material.bulkName = "mat_c";
    editor.Execute(ID_ZSEG_PASTE_MATERIAL_ALL);
    EXPECT_EQ(Names(0), (std::vector<std::string>{"mat_a", "void", "mat_a"}));
}

TEST_F(ZstEditorTest, ShareColoursGroupsEqualBlocks) {
    UseFace({{"mat_a", "mat_a", "mat_b", "mat_a", "contact_n"}, {"mat_a", "contact_p"}});
    At(0, 1).geometry.concentration = 2e14f;   // differs from block 0 only there
    At(0, 3).material.label = "another label"; // equal to block 0
    // The blocks are visited column by column, and each takes the pair of an equal one or the next
    // new pair. Column 0 gives 0, 1, 2, 0, 3: block 1 differs in its geometry, so equal material
    // alone is not enough, and block 3 matches block 0 because labels do not count.
    editor.ShareColours();
    EXPECT_EQ(At(0, 0).colourIndex, 0);
    EXPECT_EQ(At(0, 0).styleIndex, 0);
    EXPECT_EQ(At(0, 1).colourIndex, 1);
    EXPECT_EQ(At(0, 2).colourIndex, 2);
    EXPECT_EQ(At(0, 2).styleIndex, 2);
    EXPECT_EQ(At(0, 3).colourIndex, 0);
    EXPECT_EQ(At(0, 4).colourIndex, 3);
    EXPECT_EQ(At(1, 0).colourIndex, 0);
    // Compared only with rows below its own column's height: the contact block of row 4
    // in column 0 is not reached, so it gets a colour of its own.
    EXPECT_EQ(At(1, 1).colourIndex, 4);
    EXPECT_EQ(At(1, 1).styleIndex, 4);
}

TEST_F(ZstEditorTest, ContactBlocksShareAColour) {
    // Both contacts stand in one column, so the second finds the first and shares its colour
    // although their names differ.
    UseFace({{"mat_a", "contact_n", "contact_p"}});
    editor.ShareColours();
    EXPECT_EQ(At(0, 1).colourIndex, 1);
    EXPECT_EQ(At(0, 2).colourIndex, 1);
}

TEST_F(ZstEditorTest, PickColourWalksTheLeastUsedPairs) {
    UseFace({{"mat_a"}});
    At(0, 0).colourIndex = 5;
    At(0, 0).styleIndex = 9;
    CBlockMaterial material;
    material.bulkName = "new";
    std::set<std::pair<int, int>> pairs;
    // Colour and style advance together, modulo 23 and 15. The two numbers have no common factor,
    // so the first 23 * 15 = 345 steps meet each pair exactly once.
    for (int i = 0; i < 23 * 15; ++i) {
        int colour = -1;
        int style = -1;
        // The three -1 are the face, column and block to leave out, here none.
        editor.PickColour(material, -1, -1, -1, colour, style);
        EXPECT_EQ(colour, i % 23);
        EXPECT_EQ(style, i % 15);
        pairs.insert({colour, style});
    }
    EXPECT_EQ(pairs.size(), 345u);
    int colour = -1;
    int style = -1;
    // Every pair used once: the walk goes on into the second pass after 400 steps.
    editor.PickColour(material, -1, -1, -1, colour, style);
    // Steps 345 to 399 meet pairs that are already used once, and the first pass takes none of
    // them. The second pass accepts one earlier use and starts at step 400, which is colour 9 and
    // style 10, so that counter rises to 2.
    EXPECT_EQ(colour, 400 % 23);
    EXPECT_EQ(style, 400 % 15);
    EXPECT_EQ(ZSEG_MODEL_STATE.colourUse[9][10], 2);

    // An equal material gives its block's pair, unless that block is excluded.
    material.bulkName = "mat_a";
    editor.PickColour(material, -1, -1, -1, colour, style);
    EXPECT_EQ(colour, 5);
    EXPECT_EQ(style, 9);
    // Reusing an equal block's pair counts as a use too.
    EXPECT_EQ(ZSEG_MODEL_STATE.colourUse[5][9], 2);
    // With the block at 0, 0, 0 left out there is no match, so the walk runs again. Step 400 now
    // has a count of 2, and step 401 gives 10 and 11.
    editor.PickColour(material, 0, 0, 0, colour, style);
    EXPECT_EQ(colour, 10);
    EXPECT_EQ(style, 11);

    // With every counter at 10 or more, the outputs stay.
    for (auto& row : ZSEG_MODEL_STATE.colourUse)
        for (int& counter : row)
            counter = 10;
    // The outputs are written only when a pair is found, so a caller has to give them usable
    // values first.
    colour = style = 42;
    editor.PickColour(material, 0, 0, 0, colour, style);
    EXPECT_EQ(colour, 42);
    EXPECT_EQ(style, 42);
}

TEST_F(ZstEditorTest, SevenCommandsKeepSixSnapshots) {
    UseFace({{"mat_a"}});
    Select(0, 0);
    editor.CopySelectedBlock(); // saves none
    for (int i = 0; i < 7; ++i) {
        ZSEG_WORK_BLOCK.gap = static_cast<float>(i); // tells the snapshots apart
        // Pasting moves the selection to the new block, so it is set back for the next round.
        Select(0, 0);
        editor.PasteBlock();
    }
    ASSERT_EQ(editor.undo.Snapshots().size(), 6u);
    // The index points at the newest snapshot, the last entry.
    EXPECT_EQ(editor.undo.Index(), 5);
    // The seven pastes save gaps 0 to 6. Only six snapshots fit, so the oldest, gap 0, was dropped
    // and entry k holds k + 1.
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(editor.undo.Snapshots()[k].editedBlock.gap, k + 1.0f) << k;
}

TEST_F(ZstEditorTest, SnapshotRecordsTheGlobalState) {
    sheet.steps = {Accept(1, 6)};
    editor.NewZSegment();
    // Set by hand to values that New did not leave, which shows that SaveSnapshot reads the
    // globals at the moment of the call.
    ZSEG_MODEL_STATE.sheetMode = 3;
    ZSEG_WORK_COLUMN.blockCount = 4;
    ZSEG_WORK_FACE.columnCount = 2;
    editor.undo.SaveSnapshot(0, 1);
    const CVars& newest = editor.undo.Snapshots().back();
    EXPECT_EQ(newest.sheetMode, 3);
    EXPECT_EQ(newest.spareColumn.blockCount, 4);
    EXPECT_EQ(newest.spareFace.columnCount, 2);
    EXPECT_FLOAT_EQ(newest.editedBlock.height, 1.0f);
    EXPECT_EQ(newest.faceCount, 1);
    EXPECT_EQ(newest.currentFace, 1);
    EXPECT_EQ(newest.viewWords[3], 1);
    // The New above took the first colour pair, and its counter is part of the snapshot.
    EXPECT_EQ(newest.colourUse[0][0], 1);
    EXPECT_TRUE(newest.face.columns.empty()); // the faces are not recorded
    EXPECT_TRUE(newest.dataBlocks.records.empty());
}

TEST_F(ZstEditorTest, DiscardDropsTheNewest) {
    CUndo undo;
    // Discarding from an empty list does nothing. The index stays one below the number of
    // snapshots, so it is -1 here.
    undo.DiscardSnapshot();
    EXPECT_EQ(undo.Index(), -1);
    ZSEG_MODEL_STATE.sheetMode = 1;
    undo.SaveSnapshot(0, 0);
    ZSEG_MODEL_STATE.sheetMode = 2;
    undo.SaveSnapshot(0, 0);
    undo.DiscardSnapshot();
    ASSERT_EQ(undo.Snapshots().size(), 1u);
    EXPECT_EQ(undo.Index(), 0);
    EXPECT_EQ(undo.Snapshots()[0].sheetMode, 1);
}

TEST_F(ZstEditorTest, ColumnsGrowPastFiveHundredBlocks) {
    UseFace({{"mat_a"}});
    Select(0, 0);
    editor.CopySelectedBlock();
    for (int i = 0; i < 520; ++i) {
        // Selecting the topmost block makes each paste append at the end, past the 500 slots that
        // the column started with.
        Select(0, Column(0).blockCount - 1);
        editor.PasteBlock();
    }
    EXPECT_EQ(Column(0).blockCount, 521);
    EXPECT_GE(Column(0).blocks.size(), 521u);
    EXPECT_EQ(editor.faces[0].selectedBlock, 520);
    // The data-block array has one record for each block of the first column, so it has to grow
    // along with it.
    EXPECT_EQ(editor.dataBlocks.records.size(), 521u);

    sheet.steps = {Accept(1, 6, "top")};
    editor.AddNewZSegment();
    EXPECT_EQ(Column(0).blockCount, 522);
    EXPECT_EQ(At(0, 521).material.bulkName, "top");
}

TEST_F(ZstEditorTest, DataBlockArrayFollowsTheFirstColumn) {
    UseFace({{"mat_a", "mat_b"}, {"mat_c"}});
    At(0, 1).material.label = "cladding";
    Select(0, 1);
    editor.Execute(ID_ZSEG_COPY);
    editor.Execute(ID_ZSEG_PASTE);
    // Refers to the editor's own list, so after the cut below it shows the updated contents
    // without being fetched again.
    const auto& records = editor.dataBlocks.records;
    ASSERT_EQ(records.size(), 3u);
    // A block without a label is listed under its bulk name. One with a label, such as "cladding",
    // uses that instead. "mat_c" is missing because it stands in the second column.
    EXPECT_EQ(records[0].GetValue("material_label"), "mat_a");
    EXPECT_EQ(records[1].GetValue("material_label"), "cladding");
    EXPECT_EQ(records[2].GetValue("material_label"), "cladding");
    // Field names are case-sensitive, and an unknown one gives an empty string.
    EXPECT_EQ(records[2].GetValue("Material_label"), "");

    Select(0, 0);
    editor.Execute(ID_ZSEG_CUT);
    EXPECT_EQ(records.size(), 2u);
}

TEST_F(ZstEditorTest, SectionFollowsTheSelectedBlock) {
    UseFace({{"mat_a", "mat_b"}});
    At(0, 1).geometry.xSize = 3;
    At(0, 1).geometry.ySize = 4;
    Select(0, 1);
    editor.SyncSectionToDocument();
    // The selected block's section is written to the other block as well, before the host is told
    // to show it.
    EXPECT_EQ(At(0, 0).geometry.xSize, 3);
    EXPECT_EQ(At(0, 0).geometry.ySize, 4);
    ASSERT_EQ(host.sections.size(), 1u);
    EXPECT_EQ(host.sections[0], std::make_pair(3.0, 4.0));
}

TEST_F(ZstEditorTest, NumberingSetsIndicesAndEdgeFlags) {
    UseFace({{"mat_a", "mat_b"}, {"mat_c"}});
    Select(1, 0);
    At(0, 1).edgeFlags = 0xff; // recomputed, not added to
    editor.NumberAndLayOut(true, 0.2f);
    EXPECT_EQ(At(0, 1).blockIndex, 1);
    EXPECT_EQ(At(1, 0).columnIndex, 1);
    // Block 0 of column 0 has a right neighbour in its row. Block 1 above it has none, because
    // column 1 is just one block high, so it gets the no-right flag although its column is not the
    // last. The single block of column 1 is both top and bottom.
    EXPECT_EQ(At(0, 0).edgeFlags, ZST_EDGE_BOTTOM | ZST_EDGE_NO_LEFT | ZST_EDGE_FIRST_FACE);
    EXPECT_EQ(At(0, 1).edgeFlags,
              ZST_EDGE_TOP | ZST_EDGE_NO_LEFT | ZST_EDGE_NO_RIGHT | ZST_EDGE_FIRST_FACE);
    EXPECT_EQ(At(1, 0).edgeFlags,
              ZST_EDGE_TOP | ZST_EDGE_BOTTOM | ZST_EDGE_NO_RIGHT | ZST_EDGE_FIRST_FACE);
    EXPECT_EQ(At(1, 0).selected, 1); // the layout cleared it, the pass selects again
    // Column 1 starts where column 0 ends, at its width of 6.
    EXPECT_FLOAT_EQ(At(1, 0).bottomLeft.x, 6.0f);
}

} // namespace

// The editor forgets its structure with the project: it is then as in a started program,
// and a New z-segment starts from what the first one of that program was given.
TEST_F(ZstEditorTest, ForgetStructureLeavesTheEditorAsAtStart) {
    // Leaves something of every kind to forget: a used colour pair, undo snapshots, a structure
    // with a selection, a copied block and data-block records.
    sheet.steps = {Accept(1.5, 3.0, "gaas")};
    ASSERT_TRUE(editor.Execute(ID_ZSEG_NEW));
    // Copied by value, because the list grows with the next sheet and a reference into it could
    // then dangle.
    const CDataBlock firstEdited = sheet.seen[0];
    UseFace({{"gaas", "inp"}, {"gaas"}});
    Select(0, 1);
    editor.CopySelectedBlock();
    editor.SyncDataBlockArray();
    ASSERT_TRUE(editor.CanPaste());

    editor.ForgetStructure();
    // The face list itself is emptied here, while a cancelled New keeps its two entries.
    EXPECT_TRUE(editor.faces.empty());
    EXPECT_EQ(editor.hasSelection, 0);
    EXPECT_EQ(editor.copySourceFace, 0);
    EXPECT_TRUE(editor.undo.Snapshots().empty());
    EXPECT_TRUE(editor.dataBlocks.records.empty());
    EXPECT_EQ(ZSEG_MODEL_STATE.faceCount, 0);
    EXPECT_EQ(ZSEG_MODEL_STATE.currentFace, 0);
    for (int command : {ID_ZSEG_ADD_NEW, ID_ZSEG_CUT, ID_ZSEG_COPY, ID_ZSEG_PASTE, ID_ZSEG_MODIFY})
        EXPECT_FALSE(editor.IsEnabled(command)) << command;
    ASSERT_TRUE(editor.IsEnabled(ID_ZSEG_NEW));

    sheet.steps = {Accept(1.5, 3.0)};
    ASSERT_TRUE(editor.Execute(ID_ZSEG_NEW));
    const CDataBlock& edited = sheet.seen.back();
    EXPECT_EQ(edited.material.bulkName, firstEdited.material.bulkName);
    EXPECT_EQ(edited.material.label, firstEdited.material.label);
    EXPECT_EQ(edited.columnIndex, firstEdited.columnIndex);
    // The first New had already used colour 0. Getting it again shows that the colour counters
    // were reset too.
    EXPECT_EQ(At(0, 0).colourIndex, 0);
    EXPECT_EQ(Column(0).blockCount, 1);
    EXPECT_EQ(editor.undo.Snapshots().size(), 2u);
}
