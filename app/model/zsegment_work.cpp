/*
 * Models a face of the structure as columns of stacked blocks, and compares, places, measures and
 * colours them. Layout runs downward: the face lays out its columns left to right, each column its
 * blocks bottom to top, and each block stores its four corners. Extents, drawn quads and marker
 * rectangles read those corners, so a layout must come first and again after a size changes.
 * Selection indices held by the face pick the block that gets copied.
 */
#include "app/model/zsegment_work.h"

#include "app/model/text_helpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The tolerance is absolute, not relative: 0.30 and 0.30005 match, and so do 0 and 0.00005. A NaN
// matches nothing, itself included.
bool Close(double a, double b) {
    return std::fabs(a - b) < 1e-4;
}

bool CloseValues(const double (&a)[6], const double (&b)[6]) {
    for (int i = 0; i < 6; ++i)
        if (!Close(a[i], b[i]))
            return false;
    return true;
}

bool CloseSingle(float a, float b) {
    return std::fabs(a - b) < 1e-4f;
}

} // namespace

bool CBlockMaterial::operator==(const CBlockMaterial& other) const {
    return bulkName == other.bulkName && CloseValues(bulkValues, other.bulkValues) &&
           gradedParameter == other.gradedParameter && gradingDirection == other.gradingDirection &&
           CloseSingle(gradingFrom, other.gradingFrom) && CloseSingle(gradingTo, other.gradingTo) &&
           activeName == other.activeName && CloseValues(activeValues, other.activeValues);
}

bool CDataBlock::IsVoid() const {
    return IsVoidMacroName(material.bulkName);
}

// Geometry, corners, sizes and flags stay the block's own, so no new layout is needed afterwards.
void CDataBlock::CopyMaterialFrom(const CDataBlock& other) {
    material = other.material;
    colourIndex = other.colourIndex;
    styleIndex = other.styleIndex;
}

void CDataBlock::LayOut(float x, float y, float z, float shift, bool clamp, float minHeight) {
    bottomLeft = {x, y, z};
    bottomRight = {x + bottomWidth, y, bottomRight.z};
    float h = height;
    // Only the local h is raised: height 0.2 with minHeight 1 puts the top edge at y + 1. Blocks
    // above build on that corner, so they follow the drawn height.
    if (clamp && minHeight > h)
        h = minHeight;
    selected = 0;
    topLeft = {x + shift, y + h, topLeft.z};
    topRight = {x + shift + topWidth, y + h, topRight.z};
}

ZstExtent CDataBlock::Extent() const {
    return {topLeft.y, topLeft.x, bottomRight.x, bottomLeft.y};
}

std::array<ZstPoint, 4> CDataBlock::DrawnQuad() const {
    // Both edges run ZST_DRAWN_WIDTH from their left corner, so the quad keeps the left side's
    // slant.
    const float z = blockDepth;
    return {{{bottomLeft.x, bottomLeft.y, z},
             {bottomLeft.x + ZST_DRAWN_WIDTH, bottomRight.y, z},
             {topLeft.x + ZST_DRAWN_WIDTH, topRight.y, z},
             {topLeft.x, topLeft.y, z}}};
}

ZstRgb CDataBlock::FillColour() const {
    // The range test guards the table access: index 3 gives (0, 255, 0), index 23 or -1 the
    // unknown colour.
    ZstRgb colour = colourIndex >= 0 && colourIndex < ZST_COLOUR_COUNT
                        ? ZST_BLOCK_COLOURS[colourIndex]
                        : ZST_UNKNOWN_COLOUR;
    // Later tests overwrite earlier ones, so their order is the priority: a selected void block
    // shows the selected colour, and a drop target wins over everything.
    if (IsVoid())
        colour = ZST_VOID_COLOUR;
    if (selected)
        colour = ZST_SELECTED_COLOUR;
    if (highlight)
        colour = ZST_HIGHLIGHT_COLOUR;
    if (dropTarget)
        colour = ZST_DROP_TARGET_COLOUR;
    return colour;
}

std::array<float, 4> CDataBlock::MarkerRect(int k) const {
    const float right = topLeft.x + ZST_DRAWN_WIDTH;
    const float y0 = bottomLeft.y;
    const float y1 = topRight.y;
    // Markers repeat every 0.5 with a 0.1 space before each: with right = 5, marker 0 spans 5.1 to
    // 5.5 and marker 1 spans 5.6 to 6.0. Vertically they fill the middle 40% of the block.
    return {right + 0.1f + 0.5f * k, y0 + 0.3f * (y1 - y0), right + 0.5f * (k + 1),
            y0 + 0.7f * (y1 - y0)};
}

