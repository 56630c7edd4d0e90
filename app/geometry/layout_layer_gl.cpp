#include "app/geometry/layout_layer.h"

#include <GL/gl.h>

void CLayoutLayer::Draw() {
    if (!visible)
        return;
    glDisable(GL_LINE_STIPPLE);
    for (CPolyline& polygon : polygons)
        polygon.Draw(polygon.isHole ? HOLE_COLOUR : colour, fillMode != 0 ? 1 : 0, primitive,
                     highlighted, stipple);
}
