// glMultiDrawArrays draws the batch's outlines, one loop or strip each, with one call.
#define GL_GLEXT_PROTOTYPES
#include "app/geometry/layout_layer.h"

#include "app/geometry/polyline_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The frame-buffer pixels that the current batch's outlines and marks may touch. A batch
// draws all its fills, then all its outlines, then all its marks; blending one colour in
// another order can differ by a rounding step, so a polygon whose fill would land on an
// earlier outline or mark of the batch, or whose outline would land on an earlier mark,
// starts a new batch. The marks of a pixel are drawn as one.
class BatchFootprint {
public:
    // False when the window has no usable pixel size: its polygons are then drawn one by one.
    bool Start(const LayoutDrawWindow& shown) {
        const double width = (shown.xMax - shown.xMin) / shown.pixelX;
        const double height = (shown.yMax - shown.yMin) / shown.pixelY;
        if (!(shown.pixelX > 0 && shown.pixelY > 0 && width >= 0 && height >= 0 &&
              width * height < MAX_CELLS))
            return false;
        // A margin for the marks and outlines beside the window that reach into it.
        xOrigin = shown.xMin - MARGIN * shown.pixelX;
        yOrigin = shown.yMin - MARGIN * shown.pixelY;
        pixelX = shown.pixelX;
        pixelY = shown.pixelY;
        columns = int(std::ceil(width)) + 2 * MARGIN + 1;
        rows = int(std::ceil(height)) + 2 * MARGIN + 1;
        if (cells.size() < std::size_t(columns) * std::size_t(rows)) {
            cells.assign(std::size_t(columns) * std::size_t(rows), 0);
            markOf.resize(cells.size());
        }
        NextBatch();
        return true;
    }
    void NextBatch() {
        if (++stamp >= 0x7FFFFFFF) {
            std::fill(cells.begin(), cells.end(), 0);
            stamp = 1;
        }
    }
    // Whether the box, widened by the reach in pixels, meets an outline or mark (any) or
    // a mark only.
    bool Meets(double x0, double x1, double y0, double y1, double reach, bool marksOnly) const {
        const std::uint32_t mark = stamp * 2 + 1;
        bool met = false;
        Visit(x0, x1, y0, y1, reach, [&](std::uint32_t& cell) {
            met = met || cell == mark || (!marksOnly && cell == mark - 1);
        });
        return met;
    }
    void AddOutline(double x0, double x1, double y0, double y1, double reach) {
        const std::uint32_t mark = stamp * 2 + 1;
        Visit(x0, x1, y0, y1, reach, [&](std::uint32_t& cell) {
            if (cell != mark)
                cell = mark - 1;
        });
    }
    // The number of the batch's earlier mark in the pixel, or the new mark's own number
    // (also for a pixel beyond the footprint).
    std::uint32_t AddMark(double x, double y, std::uint32_t number) {
        std::uint32_t* cell = Cell(x, y);
        if (!cell)
            return number;
        std::uint32_t& owner = markOf[std::size_t(cell - cells.data())];
        if (*cell == stamp * 2 + 1)
            return owner;
        *cell = stamp * 2 + 1;
        owner = number;
        return number;
    }

private:
    std::uint32_t* Cell(double x, double y) {
        const double column = std::floor((x - xOrigin) / pixelX);
        const double row = std::floor((y - yOrigin) / pixelY);
        if (!(column >= 0 && column < columns && row >= 0 && row < rows))
            return nullptr;
        return &cells[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
    }
    template <class F>
    void Visit(double x0, double x1, double y0, double y1, double reach, F&& visit) const {
        const auto clamp = [](double v, int count) {
            return int(std::clamp(v, 0.0, double(count - 1)));
        };
        const int c0 = clamp(std::floor((x0 - xOrigin) / pixelX - reach), columns);
        const int c1 = clamp(std::floor((x1 - xOrigin) / pixelX + reach), columns);
        const int r0 = clamp(std::floor((y0 - yOrigin) / pixelY - reach), rows);
        const int r1 = clamp(std::floor((y1 - yOrigin) / pixelY + reach), rows);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                visit(cells[std::size_t(r) * std::size_t(columns) + std::size_t(c)]);
    }

    static constexpr int MARGIN = 16;
    static constexpr double MAX_CELLS = 1 << 26;
    double xOrigin = 0, yOrigin = 0, pixelX = 1, pixelY = 1;
    int columns = 1, rows = 1;
    mutable std::vector<std::uint32_t> cells; // stamp * 2 (outline) or stamp * 2 + 1 (mark)
    std::vector<std::uint32_t> markOf;        // the number of a cell's mark in its batch
    std::uint32_t stamp = 0;
};

BatchFootprint footprint; // reused from frame to frame, like the batch's arrays

// The layer's polygons of one colour and line width, gathered to be drawn with one call
// each for fills, outlines and the marks of polygons smaller than a pixel.
class PolygonBatch {
public:
    // With fills to follow, outlines leave their footprint for them to look at.
    PolygonBatch(const LayoutDrawWindow* window, bool fillsFollow, bool highlighted, int stipple)
        : window(window), tracked(window && footprint.Start(*window)), fillsFollow(fillsFollow),
          highlighted(highlighted), stipple(stipple) {}

