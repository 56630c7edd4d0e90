#include "app/geometry/polyline_gl.h"

#include "app/geometry/polyline.h"

#include <GL/gl.h>

#include <vector>

namespace {

GLUtesselator* sharedTessellator = nullptr;

using Callback = _GLUfuncptr;

} // namespace

void SetTessCallbacks(GLUtesselator* tessellator) {
    if (!tessellator)
        return;
    gluTessCallback(tessellator, GLU_TESS_BEGIN, reinterpret_cast<Callback>(&glBegin));
    gluTessCallback(tessellator, GLU_TESS_VERTEX, reinterpret_cast<Callback>(&TessVertexCallback));
    gluTessCallback(tessellator, GLU_TESS_END, reinterpret_cast<Callback>(&glEnd));
}

void GLAPIENTRY TessVertexCallback(void* vertexRecord) {
    const float* v = static_cast<const float*>(vertexRecord);
    if (v[3] > 0.5f)
        glTexCoord2f(v[4], v[5]);
    glVertex3f(v[0], v[1], v[2]);
}

void SetSharedTessellator(GLUtesselator* tessellator) {
    sharedTessellator = tessellator;
}

void CPolyline::Draw(COLORREF colour, int fill, int primitive, bool highlight, int stipple) {
    fillMode = std::uint8_t(fill);
    DrawRGB(GetRValue(colour), GetGValue(colour), GetBValue(colour), primitive, highlight, stipple);
}

void CPolyline::DrawRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b, int primitive,
                        bool highlight, int stipple) const {
    if (!visible)
        return;
    glColor4ub(r, g, b, 128);
    glLineWidth(lineWidth);
    if (primitive == PRIMITIVE_POLYGON) {
        if (empty())
            return;
        // The fill runs in float precision, as the tessellator's vertex records are floats.
        // The tessellator reads both arrays only at gluEndPolygon, so they live until then.
        std::vector<float> records;
        std::vector<GLdouble> coords;
        records.reserve(size() * 6);
        coords.reserve(size() * 3);
        for (const auto& p : *this) {
            records.insert(records.end(), {float(p.x), float(p.y), 0.f, 0.f, 0.f, 0.f});
            coords.insert(coords.end(), {p.x, p.y, 0.0});
        }
        const std::uint8_t* pattern = StipplePattern(stipple);
        if (pattern) {
            glEnable(GL_POLYGON_STIPPLE);
            glPolygonStipple(pattern);
        }
        if (fillMode == 1 && sharedTessellator) {
            gluBeginPolygon(sharedTessellator);
            for (std::size_t i = 0; i < size(); ++i)
                gluTessVertex(sharedTessellator, &coords[i * 3], &records[i * 6]);
            gluEndPolygon(sharedTessellator);
        }
        if (pattern)
            glDisable(GL_POLYGON_STIPPLE);
        if (highlight)
            glColor4ub(255, 0, 0, 128);
        glBegin(GL_LINE_LOOP);
        for (const auto& p : *this)
            glVertex2d(p.x, p.y);
        glEnd();
        return;
    }
    if (highlight)
        glColor4ub(255, 0, 0, 128);
    glBegin(primitive == PRIMITIVE_LINE_STRIP ? GL_LINE_STRIP : GL_LINE_LOOP);
    for (const auto& p : *this)
        glVertex2d(p.x, p.y);
    glEnd();
}
