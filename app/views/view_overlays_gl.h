// What the layout view draws over the layouts, each into the current OpenGL context: the
// cut planes read back from the converter, the cut file's own overlay (mixed-coordinate
// path, simulation area, added cuts), the selection highlight and the polygon being drawn.
#pragma once

#include "app/editing/polygon_selection.h"

#include <vector>

class CCutFile;
class CCutLineSet;
class CLayerMap;
class CPolyline;

// The visible cut lines, each segment a line with a dot at each end.
void DrawCutPlanes(const CCutLineSet& planes);
// The mixed-coordinate start point and cut path (after a run was requested), the
// simulation area as a stippled rectangle and the added cuts.
void DrawCutFileOverlay(const CCutFile& cutFile);
// The cut-file sheet's edits while it has a window: a line for each position of its Add
// Cut page across its copy's simulation area, then that area, divided by `unitFactor` (the
// document's), black, width 0.5, stippled 0x0FFF.
void DrawSheetOverlay(const std::vector<float>& positions, const CCutFile& sheetCopy,
                      float unitFactor);
// The selection's highlighted polygon outlined in red, when its layer is visible.
void DrawSelectionHighlight(const CLayerMap& layout, const CPolygonSelection& selection);
// The polygon being drawn (or the rubber band), in black.
void DrawDrawingPolygon(CPolyline& polygon);
