// Growing or shrinking a closed polygon by a distance: along the corner bisectors, or by
// scaling about the centre of its bounding box. The vertices are listed once each, the
// closing edge from the last back to the first implied; for a counter-clockwise polygon
// the inside lies to the left of the direction of travel.
#pragma once

#include <span>

namespace oltrane {

// INOUT value that moves the vertices to the left of the direction of travel; any other
// value moves them to the right.
constexpr int kMoveInward = 1;

// Moves every vertex of XP, YP by DSHIFT along the bisector of its corner into XQ, YQ
// (same length as XP). Repeated consecutive vertices (also a last vertex repeating the
// first) are passed over when the neighbours of a vertex are looked for; a vertex whose
// edges run straight back on each other (a spike) moves along the normal of its incoming
// edge; a vertex with no other vertex to form an edge with stays where it is.
void SHIFT_IN_OUT(std::span<const double> XP, std::span<const double> YP, double DSHIFT, int INOUT,
                  std::span<double> XQ, std::span<double> YQ);

// Scales the polygon about the centre of its bounding box, separately in x and y, so that
// each side of the box moves by DSHIFT. A direction in which the box has no extent is left
// unmoved.
void SHIFT_IN_OUT_SIMPLE(std::span<const double> XP, std::span<const double> YP, double DSHIFT,
                         int INOUT, std::span<double> XQ, std::span<double> YQ);

// The number of different vertices of the polygon (equal coordinates count once).
int DISTINCT_VERTEX_COUNT(std::span<const double> XP, std::span<const double> YP);

} // namespace oltrane
