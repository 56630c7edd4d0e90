// The grid behind the z-segment view: its spacings from the profile section
// "CPageSpacing" and the index ranges of its lines, in view units.
#pragma once

#include <string>

struct ZstGridSpacing {
    float x = 0.8f, y = 0.8f;
    int uniformY = 1;
};

// "x_spacing", "y_spacing" (0.8 when missing or empty) and "uniform_y" (1 when missing or
// empty) of the profile at the path (empty: the application's profile).
ZstGridSpacing ReadGridSpacing(const std::string& profilePath = {});

// Line indices first to last, inclusive: vertical lines at i * x spacing, horizontal ones
// at j * y spacing. `drawn` is false when either direction would have more than 200 lines,
// or a spacing is not a positive number.
struct ZstGridLines {
    bool drawn = false;
    int firstX = 0, lastX = -1, firstY = 0, lastY = -1;
};
ZstGridLines GridLines(const ZstGridSpacing& spacing);

// Every fifth line (negative multiples included) is black, the others grey.
inline bool IsMajorGridLine(int index) {
    return index % 5 == 0;
}
