/*
 * Works layer by layer on a copy of the layer map, which replaces the caller's map only when some
 * layer changed. For each layer, widened boxes and neighbour lists narrow down the pairs worth
 * comparing, then a single pass lets each surviving polygon take in later ones. Outlines in
 * contact go through the Clipper union, other pairs through the containment test. Survivors are
 * written back in their old order, followed by the holes their unions produced.
 */
#include "app/geometry/layout_reorganize.h"

#include "app/geometry/box_prefilter.h"
#include "app/geometry/polygon_relations.h"

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <new>
#include <set>

namespace layoutcheck {

namespace {

// Beyond this the scaled coordinates leave the clipper's range.
constexpr double LARGEST_COORDINATE = 1e12;

// Rounds to whole clipper units: 1.2345678 becomes 1234568 and comes back as 1.234568. On false
// the path may be partly filled and must not be used.
bool ToClipperPath(const CPolyline& polygon, ClipperLib::Path& path) {
    path.clear();
    path.reserve(polygon.size());
    for (const auto& p : polygon) {
        // The finite test is needed besides the limit because NaN compares false with everything
        // and would pass it.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > LARGEST_COORDINATE ||
            std::fabs(p.y) > LARGEST_COORDINATE)
            return false;
        path.emplace_back(ClipperLib::cInt(std::llround(p.x * CLIPPER_SCALE)),
                          ClipperLib::cInt(std::llround(p.y * CLIPPER_SCALE)));
    }
    return true;
}

void FromClipperPath(const ClipperLib::Path& path, CPolyline& polygon) {
    polygon.clear();
    for (const auto& p : path)
        polygon.emplace_back(double(p.X) / CLIPPER_SCALE, double(p.Y) / CLIPPER_SCALE);
}

// Replaces `p` by its union with `q` when that is one outline; the union's holes go to
// `holes`.
bool Absorb(CPolyline& p, const CPolyline& q, std::vector<CPolyline>& holes) {
    CPolyline outline;
    std::vector<CPolyline> newHoles;
    if (!UnitePolygons(p, q, outline, newHoles))
        return false;
    p = std::move(outline);
    for (auto& hole : newHoles)
        holes.push_back(std::move(hole));
    return true;
}

// The vectors run parallel by the polygon's original index. Taken polygons are only marked dead,
// so indices in the neighbour lists stay valid during the pass.
struct LayerWork {
    std::vector<CPolyline> polygons;
    std::vector<Box> boxes;
    std::vector<std::vector<std::size_t>> neighbours;
    std::vector<bool> alive;
    std::vector<std::vector<CPolyline>> holesAfter;
    bool changed = false;

