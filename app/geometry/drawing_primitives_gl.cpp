/*
 * Sends a polygon's colour and vertices through OpenGL's immediate mode, which needs a current
 * context.
 */
#include "app/geometry/drawing_primitives.h"

#include <GL/gl.h>

namespace Zentri::Drawing {

void CMyPolygon::Draw() const {
    glColor3ub(red, green, blue);
    glBegin(GL_POLYGON);
    for (const CMyPoint& p : vertices)
        glVertex3d(p.x, p.y, p.z);
    glEnd();
}

} // namespace Zentri::Drawing
