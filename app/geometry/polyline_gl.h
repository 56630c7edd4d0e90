// OpenGL side of the layout polygon: the GLU tessellator that fills polygons, shared by
// every polygon and owned by the layout view.
#pragma once

#include <GL/glu.h>

// Registers glBegin, TessVertexCallback and glEnd on the tessellator; nothing for null.
void SetTessCallbacks(GLUtesselator* tessellator);
// Emits one tessellated vertex record of floats (x, y, z, flag, s, t): with flag above
// 0.5 the texture coordinate (s, t) first.
void GLAPIENTRY TessVertexCallback(void* vertexRecord);
// The tessellator through which CPolyline::DrawRGB fills (null: filled polygons draw only
// their outline). The layout view sets it when it creates and deletes its tessellator.
void SetSharedTessellator(GLUtesselator* tessellator);
// Whether a tessellator is set, so that filled polygons show their fill.
bool SharedTessellatorSet();
