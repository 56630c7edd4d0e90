/*
 * Keeps a list of cut positions, writes it as add_cut lines and turns it into the end points of
 * the cut lines. The list keeps its insertion order and its duplicates, and the methods that
 * search or convert it walk it from the front. Two free functions, which do not use that list,
 * check whether a cut or a point lies within the simulation area and return an empty text when it
 * does.
 */
#include "app/document/cutfile/add_cuts.h"

#include "app/document/cutfile/number_text.h"
#include "app/model/string_utils.h"

#include <cctype>
#include <cmath>
#include <new>

void CAddCuts::Reset() {
    positions.clear();
    lineWidth = 2.0f;
    pointSize = 10.0f;
}

// Gives the first position less than 1e-7 away, or end(). From 1 upwards neighbouring floats lie
// further apart than that, so there the match amounts to equality.
CAddCuts::Positions::iterator CAddCuts::Find(float value) {
    for (auto it = positions.begin(); it != positions.end(); ++it)
        if (std::fabs(value - *it) < 1e-7f)
            return it;
    return positions.end();
}

CAddCuts::Positions::const_iterator CAddCuts::Find(float value) const {
    return const_cast<CAddCuts*>(this)->Find(value);
}

void CAddCuts::Insert(const std::vector<float>& values) {
    try {
        for (float value : values)
            positions.push_back(value);
    } catch (const std::bad_alloc&) {
        // Out of memory: keep what was appended so far.
    }
}

void CAddCuts::Remove(const std::vector<float>& values) {
    for (float value : values) {
        for (auto it = positions.begin(); it != positions.end(); ++it) {
            // At most one occurrence goes per requested value. The break is required, as erase
            // leaves the iterator invalid.
            if (AlmostEqual(value, *it, 0.00001f, 4)) {
                positions.erase(it);
                break;
            }
        }
    }
}

std::string CAddCuts::ToText() const {
    std::string text;
    for (float position : positions)
        text += "add_cut " + FormatReal(position) + "\n";
    return text;
}

std::vector<std::pair<double, double>> CAddCuts::CutLineVertices(char direction, float x0, float x1,
                                                                 float y0, float y1,
                                                                 float unitFactor) const {
    std::vector<std::pair<double, double>> vertices;
    if (unitFactor == 0.0f)
        return vertices;
    const char folded = static_cast<char>(std::tolower(static_cast<unsigned char>(direction)));
    // Two vertices go out per position, so position i owns vertices 2i and 2i + 1. With direction
    // x, a position of 4, x0 = 0, x1 = 10 and a unit factor of 2, the line runs from (0, 2) to (5,
    // 2).
    for (float p : positions) {
        if (folded == 'x') {
            vertices.emplace_back(x0 / unitFactor, p / unitFactor);
            vertices.emplace_back(x1 / unitFactor, p / unitFactor);
        } else if (folded == 'y') {
            vertices.emplace_back(p / unitFactor, y0 / unitFactor);
            vertices.emplace_back(p / unitFactor, y1 / unitFactor);
        } else {
            // Zero vertices keep the count of two per position for any other direction.
            vertices.emplace_back(0.0, 0.0);
            vertices.emplace_back(0.0, 0.0);
        }
    }
    return vertices;
}

namespace {

// The one test of both: a value within a range of the area, its ends included.
bool WithinRange(double value, double low, double high) {
    // A NaN counts as outside, and so does any value when the bounds come in reverse order.
    return value >= low && value <= high;
}

std::string RangeText(const char* name, double low, double high) {
    return std::string(name) + " " + FormatReal(low) + " to " + FormatReal(high);
}

} // namespace

std::string CutOutsideAreaProblem(char direction, double position, float x0, float x1, float y0,
                                  float y1) {
    if (direction != 'x' && direction != 'y')
        return {};
    // A cut along x has a fixed y, so its position is held against the y range: with y0 = 0 and y1
    // = 4, 4 passes and 5 is refused.
    const bool alongX = direction == 'x';
    const double low = alongX ? y0 : x0;
    const double high = alongX ? y1 : x1;
    if (WithinRange(position, low, high))
        return {};
    return "The cut at " + FormatReal(position) + " lies outside the simulation area: cuts along " +
           direction + " must lie within its " +
           RangeText(alongX ? "yrange" : "xrange", low, high) +
           ", or they cut through nothing of it.";
}

std::string PointOutsideAreaProblem(const std::string& what, double x, double y, float x0, float x1,
                                    float y0, float y1) {
    if (WithinRange(x, x0, x1) && WithinRange(y, y0, y1))
        return {};
    return "The " + what + " (" + FormatReal(x) + ", " + FormatReal(y) +
           ") lies outside the simulation area: it must lie within its " +
           RangeText("xrange", x0, x1) + " and " + RangeText("yrange", y0, y1) +
           ", or the cuts start beside it.";
}