    // Ends the batch first when the colour or width differs from its polygons'.
    void Begin(COLORREF polygonColour, float width) {
        if (polygonColour == colour && width == lineWidth)
            return;
        Flush();
        colour = polygonColour;
        lineWidth = width;
    }
    // A polygon drawn in full, with its box: its fill when the layer fills and its outline,
    // a loop closing back to the first vertex or a strip (fewer than two vertices draw no
    // outline).
    void AddPolygon(const CPolyline& polygon, const LayerDrawCache::Box& box, bool fill,
                    bool loop) {
        polygonFill.clear();
        if (fill)
            polygon.AppendFill(polygonFill);
        const std::size_t n = polygon.size();
        const std::size_t segments = n < 2 ? 0 : loop ? n : n - 1;
        if (!tracked) {
            Flush();
            AddShape(polygon, segments, loop);
            Flush();
            return;
        }
        // Antialiased edges reach a pixel beyond the line's half width; a fill stays within
        // its box; a mark reaches as far as an outline.
        const double lineReach = lineWidth / 2 + 1;
        const double x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3];
        // A small polygon's outline counts as its whole box, a large one's segment by segment.
        const bool small = x1 - x0 <= 16 * window->pixelX && y1 - y0 <= 16 * window->pixelY;
        const bool filled = !polygonFill.empty();
        bool meets = filled && footprint.Meets(x0, x1, y0, y1, 0, false);
        if (!marks.empty()) {
            meets = meets || (filled && footprint.Meets(x0, x1, y0, y1, lineReach, true));
            if (small)
                meets = meets || footprint.Meets(x0, x1, y0, y1, 2 * lineReach, true);
            for (std::size_t i = 0; i < segments && !small && !meets; ++i)
                meets = SegmentMeets(polygon[i], polygon[(i + 1) % n], 2 * lineReach, true);
        }
        if (meets || Full())
            Flush();
        AddShape(polygon, segments, loop);
        // Only fills look for outlines.
        if (!fillsFollow)
            return;
        if (small)
            footprint.AddOutline(x0, x1, y0, y1, lineReach);
        for (std::size_t i = 0; i < segments && !small; ++i) {
            const auto& a = polygon[i];
            const auto& b = polygon[(i + 1) % n];
            footprint.AddOutline(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y),
                                 std::max(a.y, b.y), lineReach);
        }
    }
    // One mark per pixel: a later polygon in the pixel of an earlier mark makes that mark
    // count for one more.
    void AddMark(double x, double y) {
        if (Full())
            Flush();
        const auto number = std::uint32_t(markCounts.size());
        const std::uint32_t owner = tracked ? footprint.AddMark(x, y, number) : number;
        if (owner != number) {
            ++markCounts[owner];
            return;
        }
        marks.insert(marks.end(), {float(x), float(y)});
        markCounts.push_back(1);
    }

    void Flush() {
        if (tracked)
            footprint.NextBatch();
        if (fills.empty() && lines.empty() && marks.empty())
            return;
        const COLORREF edgeColour = highlighted ? RGB(255, 0, 0) : colour;
        glEnableClientState(GL_VERTEX_ARRAY);
        if (!fills.empty()) {
            const std::uint8_t* pattern = StipplePattern(stipple);
            if (pattern) {
                glEnable(GL_POLYGON_STIPPLE);
                glPolygonStipple(pattern);
            }
            Draw(fills, GL_TRIANGLES, colour);
            if (pattern)
                glDisable(GL_POLYGON_STIPPLE);
        }
        if (!lines.empty()) {
            glLineWidth(lineWidth);
            glColor4ub(GetRValue(edgeColour), GetGValue(edgeColour), GetBValue(edgeColour), 128);
            glVertexPointer(2, GL_FLOAT, 0, lines.data());
            glMultiDrawArrays(lineMode, outlineFirsts.data(), outlineCounts.data(),
                              GLsizei(outlineFirsts.size()));
        }
        if (!marks.empty()) {
            glPointSize(lineWidth);
            DrawMarks(edgeColour);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        // Once a batch's worth has been drawn, the renderer starts on it: its queue of
        // work stays small, without a start for every small batch.
        unflushedFloats += fills.size() + lines.size() + marks.size();
        if (unflushedFloats > MAX_BATCH_FLOATS) {
            glFlush();
            unflushedFloats = 0;
        }
        fills.clear();
        lines.clear();
        outlineFirsts.clear();
        outlineCounts.clear();
        marks.clear();
        markCounts.clear();
    }

private:
    static bool Full() { return fills.size() + lines.size() + marks.size() > MAX_BATCH_FLOATS; }
    static bool SegmentMeets(const Zentri::Drawing::CPlanePoint& a,
                             const Zentri::Drawing::CPlanePoint& b, double reach, bool marksOnly) {
        return footprint.Meets(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y),
                               std::max(a.y, b.y), reach, marksOnly);
    }
    void AddShape(const CPolyline& polygon, std::size_t segments, bool loop) {
        fills.insert(fills.end(), polygonFill.begin(), polygonFill.end());
        if (segments == 0)
            return;
        lineMode = loop ? GL_LINE_LOOP : GL_LINE_STRIP;
        outlineFirsts.push_back(GLint(lines.size() / 2));
        outlineCounts.push_back(GLsizei(polygon.size()));
        for (const auto& p : polygon)
            lines.insert(lines.end(), {float(p.x), float(p.y)});
    }
    // A mark that stands for n polygons blends as n marks at alpha 128 would: at alpha
    // 255 (1 - (127/255)^n), which is 128 for one.
    static void DrawMarks(COLORREF colour) {
        if (std::all_of(markCounts.begin(), markCounts.end(), [](auto n) { return n == 1; })) {
            Draw(marks, GL_POINTS, colour);
            return;
        }
        markColours.clear();
        for (const std::uint32_t n : markCounts) {
            const double alpha = 255 * (1 - std::pow(127.0 / 255.0, double(n)));
            markColours.insert(markColours.end(),
                               {GetRValue(colour), GetGValue(colour), GetBValue(colour),
                                std::uint8_t(std::lround(alpha))});
        }
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, markColours.data());
        Draw(marks, GL_POINTS, colour);
        glDisableClientState(GL_COLOR_ARRAY);
        // The current colour is undefined after drawing from a colour array.
        glColor4ub(GetRValue(colour), GetGValue(colour), GetBValue(colour), 128);
    }
    static void Draw(const std::vector<float>& points, GLenum mode, COLORREF colour) {
        glColor4ub(GetRValue(colour), GetGValue(colour), GetBValue(colour), 128);
        glVertexPointer(2, GL_FLOAT, 0, points.data());
        glDrawArrays(mode, 0, GLsizei(points.size() / 2));
    }

    // A batch is drawn when its arrays reach 256 KiB: larger ones only cost memory, here
    // and in the copies OpenGL makes of them.
    static constexpr std::size_t MAX_BATCH_FLOATS = std::size_t(1) << 16;

    const LayoutDrawWindow* window;
    bool tracked; // the footprint follows the batch
    bool fillsFollow;
    bool highlighted;
    int stipple;
    COLORREF colour = 0;
    float lineWidth = -1;
    // Kept from frame to frame so that their memory is reused.
    static inline std::vector<float> fills, lines, marks;
    // Where each outline's vertices start in `lines`, and how many it has.
    static inline std::vector<GLint> outlineFirsts;
    static inline std::vector<GLsizei> outlineCounts;
    GLenum lineMode = GL_LINE_LOOP;
    static inline std::vector<float> polygonFill; // the fill of the polygon being added
    static inline std::vector<std::uint32_t> markCounts;
    static inline std::vector<std::uint8_t> markColours;
    static inline std::size_t unflushedFloats = 0; // drawn since the renderer last started
};

} // namespace

