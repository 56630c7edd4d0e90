// What drawing a polygon's fill needs, kept with the polygon: the tessellator's output as
// runs of primitives over one array of float vertices, made again only when the vertices
// it was made from change.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct PolygonFillCache {
    // One primitive as the tessellator began it: its OpenGL mode and its vertices.
    struct Run {
        unsigned mode = 0;
        int first = 0;
        int count = 0;
    };
    std::uint64_t fingerprint = 0; // of the vertices the fill was made from
    std::vector<float> points;     // x, y of each tessellated vertex
    std::vector<Run> runs;
};

// The cache slot of a polygon: a copy starts empty (it is made again when drawn), a move
// takes the cache along with the vertices.
class PolygonFillCacheSlot {
public:
    PolygonFillCacheSlot() = default;
    PolygonFillCacheSlot(const PolygonFillCacheSlot&) {}
    PolygonFillCacheSlot& operator=(const PolygonFillCacheSlot&) {
        cache.reset();
        return *this;
    }
    PolygonFillCacheSlot(PolygonFillCacheSlot&&) noexcept = default;
    PolygonFillCacheSlot& operator=(PolygonFillCacheSlot&&) noexcept = default;

    std::unique_ptr<PolygonFillCache> cache;
};
