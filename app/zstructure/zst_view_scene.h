// What the z-segment view shows of a face and where: a copy of the face laid out with
// every block drawn 5 wide (the stored widths stay as they are), the blocks under a client
// point, their client rectangles and the drag rule. Plain arithmetic on the model and the
// view's transform, so drawing and picking agree without a window.
#pragma once

#include "app/model/zsegment_work.h"
#include "app/zstructure/zst_view_transform.h"

#include <string>
#include <vector>

struct ZstClientRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ZstClientRect&) const = default;
    ZstClientRect Normalized() const;
    ZstClientRect Moved(int dx, int dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    ZstClientPoint Centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
};

// The face as drawn: every block's widths ZST_DRAWN_WIDTH, laid out with the clamp and the
// minimum height; the selected flags are the model's.
CZstFace DrawnFace(const CZstFace& face, bool clamp, float minHeight);

// A block is left out of drawing and picking only when its bulk macro name is exactly
// "void" (its gap band is drawn all the same).
bool IsHiddenBlock(const CDataBlock& block);

// The first block of the drawn face (columns from the left, blocks from the bottom, hidden
// ones skipped) whose corners, converted to client points, enclose the point.
bool PickBlock(const CZstFace& drawn, const CZstViewTransform& transform, ZstClientPoint point,
               int& column, int& block);

// The block's top-left and bottom-right corners as client points (not normalized).
ZstClientRect BlockScreenRect(const CDataBlock& block, const CZstViewTransform& transform);

// A block drag starts once the mouse is 6 pixels or more from the press point in x or y.
bool IsDragStarted(ZstClientPoint press, ZstClientPoint point);

// The hover tip of block `blockIndex` (0-based): "Segment:%d Bulk:%s Active:%s".
std::string SegmentTipText(int blockIndex, const CBlockMaterial& material);

// The heights the fit fills the view with: thickness plus gap of each block of column 0
// of face 0 (empty when there is none).
std::vector<float> FitHeights(const std::vector<CZstFace>& faces);

// With "uniform_y" 0 a horizontal grid line follows the blocks of the drawn face's second
// column: the drawn height that corresponds to `height` of stacked block heights (0
// without such a column or blocks).
double DrawnGridHeight(const CZstFace& drawn, double height);
