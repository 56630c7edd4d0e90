// The points of one outline of a curve set, as (x, y) pairs, for comparing outlines in tests.
#pragma once

#include "tools/oltrane/curve_set.h"

#include <utility>
#include <vector>

using Points = std::vector<std::pair<double, double>>;

inline Points Curve(const oltrane::CurveSet& set, int k) {
    Points points;
    for (int i = set.First(k); i < set.First(k) + set.Count(k); ++i)
        points.emplace_back(set.X[i], set.Y[i]);
    return points;
}
