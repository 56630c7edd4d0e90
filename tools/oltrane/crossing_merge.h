// The contacts of one straight, axis-parallel cut line with one polygon, ordered and
// thinned to those that separate an inside piece of the line from an outside one. Carried
// beside POLY_INTERCEPT; the converter's stages do not call it.
#pragma once

#include <vector>

namespace oltrane {

// One contact: U along the line, V across it (the same for every contact of the line),
// FCOS the cosine of the angle between the line and the contact's edge, ICC the edge and
// KRCC the contact code on it.
struct MergeContact {
    double U = 0, V = 0, FCOS = 0;
    int ICC = 0, KRCC = 0;
};

// Sorts the contacts by U and drops, in a first pass, one of two contacts closer than EPS
// (the one whose edge runs closer to the line; both when the line only touches the polygon
// there or when they are the only two), and in a second pass every contact that does not
// separate an inside piece of the line from an outside piece. The pieces are judged by
// LOCPT_INSIDE of their midpoints against the polygon X, Y of N points, given in the frame
// of the contacts (first coordinate along the line) with the relative tolerance EPS. The
// kept contacts get V = the first contact's V.
void MERGE_1STVAR(std::vector<MergeContact>& contacts, const double* X, const double* Y, int N,
                  double EPS);

} // namespace oltrane
