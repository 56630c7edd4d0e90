// The z-segment records: copies, material equality, layout, extents and drawing colours.
#include "app/model/program_constants.h"
#include "app/model/zsegment_work.h"

#include <gtest/gtest.h>

namespace {

// Sets the four sizes and leaves the rest as constructed. The corner points get their positions
// from a later LayOut, so a test that reads corners has to lay out first.
CDataBlock Block(float height, float bottomWidth, float topWidth, float gap = 0.0f) {
    CDataBlock block;
    block.height = height;
    block.bottomWidth = bottomWidth;
    block.topWidth = topWidth;
    block.gap = gap;
    return block;
}

// The used part of a column is given by blockCount, not by the size of the vector. With two blocks
// the vector holds five entries, so code that walks blocks.size() instead of the count would pick
// up three default blocks.
CZstColumn Column(std::vector<CDataBlock> blocks) {
    CZstColumn column;
    // Read the count before the move below, which leaves the argument in an unspecified state.
    column.blockCount = static_cast<int>(blocks.size());
    column.blocks = std::move(blocks);
    column.blocks.resize(column.blocks.size() + 3); // unused slots
    return column;
}

// Unlike a column, a face gets no spare entries here, so columnCount equals columns.size().
CZstFace Face(std::vector<CZstColumn> columns) {
    CZstFace face;
    face.columnCount = static_cast<int>(columns.size());
    face.columns = std::move(columns);
    return face;
}

// Selection indices count from 0, so -1 stands for no selection. The current face counts from 1,
// so there 0 means that no face is current. The last two checks read program-wide objects and need
// them unchanged since start.
TEST(ZSegmentModel, ConstructionValues) {
    const CDataBlock block;
    EXPECT_EQ(block.styleIndex, 2);
    EXPECT_EQ(block.reservedRect[0], 100);
    EXPECT_EQ(block.reservedRect[3], 200);
    EXPECT_EQ(block.geometry.dopant, "no_doping");
    EXPECT_FLOAT_EQ(block.geometry.concentration, 1.0e14f);
    EXPECT_EQ(block.geometry.planeNumber, 2);
    EXPECT_EQ(CZstColumn().selectedBlock, -1);
    EXPECT_EQ(CZstColumn().reserved, -1);
    EXPECT_EQ(ZSEG_WORK_FACE.selectedColumn, -1);
    EXPECT_EQ(ZSEG_MODEL_STATE.currentFace, 0);
}

// The changes go one level deeper each time: a string, a list, a field inside a list element. A
// copy that shared storage at one of these levels would show the change in the original.
TEST(ZSegmentModel, CopiesAreDeep) {
    CDataBlock block;
    block.material.bulkName = "algaas";
    block.geometry.xDensify = {0.5, 1.5};
    block.geometry.uniformDoping.push_back({0, 1, 0, 1, "n_doping", 1e17});
    block.maskLayers = {3};
    CZstFace face = Face({Column({block})});
    // The face holds blocks in two places, its columns and its copied blocks, and the copy must
    // separate both.
    face.copiedBlocks.push_back(block);

    CZstFace copy = face;
    CDataBlock& copied = copy.columns[0].blocks[0];
    copied.material.bulkName = "gaas";
    copied.geometry.xDensify.push_back(2.0);
    copied.geometry.uniformDoping[0].dopant = "p_doping";
    copied.maskLayers.clear();
    copy.copiedBlocks[0].spareText = "x";

    const CDataBlock& original = face.columns[0].blocks[0];
    EXPECT_EQ(original.material.bulkName, "algaas");
    EXPECT_EQ(original.geometry.xDensify.size(), 2u);
    EXPECT_EQ(original.geometry.uniformDoping[0].dopant, "n_doping");
    EXPECT_EQ(original.maskLayers.size(), 1u);
    EXPECT_EQ(face.copiedBlocks[0].spareText, "");
}

// A difference of 0.00005 still counts as equal and one of 0.0001 does not. The label takes no
// part in the comparison, while names are compared with their case.
TEST(ZSegmentModel, MaterialEquality) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(CBlockMaterial&);
        bool equal;
    };
    // The numeric cases assign the value outright, so it is the difference only as long as these
    // fields start at 0. Note that 0.0001f is slightly below the double 0.0001: widened and held
    // against a double limit, the "grading to" case would come out equal.
    const Case cases[] = {
        {"bulk value by 0.00005", [](CBlockMaterial& m) { m.bulkValues[5] = 0.00005; }, true},
        {"bulk value by 0.0001", [](CBlockMaterial& m) { m.bulkValues[5] = 0.0001; }, false},
        {"active value by 0.00005", [](CBlockMaterial& m) { m.activeValues[0] = 0.00005; }, true},
        {"active value by 0.0001", [](CBlockMaterial& m) { m.activeValues[0] = 0.0001; }, false},
        {"grading from by 0.00005", [](CBlockMaterial& m) { m.gradingFrom = 0.00005f; }, true},
        {"grading to by 0.0001", [](CBlockMaterial& m) { m.gradingTo = 0.0001f; }, false},
        {"label", [](CBlockMaterial& m) { m.label = "other"; }, true},
        {"bulk name case", [](CBlockMaterial& m) { m.bulkName = "AlGaAs"; }, false},
        {"active name", [](CBlockMaterial& m) { m.activeName = "qw"; }, false},
        {"graded parameter", [](CBlockMaterial& m) { m.gradedParameter = 2; }, false},
        {"grading direction", [](CBlockMaterial& m) { m.gradingDirection = "-y"; }, false},
    };
    CBlockMaterial base;
    base.bulkName = "algaas";
    base.activeName = "void";
    base.gradingDirection = "+y";
    base.label = "mine";
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the changes from adding up.
        CBlockMaterial other = base;
        c.change(other);
        EXPECT_EQ(base == other, c.equal) << c.what;
        // The swapped operands check that the comparison is symmetric.
        EXPECT_EQ(other == base, c.equal) << c.what;
    }
}

