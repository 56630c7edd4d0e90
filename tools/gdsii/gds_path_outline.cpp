#include "tools/gdsii/gds_path_outline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace trovik {
namespace {

CCoord Unit(const CCoord& v) {
    const double length = std::hypot(v.x, v.y);
    return length > 0 ? CCoord{v.x / length, v.y / length} : CCoord{};
}

CCoord LeftNormal(const CCoord& direction) {
    return {-direction.y, direction.x};
}

double Dot(const CCoord& a, const CCoord& b) {
    return a.x * b.x + a.y * b.y;
}

double Cross(const CCoord& a, const CCoord& b) {
    return a.x * b.y - a.y * b.x;
}

// Unit direction of each segment; a segment of zero length takes the direction of the
// segment before it (or after it, at the start), and a path of one point runs along x.
std::vector<CCoord> SegmentDirections(const std::vector<CCoord>& centre) {
    const std::size_t segments = centre.size() > 1 ? centre.size() - 1 : 1;
    std::vector<CCoord> directions(segments);
    std::vector<bool> known(segments, false);
    for (std::size_t i = 0; i + 1 < centre.size(); ++i) {
        directions[i] = Unit(centre[i + 1] - centre[i]);
        known[i] = directions[i] != CCoord{};
    }
    CCoord last{1, 0};
    std::size_t firstKnown = 0;
    while (firstKnown < segments && !known[firstKnown])
        ++firstKnown;
    if (firstKnown < segments)
        last = directions[firstKnown];
    for (std::size_t i = 0; i < segments; ++i) {
        if (known[i])
            last = directions[i];
        else
            directions[i] = last;
    }
    return directions;
}

// For each vertex, the length of the centreline segment that leads to it (`before`) and
// of the one that leaves it (`after`); where a segment has zero length, the nearest
// segment of some length on that side counts.
struct SegmentReach {
    std::vector<double> before, after;

    explicit SegmentReach(const std::vector<CCoord>& centre)
        : before(centre.size(), 0), after(centre.size(), 0) {
        for (std::size_t i = 1; i < centre.size(); ++i) {
            const double length =
                std::hypot(centre[i].x - centre[i - 1].x, centre[i].y - centre[i - 1].y);
            before[i] = length > 0 ? length : before[i - 1];
        }
        for (std::size_t i = centre.size() - 1; i-- > 0;) {
            const double length =
                std::hypot(centre[i + 1].x - centre[i].x, centre[i + 1].y - centre[i].y);
            after[i] = length > 0 ? length : after[i + 1];
        }
    }
};

// Offset of the left side at a vertex between directions `in` and `out` that turn by
// less than a right angle (or by one): the mitre, at most sqrt(2) half widths away.
CCoord MitreOffset(const CCoord& in, const CCoord& out) {
    const CCoord n1 = LeftNormal(in), n2 = LeftNormal(out);
    const double denominator = 1 + (n1.x * n2.x + n1.y * n2.y);
    return {(n1.x + n2.x) / denominator, (n1.y + n2.y) / denominator};
}

// Appends the points of one side (`side` 1 left, -1 right) of a corner at `vertex` that
// turns by more than a right angle, in the order of travel along the path. On the
// outside of the turn the corner is cut: each side line goes on by a half width past the
// vertex, and the cut joins their ends, so no point lies further than sqrt(2) half widths
// from the vertex. On the inside the two side lines meet where the mitre would be, unless
// that lies more than a half width beyond the end of one of the segments; then the
// outline runs through the vertex itself.
void AppendSharpCorner(std::vector<CCoord>& points, const CCoord& vertex, const CCoord& in,
                       const CCoord& out, double side, double halfWidth, double reach) {
    const CCoord inSide = LeftNormal(in) * (side * halfWidth);
    const CCoord outSide = LeftNormal(out) * (side * halfWidth);
    const double turn = side * Cross(in, out); // above 0: this side is the inside
    if (turn <= 0) {
        points.push_back(vertex + inSide + in * halfWidth);
        points.push_back(vertex + outSide - out * halfWidth);
        return;
    }
    // The sides meet at a distance of h tan(turn / 2) from the vertex along each segment.
    const double cosine = Dot(in, out);
    if (halfWidth * turn <= (reach + halfWidth) * (1 + cosine)) {
        points.push_back(vertex + MitreOffset(in, out) * (side * halfWidth));
        return;
    }
    points.push_back(vertex + inSide);
    points.push_back(vertex);
    points.push_back(vertex + outSide);
}

} // namespace

std::vector<CCoord> PathOutline(const std::vector<CCoord>& centre, double halfWidth,
                                double beginExtension, double endExtension) {
    const std::size_t n = centre.size();
    if (n == 0)
        return {};
    const std::vector<CCoord> directions = SegmentDirections(centre);
    const SegmentReach reach(centre);
    // Both sides in the order of travel; the outline is the left one, then the right one
    // backwards.
    std::vector<CCoord> left, right;
    left.reserve(n);
    right.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        CCoord vertex = centre[i];
        if (i > 0 && i < n - 1 && Dot(directions[i - 1], directions[i]) < 0) {
            const double shorter = std::min(reach.before[i], reach.after[i]);
            AppendSharpCorner(left, vertex, directions[i - 1], directions[i], 1, halfWidth,
                              shorter);
            AppendSharpCorner(right, vertex, directions[i - 1], directions[i], -1, halfWidth,
                              shorter);
            continue;
        }
        CCoord offset;
        if (i == 0 || i == n - 1) {
            const CCoord direction = i == 0 ? directions.front() : directions.back();
            if (i == 0)
                vertex -= direction * beginExtension;
            if (i == n - 1) // (a one-point path has both ends here)
                vertex += direction * endExtension;
            offset = LeftNormal(direction);
        } else {
            offset = MitreOffset(directions[i - 1], directions[i]);
        }
        left.push_back(vertex + offset * halfWidth);
        right.push_back(vertex - offset * halfWidth);
    }
    left.insert(left.end(), right.rbegin(), right.rend());
    return left;
}

} // namespace trovik
