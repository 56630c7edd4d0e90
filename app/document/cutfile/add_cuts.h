// Extra cut positions that the user places along the cut direction, with the
// settings the top view draws them with.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CAddCuts {
public:
    using Positions = std::vector<float>;

    CAddCuts() = default;

    // Empties the positions and restores line width and point size; `visible` stays.
    void Reset();

    // The first position within 1e-7 of `value` (computed in float), or end().
    Positions::iterator Find(float value);
    Positions::const_iterator Find(float value) const;

    // Appends the values in order.
    void Insert(const std::vector<float>& values);

    // For each value, removes the first position that is almost equal to it
    // (absolute 1e-5, or at most 4 units in the last place); others are skipped.
    void Remove(const std::vector<float>& values);

    // One "add_cut <position>" line with a line feed per position ("%g").
    std::string ToText() const;

    // The two end points of every position's cut line across the simulation area,
    // divided by `unitFactor` (none when it is 0); the views draw them as dots joined
    // by a line.
    std::vector<std::pair<double, double>>
    CutLineVertices(char direction, float x0, float x1, float y0, float y1, float unitFactor) const;

    Positions positions;
    float lineWidth = 2.0f;
    float pointSize = 10.0f;
    bool visible = true;
};

// Why a cut at `position` along `direction` ('x' or 'y') is refused: it lies outside the
// simulation area's range across the cuts (y0..y1 for cuts along x, x0..x1 along y), where
// it would cut through nothing of the area. Empty when it lies within that range, on its
// ends included, or for another direction.
std::string CutOutsideAreaProblem(char direction, double position, float x0, float x1, float y0,
                                  float y1);
// Why a point at (x, y) is refused as where the cuts start: it lies outside the simulation
// area (x0..x1 by y0..y1, its edges included), so the cuts would start beside it. Empty
// when it lies within.
std::string PointOutsideAreaProblem(const std::string& what, double x, double y, float x0, float x1,
                                    float y0, float y1);
