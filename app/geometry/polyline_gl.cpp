#include "app/geometry/polyline_gl.h"

#include "app/geometry/polyline.h"

#include <GL/gl.h>

#include <cstring>
#include <vector>

namespace {

GLUtesselator* sharedTessellator = nullptr;
GLUtesselator* recordingTessellator = nullptr;

using Callback = _GLUfuncptr;

void GLAPIENTRY RecordBegin(GLenum mode, void* fill) {
    auto* cache = static_cast<PolygonFillCache*>(fill);
    cache->runs.push_back({unsigned(mode), int(cache->points.size() / 2), 0});
}

void GLAPIENTRY RecordVertex(void* vertexRecord, void* fill) {
    auto* cache = static_cast<PolygonFillCache*>(fill);
    const float* v = static_cast<const float*>(vertexRecord);
    cache->points.push_back(v[0]);
    cache->points.push_back(v[1]);
    ++cache->runs.back().count;
}

void GLAPIENTRY RecordEnd(void*) {}

// The tessellator that records fills instead of drawing them: the shared tessellator's
// settings with callbacks that write into the polygon's cache.
GLUtesselator* RecordingTessellator() {
    if (!recordingTessellator) {
        recordingTessellator = gluNewTess();
        if (!recordingTessellator)
            return nullptr;
        gluTessCallback(recordingTessellator, GLU_TESS_BEGIN_DATA,
                        reinterpret_cast<Callback>(&RecordBegin));
        gluTessCallback(recordingTessellator, GLU_TESS_VERTEX_DATA,
                        reinterpret_cast<Callback>(&RecordVertex));
        gluTessCallback(recordingTessellator, GLU_TESS_END_DATA,
                        reinterpret_cast<Callback>(&RecordEnd));
    }
    return recordingTessellator;
}

// A 64-bit fingerprint of the vertex count and the bits of every vertex's x and y.
std::uint64_t VertexFingerprint(const CPolyline& polygon) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ polygon.size();
    const auto mix = [&hash](double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        hash = (hash ^ bits) * 0x100000001B3ull;
        hash ^= hash >> 29;
    };
    for (const auto& p : polygon) {
        mix(p.x);
        mix(p.y);
    }
    return hash;
}

// Tessellates the polygon into the cache, as the shared tessellator would draw it: float
// vertex records, no texture coordinates.
void BuildFill(const CPolyline& polygon, PolygonFillCache& cache) {
    cache.points.clear();
    cache.runs.clear();
    GLUtesselator* tessellator = RecordingTessellator();
    if (!tessellator)
        return;
    // The tessellator reads both arrays only at gluTessEndPolygon, so they live until then.
    std::vector<float> records;
    std::vector<GLdouble> coords;
    records.reserve(polygon.size() * 3);
    coords.reserve(polygon.size() * 3);
    for (const auto& p : polygon) {
        records.insert(records.end(), {float(p.x), float(p.y), 0.f});
        coords.insert(coords.end(), {p.x, p.y, 0.0});
    }
    gluTessBeginPolygon(tessellator, &cache);
    gluTessBeginContour(tessellator);
    for (std::size_t i = 0; i < polygon.size(); ++i)
        gluTessVertex(tessellator, &coords[i * 3], &records[i * 3]);
    gluTessEndContour(tessellator);
    gluTessEndPolygon(tessellator);
}

// The polygon's vertices as one line loop or strip from its own storage.
void DrawOutline(const CPolyline& polygon, GLenum mode) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_DOUBLE, sizeof(polygon.front()), &polygon.front().x);
    glDrawArrays(mode, 0, GLsizei(polygon.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace

void SetTessCallbacks(GLUtesselator* tessellator) {
    if (!tessellator)
        return;
    gluTessCallback(tessellator, GLU_TESS_BEGIN, reinterpret_cast<Callback>(&glBegin));
    gluTessCallback(tessellator, GLU_TESS_VERTEX, reinterpret_cast<Callback>(&TessVertexCallback));
    gluTessCallback(tessellator, GLU_TESS_END, reinterpret_cast<Callback>(&glEnd));
}

void GLAPIENTRY TessVertexCallback(void* vertexRecord) {
    const float* v = static_cast<const float*>(vertexRecord);
    if (v[3] > 0.5f)
        glTexCoord2f(v[4], v[5]);
    glVertex3f(v[0], v[1], v[2]);
}

void SetSharedTessellator(GLUtesselator* tessellator) {
    sharedTessellator = tessellator;
    if (!tessellator && recordingTessellator) {
        gluDeleteTess(recordingTessellator);
        recordingTessellator = nullptr;
    }
}

void CPolyline::Draw(COLORREF colour, int fill, int primitive, bool highlight, int stipple) {
    fillMode = std::uint8_t(fill);
    DrawRGB(GetRValue(colour), GetGValue(colour), GetBValue(colour), primitive, highlight, stipple);
}

const PolygonFillCache& CPolyline::FillCache() const {
    const std::uint64_t fingerprint = VertexFingerprint(*this);
    PolygonFillCache* cache = fillCacheSlot.cache.get();
    if (cache && cache->fingerprint == fingerprint)
        return *cache;
    if (!cache) {
        fillCacheSlot.cache = std::make_unique<PolygonFillCache>();
        cache = fillCacheSlot.cache.get();
    }
    BuildFill(*this, *cache);
    cache->fingerprint = fingerprint;
    return *cache;
}

void CPolyline::DrawRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b, int primitive,
                        bool highlight, int stipple) const {
    if (!visible)
        return;
    glColor4ub(r, g, b, 128);
    glLineWidth(lineWidth);
    if (primitive == PRIMITIVE_POLYGON) {
        if (empty())
            return;
        const std::uint8_t* pattern = StipplePattern(stipple);
        if (pattern) {
            glEnable(GL_POLYGON_STIPPLE);
            glPolygonStipple(pattern);
        }
        if (fillMode == 1 && sharedTessellator) {
            const PolygonFillCache& fill = FillCache();
            if (!fill.runs.empty()) {
                glEnableClientState(GL_VERTEX_ARRAY);
                glVertexPointer(2, GL_FLOAT, 0, fill.points.data());
                for (const PolygonFillCache::Run& run : fill.runs)
                    glDrawArrays(GLenum(run.mode), run.first, run.count);
                glDisableClientState(GL_VERTEX_ARRAY);
            }
        }
        if (pattern)
            glDisable(GL_POLYGON_STIPPLE);
        if (highlight)
            glColor4ub(255, 0, 0, 128);
        DrawOutline(*this, GL_LINE_LOOP);
        return;
    }
    if (highlight)
        glColor4ub(255, 0, 0, 128);
    if (!empty())
        DrawOutline(*this, primitive == PRIMITIVE_LINE_STRIP ? GL_LINE_STRIP : GL_LINE_LOOP);
}
