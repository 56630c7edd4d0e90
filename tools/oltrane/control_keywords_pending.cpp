// Keyword handlers that are not built yet: they accept their lines and store nothing.
#include "tools/oltrane/control_keywords.h"

void KW_BEGIN_TOPVIEW(ControlPass&) {}
void KW_NO_AUTOCUT(ControlPass&) {}
void KW_TAPER_CONNECT(ControlPass&) {}
void KW_TOPVIEW_MIXCOORD(ControlPass&) {}
void KW_INSERT_MESH_RING(ControlPass&) {}
void KW_SHARED_SIDE(ControlPass&) {}
void KW_SAME_POLYGON(ControlPass&) {}
void KW_INSERT_CONTROL(ControlPass&) {}
void KW_ETCH_CONTROL(ControlPass&) {}
void KW_CHANGE_MATERIAL_CONTROL(ControlPass&) {}
void KW_SUBSTRATE(ControlPass&) {}
void KW_HORI_MESH_RATIO(ControlPass&) {}
void KW_VERT_MESH_RATIO(ControlPass&) {}
void KW_HORI_MESH_DESIGN(ControlPass&) {}
void KW_VERT_MESH_DESIGN(ControlPass&) {}
void KW_ELIMINATE_MESH(ControlPass&) {}
