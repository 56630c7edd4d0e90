/*
 * Computes what the view shows and answers mouse questions from the same geometry. DrawnFace
 * builds the laid-out copy, and PickBlock and DrawnGridHeight expect that copy, not the model's
 * face. Block corners become pixels through the transform's ModelToScreen, both for picking and
 * for rectangles, so the two agree. FitHeights lists the heights that the transform's Fit takes.
 * Nothing here keeps state between calls.
 */
#include "app/zstructure/zst_view_scene.h"

#include <cstdlib>
#include <utility>

ZstClientRect ZstClientRect::Normalized() const {
    ZstClientRect rect = *this;
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    return rect;
}

CZstFace DrawnFace(const CZstFace& face, bool clamp, float minHeight) {
    CZstFace drawn = face;
    // The widths must be in place before LayOut, which lays the copy out with them.
    for (CZstColumn& column : drawn.columns)
        for (CDataBlock& block : column.blocks)
            block.width = block.topWidth = block.bottomWidth = ZST_DRAWN_WIDTH;
    drawn.LayOut(clamp, minHeight);
    // The flags are copied by position after the layout, so this relies on LayOut keeping the
    // number and order of columns and blocks.
    for (std::size_t c = 0; c < drawn.columns.size(); ++c)
        for (std::size_t b = 0; b < drawn.columns[c].blocks.size(); ++b)
            drawn.columns[c].blocks[b].selected = face.columns[c].blocks[b].selected;
    return drawn;
}

bool IsHiddenBlock(const CDataBlock& block) {
    return block.material.bulkName == "void";
}

namespace {

// Even-odd test with half-open edges: a rectangle holds its left and top pixel rows but
// not its right and bottom ones, as a filled polygon region does.
bool Encloses(const ZstClientPoint (&corners)[4], ZstClientPoint point) {
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        const ZstClientPoint& a = corners[i];
        const ZstClientPoint& b = corners[j];
        if ((a.y > point.y) != (b.y > point.y)) {
            // The test above passes only edges whose ends differ in y, so the divisor is never
            // zero. For a square from (0, 0) to (10, 10), point (0, 0) crosses just the right edge
            // and is inside, while (10, 0) crosses none.
            const double crossX = a.x + double(point.y - a.y) * (b.x - a.x) / double(b.y - a.y);
            if (point.x < crossX)
                inside = !inside;
        }
    }
    return inside;
}

} // namespace

bool PickBlock(const CZstFace& drawn, const CZstViewTransform& transform, ZstClientPoint point,
               int& column, int& block) {
    for (int c = 0; c < int(drawn.columns.size()); ++c) {
        const CZstColumn& stack = drawn.columns[c];
        for (int b = 0; b < stack.blockCount && b < int(stack.blocks.size()); ++b) {
            const CDataBlock& candidate = stack.blocks[b];
            if (IsHiddenBlock(candidate))
                continue;
            // The corners go round the outline in order, because Encloses joins each one to the
            // next. Swapping two would test a bow tie.
            const ZstClientPoint corners[4] = {
                transform.ModelToScreen(candidate.topLeft.x, candidate.topLeft.y),
                transform.ModelToScreen(candidate.bottomLeft.x, candidate.bottomLeft.y),
                transform.ModelToScreen(candidate.bottomRight.x, candidate.bottomRight.y),
                transform.ModelToScreen(candidate.topRight.x, candidate.topRight.y)};
            if (Encloses(corners, point)) {
                column = c;
                block = b;
                return true;
            }
        }
    }
    // On a miss, column and block keep the caller's values.
    return false;
}

ZstClientRect BlockScreenRect(const CDataBlock& block, const CZstViewTransform& transform) {
    const ZstClientPoint topLeft = transform.ModelToScreen(block.topLeft.x, block.topLeft.y);
    const ZstClientPoint bottomRight =
        transform.ModelToScreen(block.bottomRight.x, block.bottomRight.y);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

bool IsDragStarted(ZstClientPoint press, ZstClientPoint point) {
    // The axes count separately: a move of (5, 5) is no drag yet, (6, 0) is.
    return std::abs(point.x - press.x) >= 6 || std::abs(point.y - press.y) >= 6;
}

std::string SegmentTipText(int blockIndex, const CBlockMaterial& material) {
    return "Segment:" + std::to_string(blockIndex + 1) + " Bulk:" + material.bulkName +
           " Active:" + material.activeName;
}

std::vector<float> FitHeights(const std::vector<CZstFace>& faces) {
    std::vector<float> heights;
    if (faces.empty() || faces[0].columns.empty())
        return heights;
    const CZstColumn& column = faces[0].columns[0];
    // Stops at the smaller of blockCount and the vector's length, so a larger count reads nothing
    // past the end.
    for (int b = 0; b < column.blockCount && b < int(column.blocks.size()); ++b)
        heights.push_back(float(column.blocks[b].geometry.thickness) + column.blocks[b].gap);
    return heights;
}

double DrawnGridHeight(const CZstFace& drawn, double height) {
    if (drawn.columns.size() < 2)
        return 0;
    const CZstColumn& column = drawn.columns[1];
    if (column.blockCount <= 0)
        return 0;
    double stacked = 0, drawnBelow = 0;
    for (int b = 0; b < column.blockCount && b < int(column.blocks.size()); ++b) {
        const CDataBlock& block = column.blocks[b];
        // A void block adds to neither sum, but the blocks above it still count.
        if (block.IsVoid())
            continue;
        // Each block passed swaps its stacked height for its drawn one, and the remainder is added
        // unscaled. With heights 1 and 2 drawn as 1.5 and 2, height 2 passes the first block,
        // stops at the second and gives 2 - 1 + 1.5 = 2.5.
        if (stacked + block.height >= height)
            break;
        stacked += block.height;
        drawnBelow += block.topLeft.y - block.bottomLeft.y;
    }
    // Above the top block the heights go on one to one.
    return height - stacked + drawnBelow;
}
