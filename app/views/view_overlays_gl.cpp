/*
 * Draws the overlays with immediate-mode OpenGL, so a context must be current and the view's
 * matrices already set. Stored coordinates are divided by a unit factor to reach view coordinates,
 * and a factor of 0 has to be caught before the division. Colour, widths and stippling are global
 * state that outlasts a call: each routine sets what it depends on, and those that turn stippling
 * on turn it off again. Polygons are drawn by CPolyline itself.
 */
#include "app/views/view_overlays_gl.h"

#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/cut_line_set.h"
#include "app/geometry/layer_map.h"

#include <GL/gl.h>

namespace {

// Closed line loop: any primitive other than the filled polygon and the line strip.
constexpr int PRIMITIVE_LINE_LOOP = 2;

void DrawCutLine(const CCutLine& line, float unitFactor) {
    if (!line.visible)
        return;
    glPointSize(line.pointSize);
    // Alpha 128 is about half opaque, but it shows only where blending is enabled, which is not
    // done here.
    glColor4ub(line.red, line.green, line.blue, 128);
    for (const CCutSegment& segment : line.segments) {
        if (!segment.enabled)
            continue;
        // With a unit factor of 1000, a stored x of 2500 is drawn at 2.5.
        const double x1 = segment.start.x / unitFactor, y1 = segment.start.y / unitFactor;
        const double x2 = segment.end.x / unitFactor, y2 = segment.end.y / unitFactor;
        glBegin(GL_POINTS);
        glVertex2d(x1, y1);
        glVertex2d(x2, y2);
        glEnd();
        // Stippling left on by earlier drawing would break up the solid line. It has to be
        // switched outside glBegin and glEnd, where OpenGL accepts no state change of this kind.
        glDisable(GL_LINE_STIPPLE);
        glLineWidth(line.lineWidth);
        glBegin(GL_LINES);
        glVertex2d(x1, y1);
        glVertex2d(x2, y2);
        glEnd();
    }
}

void DrawAddedCuts(const CCutFile& cutFile, float unitFactor) {
    const CAddCuts& cuts = cutFile.GetAddCuts();
    if (!cuts.visible)
        return;
    float x0, x1, y0, y1;
    cutFile.GetXRange(x0, x1);
    cutFile.GetYRange(y0, y1);
    // The unit factor is handed over here, and the vertices are drawn as they come back, without
    // another division.
    const auto vertices =
        cuts.CutLineVertices(cutFile.GetCutDirection(), x0, x1, y0, y1, unitFactor);
    glLineWidth(cuts.lineWidth);
    glPointSize(cuts.pointSize);
    glColor4f(0, 0, 0, 0.5f);
    // The same list serves twice, first as dots and then as lines, so each two consecutive
    // vertices must be the ends of one cut.
    for (GLenum mode : {GL_POINTS, GL_LINES}) {
        glBegin(mode);
        for (const auto& [x, y] : vertices)
            glVertex2d(x, y);
        glEnd();
    }
}

} // namespace

void DrawCutPlanes(const CCutLineSet& planes) {
    // A unit factor of 0 would put every point at infinity.
    if (!planes.visible || planes.unitFactor == 0)
        return;
    for (const CCutLine& line : planes.lines)
        DrawCutLine(line, planes.unitFactor);
}

void DrawCutFileOverlay(const CCutFile& cutFile) {
    const float u = cutFile.GetUnitFactor();
    if (u == 0)
        return;
    if (cutFile.GetCutRunRequested() != 0 && cutFile.HasMixCoord()) {
        glColor3ub(255, 0, 0);
        glLineWidth(1);
        double startX, startY;
        cutFile.GetMixCoordStart(startX, startY);
        glBegin(GL_POINTS);
        glVertex2d(startX, startY);
        glEnd();
        const auto& ends = cutFile.GetCutSegmentEnds();
        glBegin(GL_LINES);
        for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
            glVertex2f(float(ends[i].x / u), float(ends[i].y / u));
            glVertex2f(float(ends[i + 1].x / u), float(ends[i + 1].y / u));
        }
        glEnd();
    }
    float x0, x1, y0, y1;
    cutFile.GetXRange(x0, x1);
    cutFile.GetYRange(y0, y1);
    glColor3ub(0, 0, 0);
    glLineWidth(0.5f);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(cutFile.GetStippleFactor(), cutFile.GetStipplePattern());
    glBegin(GL_LINE_LOOP);
    glVertex2f(x0 / u, y0 / u);
    glVertex2f(x1 / u, y0 / u);
    glVertex2f(x1 / u, y1 / u);
    glVertex2f(x0 / u, y1 / u);
    glEnd();
    // Turned off before the added cuts, which would otherwise come out stippled like the area's
    // outline.
    glDisable(GL_LINE_STIPPLE);
    DrawAddedCuts(cutFile, u);
}

void DrawSheetOverlay(const std::vector<float>& positions, const CCutFile& sheetCopy,
                      float unitFactor) {
    glColor3ub(0, 0, 0);
    glLineWidth(0.5f);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x0FFF);
    glBegin(GL_LINES);
    for (float position : positions) {
        float ax, ay, bx, by;
        // A position that yields no line adds no vertices, so the pairs that follow stay matched.
        if (sheetCopy.GetCutLine(position, ax, ay, bx, by)) {
            glVertex2f(ax, ay);
            glVertex2f(bx, by);
        }
    }
    glEnd();
    // A factor of 0 drops only the rectangle here; the cut lines above are still drawn.
    if (unitFactor != 0) {
        float x0, x1, y0, y1;
        sheetCopy.GetXRange(x0, x1);
        sheetCopy.GetYRange(y0, y1);
        glBegin(GL_LINE_LOOP);
        glVertex2f(x0 / unitFactor, y0 / unitFactor);
        glVertex2f(x1 / unitFactor, y0 / unitFactor);
        glVertex2f(x1 / unitFactor, y1 / unitFactor);
        glVertex2f(x0 / unitFactor, y1 / unitFactor);
        glEnd();
    }
    glDisable(GL_LINE_STIPPLE);
}

void DrawSelectionHighlight(const CLayerMap& layout, const CPolygonSelection& selection) {
    const std::optional<PolygonRef> shown = selection.Highlighted();
    if (!shown)
        return;
    // The selection can name a layer or an index that the layout does not have, so both are
    // checked before the polygon is read.
    const auto layer = layout.layers.find(shown->layer);
    if (layer == layout.layers.end() || !layer->second.visible || shown->index < 0 ||
        std::size_t(shown->index) >= layer->second.polygons.size())
        return;
    // Drawing from a copy keeps anything Draw changes out of the layout.
    CPolyline copy = layer->second.polygons[std::size_t(shown->index)];
    copy.Draw(layer->second.GetColor(), layer->second.fillMode, PRIMITIVE_LINE_LOOP, true, -1);
}

void DrawDrawingPolygon(CPolyline& polygon) {
    // An open polygon is drawn as a strip, so its last point is not joined to its first before it
    // is closed.
    polygon.Draw(0, polygon.fillMode,
                 polygon.closed != 0 ? PRIMITIVE_LINE_LOOP : CPolyline::PRIMITIVE_LINE_STRIP, false,
                 -1);
}