TEST(ZSegmentModel, GeometryResetEmptiesLists) {
    CBlockGeometry geometry;
    geometry.xSize = 7;
    geometry.dopant = "p_doping";
    geometry.yDensify = {1};
    // Two default entries are enough, since the check is on the list being emptied and not on its
    // contents.
    geometry.uniformDoping.resize(2);
    geometry.ResetToDefaults();
    EXPECT_EQ(geometry.xSize, 1.0);
    EXPECT_EQ(geometry.dopant, "no_doping");
    EXPECT_TRUE(geometry.yDensify.empty());
    EXPECT_TRUE(geometry.uniformDoping.empty());
}

TEST(ZSegmentModel, ColumnStacksBlocksWithGaps) {
    CZstColumn column = Column({Block(1, 4, 3, 0.5f), Block(2, 9, 3)});
    // Set beforehand to show that LayOut clears the selection mark. Code that wants to keep a
    // block marked has to set it again after the layout.
    column.blocks[0].selected = 1;
    // No left neighbour, so the column starts at x = 0. The last two arguments switch the minimum
    // drawn height on and give its value.
    column.LayOut(nullptr, false, 0.0f);
    const CDataBlock& lower = column.blocks[0];
    const CDataBlock& upper = column.blocks[1];
    EXPECT_EQ(lower.selected, 0);
    EXPECT_FLOAT_EQ(lower.bottomRight.x, 4);
    EXPECT_FLOAT_EQ(lower.topRight.x, 3);
    EXPECT_FLOAT_EQ(lower.topLeft.y, 1);
    // The upper block starts on the lower one's top edge plus its gap and takes its top
    // width as its bottom width.
    EXPECT_FLOAT_EQ(upper.bottomLeft.y, 1.5f);
    EXPECT_FLOAT_EQ(upper.bottomWidth, 3);
    EXPECT_FLOAT_EQ(upper.topLeft.y, 3.5f);
    EXPECT_EQ(column.blocks[2].topLeft.y, 0.0f); // unused slots stay untouched
}

// With a minimum of 3, a block 1 high is drawn up to y = 3 while its stored height stays 1. That
// is why the second layout, without the clamp, gets back to 1.
TEST(ZSegmentModel, ClampRaisesOnlyTheDrawnHeight) {
    CZstColumn column = Column({Block(1, 2, 2)});
    column.LayOut(nullptr, true, 3.0f);
    EXPECT_FLOAT_EQ(column.blocks[0].topLeft.y, 3.0f);
    EXPECT_FLOAT_EQ(column.blocks[0].height, 1.0f);
    column.LayOut(nullptr, false, 3.0f);
    EXPECT_FLOAT_EQ(column.blocks[0].topLeft.y, 1.0f);
}

