/*
 * Maps between model coordinates and client pixels, and moves the view. The matrices carry the
 * mapping for OpenGL, while ModelToScreen and ScreenToModel do the arithmetic directly, so a
 * change to one side must be made in the other. Pan and ZoomBy alter the translate and scale that
 * the mapping reads.
 */
#include "app/zstructure/zst_view_transform.h"

#include <cmath>

CZstViewTransform::Matrix CZstViewTransform::ProjectionMatrix() const {
    // glOrtho(0, 10, 0, 16, -1100, 1100)
    constexpr double near = -1100, far = 1100;
    Matrix m{};
    m[0] = 2.0 / ORTHO_WIDTH;
    m[5] = 2.0 / ORTHO_HEIGHT;
    m[10] = -2.0 / (far - near);
    m[12] = -1.0;
    m[13] = -1.0;
    m[14] = -(far + near) / (far - near);
    m[15] = 1.0;
    return m;
}

CZstViewTransform::Matrix CZstViewTransform::ModelViewMatrix() const {
    Matrix m{};
    m[0] = scaleX;
    m[5] = scaleY;
    m[10] = 1.0;
    m[12] = translateX;
    m[13] = translateY;
    m[15] = 1.0;
    return m;
}

ZstClientPoint CZstViewTransform::ModelToScreen(double x, double y) const {
    const double viewX = translateX + double(scaleX) * x;
    const double viewY = translateY + double(scaleY) * y;
    const double windowX = viewX / ORTHO_WIDTH * viewportWidth;
    const double windowY = viewY / ORTHO_HEIGHT * viewportHeight;
    // With a 100 x 160 client and the default view, model (0, 0) gives (20, 149), as 149.5 is cut
    // to 149. ScreenToModel(20, 149) returns y 0.1, so a round trip can be a pixel off.
    return {int(std::trunc(windowX + 0.5)), int(std::trunc(viewportHeight - windowY - 0.5))};
}

ZstModelPoint CZstViewTransform::ScreenToModel(int x, int y) const {
    const double viewX = double(x) * ORTHO_WIDTH / viewportWidth;
    const double viewY = double(viewportHeight - y) * ORTHO_HEIGHT / viewportHeight;
    return {(viewX - translateX) / scaleX, (viewY - translateY) / scaleY};
}

void CZstViewTransform::Pan(ZstClientPoint from, ZstClientPoint to) {
    const ZstModelPoint before = ScreenToModel(from.x, from.y);
    // Both points are converted before the translate changes, or the second would be measured in a
    // moved view.
    const ZstModelPoint after = ScreenToModel(to.x, to.y);
    translateX += float((after.x - before.x) * scaleX);
    translateY += float((after.y - before.y) * scaleY);
}

void CZstViewTransform::ZoomBy(float factor) {
    // The translate stays, so the model origin keeps its place on screen.
    if (zoomX != 0)
        scaleX *= factor;
    if (zoomY != 0)
        scaleY *= factor;
}
