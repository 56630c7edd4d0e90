#include "app/geometry/layout_layer.h"

#include <GL/gl.h>

#include <vector>

namespace {

// The marks of polygons smaller than a pixel: one point each, in one colour and size, drawn
// in one call before the next polygon of the layer so that the drawing order stays.
class SubPixelMarks {
public:
    void Add(double x, double y, COLORREF markColour, float markSize) {
        if (!points.empty() && (markColour != colour || markSize != size))
            Flush();
        colour = markColour;
        size = markSize;
        points.push_back(x);
        points.push_back(y);
    }
    void Flush() {
        if (points.empty())
            return;
        glColor4ub(GetRValue(colour), GetGValue(colour), GetBValue(colour), 128);
        glPointSize(size);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_DOUBLE, 0, points.data());
        glDrawArrays(GL_POINTS, 0, GLsizei(points.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
        points.clear();
    }

private:
    std::vector<GLdouble> points;
    COLORREF colour = 0;
    float size = 1;
};

} // namespace

void CLayoutLayer::Draw(const LayoutDrawWindow* window) {
    if (!visible)
        return;
    glDisable(GL_LINE_STIPPLE);
    const int fill = fillMode != 0 ? 1 : 0;
    SubPixelMarks marks;
    for (CPolyline& polygon : polygons) {
        const COLORREF polygonColour = polygon.isHole ? HOLE_COLOUR : colour;
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        if (window && polygon.visible && polygon.GetExtents(x0, x1, y0, y1)) {
            // The outline's width reaches half a line beyond the box.
            const double reach = polygon.lineWidth / 2 + 1;
            if (x1 < window->xMin - reach * window->pixelX ||
                x0 > window->xMax + reach * window->pixelX ||
                y1 < window->yMin - reach * window->pixelY ||
                y0 > window->yMax + reach * window->pixelY) {
                polygon.fillMode = std::uint8_t(fill);
                continue;
            }
            if (x1 - x0 < window->pixelX && y1 - y0 < window->pixelY) {
                polygon.fillMode = std::uint8_t(fill);
                marks.Add((x0 + x1) / 2, (y0 + y1) / 2,
                          highlighted ? RGB(255, 0, 0) : polygonColour, polygon.lineWidth);
                continue;
            }
        }
        marks.Flush();
        polygon.Draw(polygonColour, fill, primitive, highlighted, stipple);
    }
    marks.Flush();
}
