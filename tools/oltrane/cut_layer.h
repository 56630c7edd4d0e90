// A mask layer as the cut geometry reads it: its polarity and its polygons, each with its
// bounding box so that a cut or a test point only visits the polygons that can meet it.
#pragma once

#include <vector>

namespace oltrane {

struct CutPolygon {
    const double* x = nullptr; // points, listed once each, counter-clockwise
    const double* y = nullptr;
    int count = 0; // 0: an empty slot, skipped everywhere
    int hole = 0;  // nonzero for a hole polygon
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

struct CutLayer {
    int number = 0;
    int polarity = 1;                 // 1 positive mask, -1 negative mask
    bool inserted = false;            // an inserted layer
    std::vector<CutPolygon> polygons; // in polygon order, empty slots included

    // Appends a polygon of `count` points (the arrays must outlive the layer).
    void AddPolygon(const double* x, const double* y, int count, int hole);
};

} // namespace oltrane
