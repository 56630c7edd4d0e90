// The tessellated fill of a polygon that is not convex, kept with the polygon: its triangles
// as one array of float vertices, made again only when the vertices they were made from
// change.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct PolygonFillCache {
    std::uint64_t fingerprint = 0; // of the vertices the fill was made from
    std::vector<float> triangles;  // x, y of each corner, three corners a triangle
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