TEST(ZSegmentModel, BlockLeansAgainstItsLeftNeighbour) {
    // Left: a block narrowing from 4 to 3, 1 high; right: two blocks, the lower of height 5.
    CZstFace face = Face({Column({Block(1, 4, 3)}), Column({Block(5, 2, 2), Block(2, 2, 2)})});
    // The left block's right edge runs from x = 4 at the bottom to 3 at the top, a slant of -1.
    // The right block, 2 wide, therefore covers 4 to 6 at the bottom and 3 to 5 at the top. Its
    // height of 5 is overwritten in the record with the neighbour's 1, unlike the clamp, which
    // leaves the stored height alone.
    face.LayOut(false, 0.0f);
    const CDataBlock& leaning = face.columns[1].blocks[0];
    EXPECT_FLOAT_EQ(leaning.height, 1.0f); // the neighbour's height
    EXPECT_FLOAT_EQ(leaning.bottomLeft.x, 4.0f);
    EXPECT_FLOAT_EQ(leaning.bottomRight.x, 6.0f);
    EXPECT_FLOAT_EQ(leaning.topLeft.x, 3.0f); // shifted by the neighbour's slant
    EXPECT_FLOAT_EQ(leaning.topRight.x, 5.0f);
    // Above the neighbour's height the column carries on from its own lower block.
    const CDataBlock& above = face.columns[1].blocks[1];
    EXPECT_FLOAT_EQ(above.bottomLeft.x, 3.0f);
    EXPECT_FLOAT_EQ(above.bottomLeft.y, 1.0f);
    // The upper block has no neighbour in its row and keeps its own height: 1 + 2 = 3.
    EXPECT_FLOAT_EQ(above.topLeft.y, 3.0f);
}

TEST(ZSegmentModel, FaceExtent) {
    // Both empty forms have to be answered with zeros before a block is read: a face without
    // columns, and a column whose slots are all unused.
    EXPECT_FLOAT_EQ(Face({}).Extent().right, 0.0f);
    EXPECT_FLOAT_EQ(Face({Column({})}).Extent().top, 0.0f);

    CZstFace face = Face({Column({Block(1, 4, 4), Block(2, 4, 4)}), Column({Block(1, 2, 3.5f)})});
    face.LayOut(false, 0.0f);
    ZstExtent extent = face.Extent();
    EXPECT_FLOAT_EQ(extent.top, 3.0f); // the column with the most blocks
    EXPECT_FLOAT_EQ(extent.left, 0.0f);
    EXPECT_FLOAT_EQ(extent.bottom, 0.0f);
    EXPECT_FLOAT_EQ(extent.right, 7.5f); // top-right of the widest (top) edge: 4 + 3.5

    // Every block of the last column narrower than 1: block 0's top-right x.
    CZstFace narrow = Face({Column({Block(1, 4, 4)}), Column({Block(1, 0.5f, 0.25f)})});
    // The last column starts at x = 4, so the result is 4 + 0.25 and not the bottom edge's 4 +
    // 0.5.
    narrow.LayOut(false, 0.0f);
    EXPECT_FLOAT_EQ(narrow.Extent().right, 4.25f);

    EXPECT_FLOAT_EQ(face.columns[0].blocks[1].Extent().top, 3.0f);
    // For a single block the right side comes from the bottom edge, 4 + 2 = 6, although its top
    // edge reaches 7.5.
    EXPECT_FLOAT_EQ(face.columns[1].blocks[0].Extent().right, 6.0f);
}

