// Point dumps of polygons as plain x-y text for plotting, and a list of distinct material
// names. Nothing in the converter's stages calls them.
#pragma once

#include <ostream>
#include <span>
#include <string>

// Writes the points of polygons 1..n of layer L from the stored polygon points, one line
// " x y" per point and an empty line after each polygon; pointCounts[i - 1] is the point
// count of polygon i.
void PLOTLAYER(std::ostream& out, std::span<const int> pointCounts, int n, int layer);

// Writes polygons 1..n of a compressed layout: polygon i holds the points from
// starts[i - 1] to starts[i] - 1 (1-based positions of x and y); starts has n + 1 entries.
void PLOT_POLY_PNTER(std::ostream& out, std::span<const double> x, std::span<const double> y,
                     std::span<const int> starts, int n);

// Adds the material name to the list of distinct names when it is new and counts it in
// `count`. A count of 0 starts the list again.
void DIFF_MATER_ADD_JEE(int& count, const std::string& name);

// Entry k (1-based) of the list of distinct names; "void" where none is stored.
std::string DIFF_MATER_NAME(int k);
