// Where one straight cut segment meets the edges of one polygon.
#pragma once

#include <vector>

namespace oltrane {

// One contact of the cut with a polygon edge.
struct Intercept {
    double U = 0, V = 0; // x and y of the contact; for mixed-coordinate cuts (code 3) U is
                         // the distance from the cut's start and V is 0
    int ICC = 0;         // edge index, 1 .. N (edge N closes the polygon)
    int KRCC = 0;        // 1 between the edge's ends, -1 at its first point, -2 at its second
};

// Appends nothing and reports "Info:Zero edge" for a polygon without points; otherwise
// replaces CONTACTS by the contacts in the order of the polygon's edges. Collinear edges
// and edges that the cut misses give no contact.
void POLY_INTERCEPT(const double PA[2], const double PB[2], const double* X, const double* Y, int N,
                    std::vector<Intercept>& CONTACTS, int CUTDIR);

// POLY_INTERCEPT over the listed edges only (ascending, 0-based: edge i runs from point i
// to the next): the same contacts when the other edges cannot meet the cut.
void POLY_INTERCEPT_EDGES(const double PA[2], const double PB[2], const double* X, const double* Y,
                          int N, const std::vector<int>& edges, std::vector<Intercept>& CONTACTS,
                          int CUTDIR);

} // namespace oltrane
