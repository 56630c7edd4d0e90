#include "tools/gdsii/gds_path_outline.h"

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

// Offset of the left side at a vertex between directions `in` and `out`: the mitre,
// or the normal of `in` where the path turns back on itself.
CCoord MitreOffset(const CCoord& in, const CCoord& out) {
    const CCoord n1 = LeftNormal(in), n2 = LeftNormal(out);
    const double denominator = 1 + (n1.x * n2.x + n1.y * n2.y);
    if (denominator < 1e-9)
        return n1;
    return {(n1.x + n2.x) / denominator, (n1.y + n2.y) / denominator};
}

} // namespace

std::vector<CCoord> PathOutline(const std::vector<CCoord>& centre, double halfWidth,
                                double beginExtension, double endExtension) {
    const std::size_t n = centre.size();
    std::vector<CCoord> outline(2 * n);
    if (n == 0)
        return outline;
    const std::vector<CCoord> directions = SegmentDirections(centre);
    for (std::size_t i = 0; i < n; ++i) {
        CCoord vertex = centre[i];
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
        outline[i] = vertex + offset * halfWidth;
        outline[2 * n - 1 - i] = vertex - offset * halfWidth;
    }
    return outline;
}

} // namespace trovik
