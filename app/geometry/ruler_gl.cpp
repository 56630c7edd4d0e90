/*
 * Draws the ruler and its grid with immediate-mode OpenGL in layout units. CRuler::Draw first has
 * PrepareDraw compute the ticks and the grid area, then draws frame, ticks and labels, and finally
 * the grid, which relies on that area being up to date.
 */
#include "app/geometry/ruler.h"

#include <GL/gl.h>

namespace {

void Colour(COLORREF colour) {
    glColor3ub(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

void Label(const CRulerFont* font, double x, double y, const std::string& text) {
    if (!font)
        return;
    // The raster position passes through the current matrices; if it is clipped, OpenGL draws no
    // text there.
    glRasterPos2d(x, y);
    font->Print(text);
}

} // namespace

void CGrid::Draw() const {
    // Set before the test below, so the current colour changes even for a hidden grid.
    Colour(colour);
    if (!shown)
        return;
    std::vector<double> xs = Positions(xMin, xMax, xSpacing);
    std::vector<double> ys = Positions(yMin, yMax, ySpacing);
    if (style == 1) {
        glBegin(GL_LINES);
        for (double x : xs) {
            glVertex2d(x, yMin);
            glVertex2d(x, yMax);
        }
        for (double y : ys) {
            glVertex2d(xMin, y);
            glVertex2d(xMax, y);
        }
        glEnd();
    } else if (style == 2) {
        // The point size cannot be changed between glBegin and glEnd.
        glPointSize(2);
        glBegin(GL_POINTS);
        for (double x : xs)
            for (double y : ys)
                glVertex2d(x, y);
        glEnd();
    }
}

void CRuler::Draw() {
    if (!shown)
        return;
    std::vector<RulerTick> xTicks, yTicks;
    PrepareDraw(xTicks, yTicks);
    // Only the matrix is restored at the end; line width, stipple state and colour stay changed.
    glPushMatrix();
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(1);
    Colour(0);
    glBegin(GL_LINE_LOOP);
    glVertex2d(windowXMin, windowYMin);
    glVertex2d(windowXMax, windowYMin);
    glVertex2d(windowXMax, windowYMax);
    glVertex2d(windowXMin, windowYMax);
    glEnd();

    glBegin(GL_LINES);
    for (const RulerTick& tick : xTicks) {
        // Ticks on the x axis extend vertically, so their pixel length uses the y scale: 15 pixels
        // at 0.02 units per pixel are 0.3 units.
        double length = tick.LengthInPixels() * unitsPerPixelY;
        glVertex2d(tick.position, windowYMin);
        glVertex2d(tick.position, windowYMin + length);
        glVertex2d(tick.position, windowYMax);
        glVertex2d(tick.position, windowYMax - length);
    }
    for (const RulerTick& tick : yTicks) {
        double length = tick.LengthInPixels() * unitsPerPixelX;
        glVertex2d(windowXMin, tick.position);
        glVertex2d(windowXMin + length, tick.position);
        glVertex2d(windowXMax, tick.position);
        glVertex2d(windowXMax - length, tick.position);
    }
    glEnd();

    // Labels wait until after glEnd because glRasterPos is not allowed inside a glBegin block.
    for (const RulerLabel& label : PlaceLabels(xTicks, yTicks))
        Label(font.get(), label.x, label.y, label.text);
    grid.Draw();
    glPopMatrix();
}
