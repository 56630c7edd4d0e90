// Handlers of the top-level keywords of the .cut control file, one per keyword. The pass
// calls a handler when the line begins at column 1 with its keyword; the handler splits the
// line as it needs (SPLIT_LINE), fills the module data, and block keywords read their own
// lines up to their closing line.
#pragma once

#include "tools/oltrane/control_pass.h"

// Polygon file, mask output and layer list.
void KW_GDSTXT_FILE(ControlPass& pass);
void KW_MASK_OUTFILE(ControlPass& pass);
void KW_BEGIN_LAYER(ControlPass& pass);

// Cut direction, ranges and added cuts.
void KW_BEGIN_TOPVIEW(ControlPass& pass);
void KW_NO_AUTOCUT(ControlPass& pass);
void KW_TAPER_CONNECT(ControlPass& pass);

// Mixed-coordinate cut path.
void KW_TOPVIEW_MIXCOORD(ControlPass& pass);

// Scale, plane spacing, mask thickness and etch depth.
void KW_UNIT_FACTOR(ControlPass& pass);
void KW_VIRTUAL_ZSPACE(ControlPass& pass);
void KW_MASK_THICK(ControlPass& pass);
void KW_ETCH_DEPTH(ControlPass& pass);

// Insert-layer rings and shared sides.
void KW_INSERT_MESH_RING(ControlPass& pass);
void KW_SHARED_SIDE(ControlPass& pass);
void KW_SAME_POLYGON(ControlPass& pass);
void KW_INSERT_CONTROL(ControlPass& pass);

// Etch and material-change controls.
void KW_ETCH_CONTROL(ControlPass& pass);
void KW_CHANGE_MATERIAL_CONTROL(ControlPass& pass);

// Substrate and mesh settings.
void KW_SUBSTRATE(ControlPass& pass);
void KW_HORI_MESH_RATIO(ControlPass& pass);
void KW_VERT_MESH_RATIO(ControlPass& pass);
void KW_HORI_MESH_DESIGN(ControlPass& pass);
void KW_VERT_MESH_DESIGN(ControlPass& pass);
void KW_ELIMINATE_MESH(ControlPass& pass);

// Tests the current line against every top-level keyword, in the order of the keyword
// index, and calls the handler of the one it begins with (at most one matches). Comment
// lines ("#" or "$" in column 1) and lines of no keyword are passed over.
void DISPATCH_CONTROL_LINE(ControlPass& pass);

// Pre-scans the control file, then reads it line by line from the start, handing each line
// to DISPATCH_CONTROL_LINE; `pass` keeps what the handlers found (the polygon file and its
// table sizes). A file that cannot be opened stops the run.
void READ_CONTROL_FILE(const std::string& fileName, ControlPass& pass);
