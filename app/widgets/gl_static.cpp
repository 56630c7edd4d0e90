/*
 * Shows the rows through two stages: a data window fitted to the rows and the control's aspect,
 * then a pan and zoom on top of it. FitToData sets the window and hands it to the ruler, and
 * paintGL builds the matrices and draws. Transform does the same mapping in plain arithmetic and
 * ScreenToWorld inverts it, so a change to the mapping must be made in all three. The ruler's font
 * belongs to the OpenGL context and has to be deleted while that context is current.
 */
#include "app/widgets/gl_static.h"

#include "app/editing/view_transform.h"

#include <QMouseEvent>
#include <QOpenGLContext>

#include <GL/gl.h>

#include <algorithm>

CGLStatic::CGLStatic(QWidget* parent) : QOpenGLWidget(parent) {
    // Reset comes first, so that it cannot undo the two settings after it.
    ruler.Reset();
    ruler.shown = true;
    ruler.grid.shown = 0;
}

CGLStatic::~CGLStatic() {
    ReleaseFont();
}

void CGLStatic::ReleaseFont() {
    // A control that was never shown has no context, and so no font to delete.
    if (!context())
        return;
    makeCurrent();
    ruler.DeleteFont();
    doneCurrent();
}

void CGLStatic::initializeGL() {
    // Qt can give the widget a new context and call this again. The font then goes with the old
    // context and is created anew below.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &CGLStatic::ReleaseFont,
            Qt::UniqueConnection);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ruler.CreateFont();
}

void CGLStatic::UpdateProjection() {
    // The window is widened to take in the ruler's window before it is fitted to the aspect.
    xMin = std::min(xMin, ruler.windowXMin);
    yMin = std::min(yMin, ruler.windowYMin);
    xMax = std::max(xMax, ruler.windowXMax);
    yMax = std::max(yMax, ruler.windowYMax);
    CViewTransform::FitWindowToAspect(xMin, xMax, yMin, yMax, width(), height());
}

void CGLStatic::FitToData() {
    if (rows.empty())
        return;
    double low = 0, high = 0;
    if (rows[0].size() >= 2) {
        low = rows[0][0];
        high = rows[0][1];
    }
    for (const auto& row : rows)
        for (std::size_t i = 0; i + 1 < row.size(); i += 2) {
            // Each pair must be in order, since only starts are tried for the low end and only
            // ends for the high one.
            low = std::min(low, row[i]);
            high = std::max(high, row[i + 1]);
        }
    xMin = low;
    xMax = high;
    // One step is left below the first row and two from the last row's base to the top: three rows
    // at 0, 0.3 and 0.6 give a window from -0.3 to 1.2.
    yMin = -MASK_ROW_STEP;
    yMax = double(rows.size()) * MASK_ROW_STEP + MASK_ROW_STEP;
    UpdateProjection();
    // Copied after UpdateProjection, so the ruler spans the fitted window and not just the data.
    ruler.windowXMin = ruler.xMin = xMin;
    ruler.windowXMax = ruler.xMax = xMax;
    ruler.windowYMin = ruler.yMin = yMin;
    ruler.windowYMax = ruler.yMax = yMax;
    ruler.UpdateScale();
    update();
}

void CGLStatic::resizeGL(int, int) {
    UpdateProjection();
}

void CGLStatic::Transform(double x, double y, double& tx, double& ty) const {
    const double w = width() > 0 ? width() : 1;
    const double h = height() > 0 ? height() : 1;
    const double cx = (xMin + xMax) / 2, cy = (yMin + yMax) / 2;
    // With a window of 0 to 10, a width of 500, a pan of 50 and a zoom of 0.8, x = 10 becomes 1 +
    // 5 + 0.8 * 5 = 10.
    tx = panX * (xMax - xMin) / w + cx + zoom * (x - cx);
    ty = panY * (yMax - yMin) / h + cy + zoom * (y - cy);
}

