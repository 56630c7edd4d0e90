#include "app/zstructure/zst_view_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CDataBlock Block(float height, float gap, const std::string& bulk, float width = 6.0f) {
    CDataBlock block;
    block.height = height;
    block.gap = gap;
    block.width = block.topWidth = block.bottomWidth = width;
    block.material.bulkName = bulk;
    return block;
}

CZstColumn Column(std::vector<CDataBlock> blocks) {
    CZstColumn column;
    column.blockCount = int(blocks.size());
    column.slotCount = column.blockCount;
    column.blocks = std::move(blocks);
    return column;
}

// Column 0: heights 1 and 2 with a gap of 0.5 between; column 1: one block of a hidden
// or shown material beside the first.
CZstFace TwoColumnFace(const std::string& besideName) {
    CZstFace face;
    face.columns = {Column({Block(1, 0.5f, "algaas"), Block(2, 0, "gaas")}),
                    Column({Block(1, 0, besideName)})};
    face.columnCount = 2;
    return face;
}

// 20 pixels per view unit; the model origin at client (40, 299).
CZstViewTransform Transform() {
    CZstViewTransform transform;
    transform.SetViewport(200, 320);
    return transform;
}

} // namespace

TEST(ZstViewScene, DrawnFaceIsFiveWideAndLeavesTheStoredWidths) {
    CZstFace face = TwoColumnFace("algaas");
    face.columns[0].blocks[1].selected = 1;
    const CZstFace drawn = DrawnFace(face, true, 0.2f);
    const CDataBlock& upper = drawn.columns[0].blocks[1];
    EXPECT_FLOAT_EQ(upper.bottomLeft.x, 0);
    EXPECT_FLOAT_EQ(upper.bottomLeft.y, 1.5f);
    EXPECT_FLOAT_EQ(upper.bottomRight.x, 5);
    EXPECT_FLOAT_EQ(upper.topRight.y, 3.5f);
    EXPECT_EQ(upper.selected, 1);
    // The second column leans against the first one's drawn edge.
    EXPECT_FLOAT_EQ(drawn.columns[1].blocks[0].bottomLeft.x, 5);
    EXPECT_FLOAT_EQ(drawn.columns[1].blocks[0].topRight.x, 10);
    for (const CZstColumn& column : face.columns)
        for (const CDataBlock& block : column.blocks) {
            EXPECT_FLOAT_EQ(block.width, 6);
            EXPECT_FLOAT_EQ(block.topWidth, 6);
            EXPECT_FLOAT_EQ(block.bottomWidth, 6);
        }
}

TEST(ZstViewScene, PickingFindsTheBlockUnderTheClientPoint) {
    const CZstViewTransform transform = Transform();
    struct Case {
        const char* beside;
        int x, y;
        bool found;
        int column, block;
    } cases[] = {
        {"algaas", 50, 290, true, 0, 0},      // inside the bottom block
        {"algaas", 40, 279, true, 0, 0},      // its top-left pixel
        {"algaas", 139, 298, true, 0, 0},     // its last pixel inside
        {"algaas", 50, 250, true, 0, 1},      // the upper block
        {"algaas", 50, 275, false, -1, -1},   // the gap band between them
        {"algaas", 150, 290, true, 1, 0},     // the second column
        {"void", 150, 290, false, -1, -1},    // exactly "void": never hit
        {"void macro", 150, 290, true, 1, 0}, // a void name that is drawn is hit
        {"algaas", 30, 290, false, -1, -1},   // left of everything
    };
    for (const Case& c : cases) {
        const CZstFace drawn = DrawnFace(TwoColumnFace(c.beside), true, 0.2f);
        int column = -1, block = -1;
        EXPECT_EQ(PickBlock(drawn, transform, {c.x, c.y}, column, block), c.found)
            << c.beside << " " << c.x << "," << c.y;
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(block, c.block) << c.x << "," << c.y;
    }
}

