/*
 * Computes the path from layout coordinates through the model-view and projection matrices to
 * client pixels, and its inverse. Both matrices are rebuilt from the fields on each call, so a
 * changed zoom or pan takes effect at once. The window is stored, however: after new extents or a
 * new client size, UpdateWindow has to run before the conversions agree with them.
 */
#include "app/editing/view_transform.h"

#include <cmath>

void CViewTransform::FitWindowToAspect(double& xMin, double& xMax, double& yMin, double& yMax,
                                       int width, int height) {
    if (width == 0 || height == 0)
        return;
    const double dx = std::fabs(xMax - xMin);
    const double dy = std::fabs(yMax - yMin);
    const double aspect = double(width) / double(height);
    // A 10 x 10 window in a 200 x 100 client has ratio 1 against aspect 2, so x grows from 0..10
    // to -5..15. Extents flat in y divide to infinity and take the other branch, which gives them
    // a height.
    if (dx / dy < aspect) {
        const double centre = (xMin + xMax) / 2;
        xMin = centre - dy * aspect / 2;
        xMax = centre + dy * aspect / 2;
    } else {
        const double centre = (yMin + yMax) / 2;
        yMin = centre - dx / aspect / 2;
        yMax = centre + dx / aspect / 2;
    }
}

void CViewTransform::SetDrawingExtents(double x0, double x1, double y0, double y1) {
    xMin = x0;
    xMax = x1;
    yMin = y0;
    yMax = y1;
}

void CViewTransform::UpdateWindow(int width, int height) {
    // The fit works on copies: the extents stay as set, so repeated resizing does not accumulate
    // widening.
    double x0 = xMin, x1 = xMax, y0 = yMin, y1 = yMax;
    // Extents of a single point have no aspect to fit: give them a unit square so the
    // projection never has an empty window.
    if (x0 == x1 && y0 == y1) {
        x0 -= 0.5;
        x1 += 0.5;
        y0 -= 0.5;
        y1 += 0.5;
    }
    FitWindowToAspect(x0, x1, y0, y1, width, height);
    window = {x0, x1, y0, y1};
}

void CViewTransform::ZoomBy(double factor) {
    // A direction other than 1, 2 or 3 changes neither factor.
    if (zoomDirection == 1 || zoomDirection == 3)
        zoomX *= factor;
    if (zoomDirection == 2 || zoomDirection == 3)
        zoomY *= factor;
}

void CViewTransform::ResetZoomAndPan() {
    zoomDirection = 3;
    panX = panY = 0;
    zoomX = zoomY = DEFAULT_ZOOM;
}

void CViewTransform::Reset() {
    ResetZoomAndPan();
    xMin = yMin = 0;
    xMax = yMax = 1;
    window = {};
}

GLMatrix CViewTransform::ProjectionMatrix() const {
    const double width = window.right - window.left;
    const double height = window.top - window.bottom;
    GLMatrix m{};
    // Maps the window's edges to -1 and 1: for 0..10, x = 10 gives 0.2 * 10 - 1 = 1. Elements 12
    // and 13 hold the translation because the matrix is column-major.
    m[0] = 2 / width;
    m[5] = 2 / height;
    m[10] = -1;
    m[12] = -(window.right + window.left) / width;
    m[13] = -(window.top + window.bottom) / height;
    m[15] = 1;
    return m;
}

GLMatrix CViewTransform::ModelViewMatrix() const {
    // translate(e * (pan - (c - w))) * translate(c) * scale(e) * translate(-c): a point p
    // lands on c + e * (p - c) + e * (pan - (c - w)).
    const double ex = stretchX * zoomX;
    const double ey = stretchY * zoomY;
    const double cx = (xMin + xMax) / 2;
    const double cy = (yMin + yMax) / 2;
    const double wx = (window.left + window.right) / 2;
    const double wy = (window.bottom + window.top) / 2;
    GLMatrix m{};
    m[0] = ex;
    m[5] = ey;
    m[10] = 1;
    // Pan is multiplied by the scale, so it counts in layout units at any zoom. With extents and
    // window 0..10, scale 0.8 and pan 0 this is 5 - 4 = 1, so the drawing covers 1..9 and keeps a
    // margin.
    m[12] = ex * (panX - (cx - wx)) + cx - ex * cx;
    m[13] = ey * (panY - (cy - wy)) + cy - ey * cy;
    m[15] = 1;
    return m;
}

void CViewTransform::ScreenToWorld(int x, int y, int width, int height, double& wx,
                                   double& wy) const {
    // A collapsed client is treated as one pixel wide and high: no division by zero.
    const double w = width > 0 ? width : 1;
    const double h = height > 0 ? height : 1;
    const GLMatrix p = ProjectionMatrix();
    const GLMatrix m = ModelViewMatrix();
    // Pixels 0 and w become -1 and 1, with y flipped. The steps of WorldToScreen are then undone
    // in reverse order; the diagonal and translation elements suffice because neither matrix
    // rotates.
    const double ndcX = 2 * x / w - 1;
    const double ndcY = 2 * (h - y) / h - 1;
    const double eyeX = (ndcX - p[12]) / p[0];
    const double eyeY = (ndcY - p[13]) / p[5];
    // A zero scale has no inverse; the coordinate is then given as 0.
    wx = m[0] != 0 ? (eyeX - m[12]) / m[0] : 0;
    wy = m[5] != 0 ? (eyeY - m[13]) / m[5] : 0;
}

void CViewTransform::WorldToScreen(double x, double y, int width, int height, int& sx,
                                   int& sy) const {
    const GLMatrix p = ProjectionMatrix();
    const GLMatrix m = ModelViewMatrix();
    const double ndcX = p[0] * (m[0] * x + m[12]) + p[12];
    const double ndcY = p[5] * (m[5] * y + m[13]) + p[13];
    const double winX = width * (ndcX + 1) / 2;
    const double winY = height * (ndcY + 1) / 2;
    // The conversion cuts towards zero, so a point less than one pixel left of the client also
    // gives 0.
    sx = int(winX);
    sy = int(height - winY);
}

double CViewTransform::UnitsPerPixelX(int width, int height) const {
    if (width <= 0 || height <= 0)
        return 0;
    double x0, y0, x1, y1;
    // The difference of two opposite corners cancels the pan. A window 10 wide at scale 0.8 shows
    // 12.5 units, which is 0.125 per pixel in a client 100 wide.
    ScreenToWorld(0, 0, width, height, x0, y0);
    ScreenToWorld(width, height, width, height, x1, y1);
    return std::fabs(x1 - x0) / width;
}

double CViewTransform::UnitsPerPixelY(int width, int height) const {
    if (width <= 0 || height <= 0)
        return 0;
    double x0, y0, x1, y1;
    ScreenToWorld(0, 0, width, height, x0, y0);
    ScreenToWorld(width, height, width, height, x1, y1);
    return std::fabs(y0 - y1) / height;
}
