// The dense-mesh locations of hori_mesh_design and vert_mesh_design, prepared for the
// geometry decks after the planner has run.
#pragma once

#include <vector>

// Sorts the horizontal (XDENS) and the vertical (YDENS) locations ascending.
void SORT_DENSE_LOCATIONS();

// Keeps as NUM_XDENS only the sorted horizontal locations strictly before the end of the
// plane (its origin plus its width); a location at the end itself is dropped.
void FILTER_DENSE_LOCATIONS(double planeEnd);

// The sorted horizontal locations from planeStart (included) to planeEnd (excluded).
std::vector<double> PLANE_DENSE_LOCATIONS(double planeStart, double planeEnd);
