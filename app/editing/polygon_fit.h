// Whether the project keeps a polygon the window made or moved as it is: the one check of
// Polygon properties, Move shapes, Paste and Repeat shapes.
#pragma once

#include "app/geometry/polyline.h"

#include <string>

class CKORVEXDoc;

// Why the project cannot keep `polygon`, or empty: it needs at least 3 points (or none,
// which deletes it), each within the coordinates of the project's GDSII file, and a width
// and a height that do not round to nothing in that file's database unit.
std::string PolygonFitProblem(const CPolyline& polygon, const CKORVEXDoc& document);