void CZstColumn::LayOut(const CZstColumn* reference, bool clamp, float minHeight) {
    float x = 0.0f;
    float y = 0.0f;
    for (int i = 0; i < blockCount && i < static_cast<int>(blocks.size()); ++i) {
        CDataBlock& block = blocks[i];
        if (i > 0) {
            const CDataBlock& below = blocks[i - 1];
            // The block below is already laid out. With heights 2 and 3 and a gap of 0.5, the
            // second block runs from 2.5 to 5.5.
            block.bottomWidth = below.topWidth;
            x = below.topLeft.x;
            y = below.topLeft.y + below.gap;
        }
        float shift = 0.0f;
        if (reference && reference->blockCount > i &&
            i < static_cast<int>(reference->blocks.size())) {
            const CDataBlock& neighbour = reference->blocks[i];
            // The neighbour's height replaces the stored one, and its corner replaces the stacked
            // position, gap included. If its right edge goes from x = 4 to x = 6, this block
            // starts at 4 with shift 2, so the sides meet.
            block.height = neighbour.height;
            x = neighbour.bottomRight.x;
            y = neighbour.bottomRight.y;
            shift = neighbour.topRight.x - neighbour.bottomRight.x;
        }
        block.LayOut(x, y, 0.0f, shift, clamp, minHeight);
    }
}

void CZstFace::LayOut(bool clamp, float minHeight) {
    const CZstColumn* left = nullptr;
    for (int c = 0; c < columnCount && c < static_cast<int>(columns.size()); ++c) {
        columns[c].LayOut(left, clamp, minHeight);
        // The next column reads this one's finished corners, hence the left to right order.
        left = &columns[c];
    }
}

bool CZstFace::IsValidBlock(int column, int block) const {
    return column >= 0 && column < static_cast<int>(columns.size()) &&
           block < columns[column].blockCount;
}

void CZstFace::CopySelectedBlock() {
    columnPart.blocks.clear();
    columnPart.slotCount = 0;
    columnPart.blockCount = 0;
    copiedBlocks.assign(1, CDataBlock());
    // IsValidBlock sets no lower limit on the block index, so -1 is caught here before indexing.
    // Without a valid selection copiedBlocks still holds one default block.
    if (IsValidBlock(selectedColumn, selectedBlock) && selectedBlock >= 0)
        copiedBlocks[0] = columns[selectedColumn].blocks[selectedBlock];
}

ZstExtent CZstFace::Extent() const {
    if (columnCount < 1 || columns.empty() || columns[0].blockCount < 1)
        return {};
    const int used = std::min(columnCount, static_cast<int>(columns.size()));
    const CZstColumn* tallest = &columns[0];
    // The strict comparison keeps the leftmost column on a tie.
    for (int c = 1; c < used; ++c)
        if (columns[c].blockCount > tallest->blockCount)
            tallest = &columns[c];
    ZstExtent extent;
    extent.top = tallest->blocks[tallest->blockCount - 1].topLeft.y;
    extent.left = columns[0].blocks[0].bottomLeft.x;
    extent.bottom = columns[0].blocks[0].bottomLeft.y;

    const CZstColumn& last = columns[used - 1];
    if (last.blockCount < 1) {
        extent.right = extent.left;
        return extent;
    }
    int widest = 0;
    const CDataBlock* remembered = nullptr;
    bool atTop = false;
    for (int i = 0; i < last.blockCount; ++i) {
        const CDataBlock& block = last.blocks[i];
        if (block.bottomWidth > widest) {
            widest = static_cast<int>(block.bottomWidth);
            remembered = &block;
            atTop = false;
        }
        if (block.topWidth > widest) {
            widest = static_cast<int>(block.topWidth);
            remembered = &block;
            atTop = true;
        }
    }
    // When no width was found, the bottom block's top right corner gives the right edge.
    if (widest == 0 || !remembered) {
        remembered = &last.blocks[0];
        atTop = true;
    }
    extent.right = atTop ? remembered->topRight.x : remembered->bottomRight.x;
    return extent;
}

void CZstFace::Reset() {
    columnCount = 0;
    columns.clear();
    columnPart.blocks.clear();
    copiedBlocks.clear();
    hasSelection = 0;
    reserved = 0;
    selectedColumn = -1;
    selectedBlock = -1;
}
