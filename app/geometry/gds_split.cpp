/*
 * Brings an oversized outline under a point limit by cutting it recursively with Clipper. Split
 * halves a path and hands each resulting polygon to Take, which joins its holes into one outline
 * and either stores it or sends it back to Split one level deeper. Finished pieces collect in the
 * caller's vector.
 */
#include "app/geometry/gds_split.h"

#include "app/geometry/hole_linking.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

namespace gdsii {

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::PolyNode;

constexpr int MAX_DEPTH = 48;

Path ToPath(const DbPoints& outline) {
    Path path;
    for (const auto& [x, y] : outline)
        path.emplace_back(x, y);
    // Clipper closes paths itself, so the repeated last point is dropped.
    if (path.size() > 1 && path.front() == path.back())
        path.pop_back();
    return path;
}

Ring ToRing(const Path& path) {
    Ring ring;
    for (const IntPoint& p : path)
        ring.push_back({double(p.X), double(p.Y)});
    return ring;
}

// One outline of a clipped polygon with its holes, the holes linked in as keyholes.
DbPoints KeyholeOutline(const PolyNode& outer) {
    std::vector<Ring> rings{ToRing(outer.Contour)};
    for (const PolyNode* hole : outer.Childs)
        rings.push_back(ToRing(hole->Contour));
    std::vector<std::size_t> unlinked;
    std::vector<HoleLink> links = LinkHoles(rings, 0, unlinked);
    DbPoints outline;
    // Rounding instead of truncating keeps a value just below an integer from losing a unit.
    for (const Point& p : WriteBoundaryPoints(rings, 0, links))
        outline.emplace_back(std::int32_t(std::nearbyint(p.x)), std::int32_t(std::nearbyint(p.y)));
    return outline;
}

// Holds references to the caller's list and flag, so it must not outlive them. It only ever clears
// the flag.
class Splitter {
public:
    Splitter(std::size_t maxPoints, std::vector<DbPoints>& pieces, bool& complete)
        : maxPoints_(maxPoints), pieces_(pieces), complete_(complete) {}

    void Split(const Path& path, int depth) {
        if (path.empty())
            return;
        auto [minX, maxX] =
            std::minmax_element(path.begin(), path.end(),
                                [](const IntPoint& a, const IntPoint& b) { return a.X < b.X; });
        auto [minY, maxY] =
            std::minmax_element(path.begin(), path.end(),
                                [](const IntPoint& a, const IntPoint& b) { return a.Y < b.Y; });
        ClipperLib::cInt x0 = minX->X, x1 = maxX->X, y0 = minY->Y, y1 = maxY->Y;
        // A part less than 2 units wide and high has no integer position left to cut at: with
        // width 1, cut would equal x0. The depth limit ends the recursion when cutting does not
        // reduce the points enough.
        if (depth >= MAX_DEPTH || (x1 - x0 < 2 && y1 - y0 < 2)) {
            complete_ = false;
            return;
        }
        // A part spanning 0 to 100 in x and 0 to 40 in y is cut at x = 50.
        bool acrossX = x1 - x0 >= y1 - y0;
        ClipperLib::cInt cut = acrossX ? x0 + (x1 - x0) / 2 : y0 + (y1 - y0) / 2;
        Path halves[2];
        if (acrossX) {
            // The clip boxes reach 1 unit past the part on the outside, so only the shared cut
            // line trims it.
            halves[0] = {{x0 - 1, y0 - 1}, {cut, y0 - 1}, {cut, y1 + 1}, {x0 - 1, y1 + 1}};
            halves[1] = {{cut, y0 - 1}, {x1 + 1, y0 - 1}, {x1 + 1, y1 + 1}, {cut, y1 + 1}};
        } else {
            halves[0] = {{x0 - 1, y0 - 1}, {x1 + 1, y0 - 1}, {x1 + 1, cut}, {x0 - 1, cut}};
            halves[1] = {{x0 - 1, cut}, {x1 + 1, cut}, {x1 + 1, y1 + 1}, {x0 - 1, y1 + 1}};
        }
        for (const Path& half : halves) {
            ClipperLib::Clipper clipper;
            clipper.AddPath(path, ClipperLib::ptSubject, true);
            clipper.AddPath(half, ClipperLib::ptClip, true);
            // The tree form records which contour is a hole of which, and Take depends on that
            // nesting.
            ClipperLib::PolyTree tree;
            clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero,
                            ClipperLib::pftNonZero);
            for (const PolyNode* outer : tree.Childs)
                Take(*outer, depth);
        }
    }

private:
    // An outer polygon of the clipped result, then the islands inside its holes.
    void Take(const PolyNode& outer, int depth) {
        DbPoints outline = KeyholeOutline(outer);
        if (outline.size() <= maxPoints_)
            pieces_.push_back(std::move(outline));
        else
            Split(ToPath(outline), depth + 1);
        // Islands come from the same cut, so they keep the same depth.
        for (const PolyNode* hole : outer.Childs)
            for (const PolyNode* island : hole->Childs)
                Take(*island, depth);
    }

    std::size_t maxPoints_;
    std::vector<DbPoints>& pieces_;
    bool& complete_;
};

} // namespace

// Cuts at least once even when the outline already fits, so callers check the size first. An empty
// outline gives no pieces and stays complete.
std::vector<DbPoints> SplitOutline(const DbPoints& outline, std::size_t maxPoints, bool& complete) {
    std::vector<DbPoints> pieces;
    complete = true;
    Splitter(maxPoints, pieces, complete).Split(ToPath(outline), 0);
    return pieces;
}

} // namespace gdsii