    // Compares polygon i with the living polygons after it, in order. Only polygons whose
    // box met the box of a polygon that went into i can touch or lie inside it.
    void Reorganize(std::size_t i) {
        CPolyline p = polygons[i];
        Box pBox = boxes[i];
        // Ordered and free of duplicates, so candidates come in layer order. Taking in polygon 2
        // adds its neighbour 5 but not 1: only indices above the one just taken are added.
        std::set<std::size_t> pending;
        auto addNeighbours = [&](std::size_t k, std::size_t after) {
            for (std::size_t j : neighbours[k])
                if (j > after)
                    pending.insert(j);
        };
        addNeighbours(i, i);
        while (!pending.empty()) {
            std::size_t j = *pending.begin();
            pending.erase(pending.begin());
            const CPolyline& q = polygons[j];
            if (!alive[j] || q.isHole || !pBox.Overlaps(boxes[j]))
                continue;
            if (FirstContact(p, q, false) != 0) {
                // Without a single-outline union p is unchanged and q stays alive for its own
                // turn.
                if (!Absorb(p, q, holesAfter[i]))
                    continue;
                pBox = WidenedBox(p);
            } else {
                int kind = 0;
                if (!TestPolygonContainment(p, q, kind))
                    continue;
                // p lies inside q, so q's shape and properties take over place i, and q's old
                // place dies below.
                if (kind == 1) {
                    p = q;
                    pBox = boxes[j];
                }
            }
            alive[j] = false;
            changed = true;
            addNeighbours(j, j);
        }
        polygons[i] = std::move(p);
    }
};

bool ReorganizeLayer(CLayoutLayer& layer) {
    LayerWork work;
    work.polygons = layer.polygons;
    std::size_t n = work.polygons.size();
    work.boxes.reserve(n);
    for (const CPolyline& polygon : work.polygons)
        work.boxes.push_back(WidenedBox(polygon));
    work.neighbours = OverlapNeighbours(work.boxes);
    work.alive.assign(n, true);
    work.holesAfter.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        if (work.alive[i] && !work.polygons[i].isHole)
            work.Reorganize(i);
    if (!work.changed)
        return false;
    std::vector<CPolyline> kept;
    for (std::size_t i = 0; i < n; ++i) {
        if (!work.alive[i])
            continue;
        kept.push_back(std::move(work.polygons[i]));
        for (auto& hole : work.holesAfter[i])
            kept.push_back(std::move(hole));
    }
    layer.polygons = std::move(kept);
    // Extending only widens, so the old extents must go first.
    layer.ResetExtents();
    for (const CPolyline& polygon : layer.polygons)
        layer.ExtendExtents(polygon);
    return true;
}

} // namespace

// b inside a is tested first, so if both hold the result is 2 and the caller keeps its earlier
// polygon. kind is untouched on false.
bool TestPolygonContainment(const CPolyline& a, const CPolyline& b, int& kind) {
    if (LiesInside(b, ToRing(a))) {
        kind = 2;
        return true;
    }
    if (LiesInside(a, ToRing(b))) {
        kind = 1;
        return true;
    }
    return false;
}

// The outputs may already be overwritten when the final size check returns false, which is why
// Absorb passes temporaries.
bool UnitePolygons(const CPolyline& p, const CPolyline& q, CPolyline& outline,
                   std::vector<CPolyline>& holes) {
    ClipperLib::Path subject, clip;
    if (!ToClipperPath(p, subject) || !ToClipperPath(q, clip))
        return false;
    ClipperLib::PolyTree tree;
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPath(subject, ClipperLib::ptSubject, true);
        clipper.AddPath(clip, ClipperLib::ptClip, true);
        if (!clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd,
                             ClipperLib::pftEvenOdd))
            return false;
    } catch (const ClipperLib::clipperException&) {
        // Only Clipper's own errors count as no union; running out of memory passes on to
        // ReorganizeLayout.
        return false;
    }
    // Two separate squares would give two top-level outlines, an empty result none.
    if (tree.ChildCount() != 1)
        return false;
    const ClipperLib::PolyNode* outer = tree.Childs[0];
    for (const ClipperLib::PolyNode* hole : outer->Childs)
        if (hole->ChildCount() != 0) // an island inside a hole: a second outline
            return false;
    outline = p;
    FromClipperPath(outer->Contour, outline);
    holes.clear();
    for (const ClipperLib::PolyNode* node : outer->Childs) {
        if (node->Contour.size() <= 2)
            continue;
        CPolyline hole = p;
        FromClipperPath(node->Contour, hole);
        hole.isHole = 1;
        holes.push_back(std::move(hole));
    }
    return outline.size() > 2;
}

ReorganizeResult ReorganizeLayout(CLayerMap& layout) {
    try {
        CLayerMap result = layout;
        bool changed = false;
        // The call stands before the "or": the other way round, layers after the first changed one
        // would be skipped.
        for (auto& [number, layer] : result.layers)
            changed = ReorganizeLayer(layer) || changed;
        if (!changed)
            return ReorganizeResult::Unchanged;
        layout = std::move(result);
        return ReorganizeResult::Changed;
    } catch (const std::bad_alloc&) {
        return ReorganizeResult::OutOfMemory;
    }
}

} // namespace layoutcheck