void CGLStatic::WorldToScreen(double x, double y, int& sx, int& sy) const {
    double tx, ty;
    Transform(x, y, tx, ty);
    const double w = width(), h = height();
    sx = int(w * (tx - xMin) / (xMax - xMin));
    // Data y grows upwards and widget y downwards, so yMin lands on the bottom edge and yMax on 0.
    sy = int(h - h * (ty - yMin) / (yMax - yMin));
}

void CGLStatic::ScreenToWorld(int x, int y, double& wx, double& wy) const {
    const double w = width() > 0 ? width() : 1;
    const double h = height() > 0 ? height() : 1;
    const double tx = xMin + x / w * (xMax - xMin);
    const double ty = yMin + (h - y) / h * (yMax - yMin);
    const double cx = (xMin + xMax) / 2, cy = (yMin + yMax) / 2;
    // The pan is undone before the zoom, the reverse of Transform. In the same example pixel 500
    // is 10 in the window, and 5 + (10 - 1 - 5) / 0.8 gives 10 again. The zoom must not be 0.
    wx = cx + (tx - panX * (xMax - xMin) / w - cx) / zoom;
    wy = cy + (ty - panY * (yMax - yMin) / h - cy) / zoom;
}

void CGLStatic::paintGL() {
    const qreal ratio = devicePixelRatioF();
    // The viewport counts device pixels: a width of 300 at a ratio of 1.5 needs 450.
    glViewport(0, 0, GLsizei(width() * ratio), GLsizei(height() * ratio));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(xMin, xMax, yMin, yMax, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double w = width() > 0 ? width() : 1;
    const double h = height() > 0 ? height() : 1;
    const double cx = (xMin + xMax) / 2, cy = (yMin + yMax) / 2;
    // OpenGL applies these to a vertex from the last call to the first: centre to the origin,
    // scale, back, then pan.
    glTranslated(panX * (xMax - xMin) / w, panY * (yMax - yMin) / h, 0);
    glTranslated(cx, cy, 0);
    glScaled(zoom, zoom, zoom);
    glTranslated(-cx, -cy, 0);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Pan and zoom move the ruler's corners, so they are worked out again for each painting,
    // before Draw.
    WorldToScreen(ruler.windowXMin, ruler.windowYMin, ruler.clientLeft, ruler.clientBottom);
    WorldToScreen(ruler.windowXMax, ruler.windowYMax, ruler.clientRight, ruler.clientTop);
    ruler.Draw();

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glFrontFace(GL_CCW);
    glColor3ub(0, 0, 128);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double y0 = double(i) * MASK_ROW_STEP;
        const double y1 = y0 + 0.1;
        // The base line is drawn along with the intervals, so a row without a full pair shows
        // nothing.
        for (std::size_t k = 0; k + 1 < rows[i].size(); k += 2) {
            glBegin(GL_LINES);
            glVertex2d(xMin, y0);
            glVertex2d(xMax, y0);
            glEnd();
            glBegin(GL_QUADS);
            glVertex2d(rows[i][k], y0);
            glVertex2d(rows[i][k + 1], y0);
            glVertex2d(rows[i][k + 1], y1);
            glVertex2d(rows[i][k], y1);
            glEnd();
        }
    }
}

void CGLStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        dragging = true;
        lastMouse = event->position().toPoint();
        if (event->button() == Qt::LeftButton)
            setFocus();
    }
    QOpenGLWidget::mousePressEvent(event);
}

void CGLStatic::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Movement outside the control leaves lastMouse as it is, so coming back in pans by the whole
    // distance at once.
    if (dragging && rect().contains(point) && !rows.empty()) {
        panX += point.x() - lastMouse.x();
        panY += lastMouse.y() - point.y();
        lastMouse = point;
        update();
    }
    QOpenGLWidget::mouseMoveEvent(event);
}

void CGLStatic::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing either button ends the drag, even while the other is still held.
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton)
        dragging = false;
    QOpenGLWidget::mouseReleaseEvent(event);
}

void CGLStatic::wheelEvent(QWheelEvent* event) {
    // An ignored wheel event goes on to the parent widget, which may scroll with it.
    event->ignore();
}