TEST(ZstViewScene, PickingFollowsPanAndZoom) {
    CZstViewTransform transform = Transform();
    transform.scaleY = 2; // the upper block now spans model y 1.5..3.5 -> view 4..8
    const CZstFace drawn = DrawnFace(TwoColumnFace("algaas"), true, 0.1f);
    int column = -1, block = -1;
    ASSERT_TRUE(PickBlock(drawn, transform, {50, 320 - 7 * 20}, column, block));
    EXPECT_EQ(block, 1);
    transform.Pan({0, 0}, {100, 0}); // five view units to the right
    EXPECT_FALSE(PickBlock(drawn, transform, {50, 320 - 7 * 20}, column, block));
    ASSERT_TRUE(PickBlock(drawn, transform, {150, 320 - 7 * 20}, column, block));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(block, 1);
}

TEST(ZstViewScene, BlockScreenRectAndTheDragOutline) {
    const CZstFace drawn = DrawnFace(TwoColumnFace("algaas"), true, 0.2f);
    const ZstClientRect rect = BlockScreenRect(drawn.columns[0].blocks[0], Transform());
    EXPECT_EQ(rect, (ZstClientRect{40, 279, 140, 299}));
    EXPECT_EQ((ZstClientRect{140, 299, 40, 279}).Normalized(), rect);
    EXPECT_EQ(rect.Moved(10, -5), (ZstClientRect{50, 274, 150, 294}));
    EXPECT_EQ(rect.Centre(), (ZstClientPoint{90, 289}));
}

TEST(ZstViewScene, DragStartsSixPixelsFromThePress) {
    struct Case {
        int x, y;
        bool started;
    } cases[] = {{5, 5, false}, {-5, -5, false}, {6, 0, true}, {0, -6, true}, {-6, 5, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDragStarted({100, 100}, {100 + c.x, 100 + c.y}), c.started)
            << c.x << "," << c.y;
}

TEST(ZstViewScene, TipNamesTheSegmentFromOneAndItsMacros) {
    CBlockMaterial material;
    material.bulkName = "void macro";
    material.activeName = "qw_well";
    EXPECT_EQ(SegmentTipText(1, material), "Segment:2 Bulk:void macro Active:qw_well");
    EXPECT_EQ(SegmentTipText(0, CBlockMaterial()), "Segment:1 Bulk: Active:");
}

TEST(ZstViewScene, FitHeightsAreThicknessPlusGapOfTheFirstColumn) {
    EXPECT_TRUE(FitHeights({}).empty());
    std::vector<CZstFace> faces(2);
    EXPECT_TRUE(FitHeights(faces).empty());
    faces[0] = TwoColumnFace("algaas");
    faces[0].columns[0].blocks[0].geometry.thickness = 2;
    faces[0].columns[0].blocks.push_back(Block(9, 9, "unused slot"));
    EXPECT_EQ(FitHeights(faces), (std::vector<float>{2.5f, 1.0f}));
}

TEST(ZstViewScene, GridHeightFollowsTheSecondColumnsDrawnBlocks) {
    CZstFace face;
    face.columns = {Column({Block(0.1f, 0, "algaas"), Block(2, 0, "gaas")}),
                    Column({Block(0.1f, 0, "algaas"), Block(2, 0, "gaas")})};
    face.columnCount = 2;
    // Clamped to 0.5, the thin block is drawn five times its height.
    EXPECT_NEAR(DrawnGridHeight(DrawnFace(face, true, 0.5f), 1.0), 1.4, 1e-6);
    EXPECT_NEAR(DrawnGridHeight(DrawnFace(face, true, 0.5f), 0.05), 0.05, 1e-6);
    // Above the top block the heights go on one to one.
    EXPECT_NEAR(DrawnGridHeight(DrawnFace(face, true, 0.5f), 3.1), 3.5, 1e-6);
    // Void blocks do not count.
    face.columns[1].blocks[0].material.bulkName = "void macro";
    EXPECT_NEAR(DrawnGridHeight(DrawnFace(face, true, 0.5f), 1.0), 1.0, 1e-6);
    // No second column, or an empty one: 0.
    face.columns[1] = Column({});
    EXPECT_EQ(DrawnGridHeight(DrawnFace(face, true, 0.5f), 1.0), 0.0);
    face.columns.resize(1);
    EXPECT_EQ(DrawnGridHeight(DrawnFace(face, true, 0.5f), 1.0), 0.0);
}