TEST(ZSegmentModel, FaceSelectionCopyAndReset) {
    CDataBlock block = Block(1, 2, 2);
    block.material.bulkName = "gaas";
    CZstFace face = Face({Column({Block(1, 1, 1), block})});
    // Filled so that the copy below has something to empty: CopySelectedBlock also clears
    // columnPart and its count.
    face.columnPart.blocks.resize(3);
    face.columnPart.blockCount = 3;
    face.columnSlotCount = 4;
    EXPECT_TRUE(face.IsValidBlock(0, 1));
    // Index 2 lies inside the vector, which has five entries, but past blockCount, so it is not
    // valid.
    EXPECT_FALSE(face.IsValidBlock(0, 2));
    EXPECT_FALSE(face.IsValidBlock(1, 0));

    face.selectedColumn = 0;
    face.selectedBlock = 1;
    face.CopySelectedBlock();
    ASSERT_EQ(face.copiedBlocks.size(), 1u);
    EXPECT_EQ(face.copiedBlocks[0].material.bulkName, "gaas");
    EXPECT_TRUE(face.columnPart.blocks.empty());
    EXPECT_EQ(face.columnPart.blockCount, 0);

    face.hasSelection = 1;
    face.Reset();
    EXPECT_TRUE(face.columns.empty());
    EXPECT_TRUE(face.copiedBlocks.empty());
    EXPECT_EQ(face.columnCount, 0);
    EXPECT_EQ(face.hasSelection, 0);
    EXPECT_EQ(face.selectedColumn, -1);
    // Reset drops the columns, the copied blocks and the selection but keeps the slot count.
    EXPECT_EQ(face.columnSlotCount, 4);
}

// The states override each other in a fixed order: drop target, then highlight, then selection,
// then void, then the colour table. A void block is therefore light blue whatever its colour
// index, but dark grey once selected. With 23 table entries 22 is the last valid index, and -1 and
// 23 both give the unknown colour.
TEST(ZSegmentModel, FillColours) {
    EXPECT_EQ(ZST_BLOCK_COLOURS.size(), 23u);
    struct Case {
        int colourIndex;
        const char* bulkName;
        int selected, highlight, dropTarget;
        ZstRgb expected;
    };
    const Case cases[] = {
        {0, "gaas", 0, 0, 0, {255, 128, 128}},       {9, "gaas", 0, 0, 0, {44, 130, 64}},
        {22, "gaas", 0, 0, 0, {192, 64, 64}},        {23, "gaas", 0, 0, 0, ZST_UNKNOWN_COLOUR},
        {-1, "gaas", 0, 0, 0, ZST_UNKNOWN_COLOUR},   {3, "void", 0, 0, 0, {176, 216, 255}},
        {3, "void macro", 0, 0, 0, {176, 216, 255}}, {3, "", 0, 0, 0, {176, 216, 255}},
        {3, "void", 1, 0, 0, {60, 60, 60}},          {3, "gaas", 1, 1, 0, {255, 255, 255}},
        {3, "void", 1, 1, 1, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        CDataBlock block;
        block.colourIndex = c.colourIndex;
        block.material.bulkName = c.bulkName;
        block.selected = c.selected;
        block.highlight = c.highlight;
        block.dropTarget = c.dropTarget;
        EXPECT_EQ(block.FillColour(), c.expected) << c.colourIndex << " " << c.bulkName;
    }
}

TEST(ZSegmentModel, DrawingIsFiveWideAndKeepsTheWidths) {
    CZstColumn column = Column({Block(2, 8, 7)});
    column.blocks[0].maskLayers = {4, 6};
    column.LayOut(nullptr, false, 0.0f);
    const CDataBlock& block = column.blocks[0];
    // The corners run from the bottom left anticlockwise: bottom right is 1, top right 2, top left
    // 3.
    const auto quad = block.DrawnQuad();
    EXPECT_FLOAT_EQ(quad[1].x, 5.0f);
    EXPECT_FLOAT_EQ(quad[2].x, 5.0f);
    EXPECT_FLOAT_EQ(quad[2].y, 2.0f);
    EXPECT_FLOAT_EQ(quad[3].x, 0.0f);
    EXPECT_FLOAT_EQ(block.bottomWidth, 8.0f);
    EXPECT_FLOAT_EQ(block.topWidth, 7.0f);
    EXPECT_FLOAT_EQ(block.topRight.x, 7.0f);
    // Marker 1 beside the drawn right edge, over the middle 40 % of the height.
    const auto marker = block.MarkerRect(1);
    EXPECT_FLOAT_EQ(marker[0], 5.6f);
    EXPECT_FLOAT_EQ(marker[1], 0.6f);
    EXPECT_FLOAT_EQ(marker[2], 6.0f);
    EXPECT_FLOAT_EQ(marker[3], 1.4f);
}

} // namespace