void CLayoutLayer::Draw(const LayoutDrawWindow* window) {
    if (!visible)
        return;
    glDisable(GL_LINE_STIPPLE);
    const int fill = fillMode != 0 ? 1 : 0;
    const bool filled =
        fill == 1 && primitive == CPolyline::PRIMITIVE_POLYGON && SharedTessellatorSet();
    const bool loop = primitive != CPolyline::PRIMITIVE_LINE_STRIP;
    const auto& boxes = drawCache.Boxes(polygons, revision);
    PolygonBatch batch(window, filled, highlighted, stipple);
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        CPolyline& polygon = polygons[i];
        polygon.fillMode = std::uint8_t(fill);
        if (!polygon.visible || polygon.empty())
            continue;
        batch.Begin(polygon.isHole ? HOLE_COLOUR : colour, polygon.lineWidth);
        if (window) {
            const double x0 = boxes[i][0], x1 = boxes[i][1], y0 = boxes[i][2], y1 = boxes[i][3];
            // The outline's width reaches half a line beyond the box.
            const double reach = polygon.lineWidth / 2 + 1;
            if (x1 < window->xMin - reach * window->pixelX ||
                x0 > window->xMax + reach * window->pixelX ||
                y1 < window->yMin - reach * window->pixelY ||
                y0 > window->yMax + reach * window->pixelY)
                continue;
            if (x1 - x0 < window->pixelX && y1 - y0 < window->pixelY) {
                batch.AddMark((x0 + x1) / 2, (y0 + y1) / 2);
                continue;
            }
        }
        batch.AddPolygon(polygon, boxes[i], filled, loop);
    }
    batch.Flush();
}
