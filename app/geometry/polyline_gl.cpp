#include "app/geometry/polyline_gl.h"

#include "app/geometry/polyline.h"

#include <GL/gl.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

GLUtesselator* sharedTessellator = nullptr;
GLUtesselator* recordingTessellator = nullptr;

using Callback = _GLUfuncptr;

// The tessellator's primitives as they come, turned into separate triangles.
struct FillRecorder {
    std::vector<float>* triangles = nullptr;
    std::vector<float> primitive; // x, y of the vertices of the current primitive
    GLenum mode = GL_TRIANGLES;
};

void GLAPIENTRY RecordBegin(GLenum mode, void* data) {
    auto* recorder = static_cast<FillRecorder*>(data);
    recorder->mode = mode;
    recorder->primitive.clear();
}

void GLAPIENTRY RecordVertex(void* vertexRecord, void* data) {
    auto* recorder = static_cast<FillRecorder*>(data);
    const float* v = static_cast<const float*>(vertexRecord);
    recorder->primitive.push_back(v[0]);
    recorder->primitive.push_back(v[1]);
}

void GLAPIENTRY RecordEnd(void* data) {
    auto* recorder = static_cast<FillRecorder*>(data);
    const std::vector<float>& v = recorder->primitive;
    std::vector<float>& out = *recorder->triangles;
    const std::size_t count = v.size() / 2;
    const auto corner = [&](std::size_t i) { out.insert(out.end(), {v[2 * i], v[2 * i + 1]}); };
    for (std::size_t i = 0; i + 2 < count;) {
        if (recorder->mode == GL_TRIANGLES) {
            corner(i), corner(i + 1), corner(i + 2);
            i += 3;
        } else if (recorder->mode == GL_TRIANGLE_FAN) {
            corner(0), corner(i + 1), corner(i + 2);
            ++i;
        } else { // GL_TRIANGLE_STRIP
            corner(i), corner(i + 1), corner(i + 2);
            ++i;
        }
    }
}

// The tessellator that records fills instead of drawing them: the shared tessellator's
// settings with callbacks that write into a recorder.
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

// True for an outline that goes once around a convex area: every corner turns the same
// way (straight on counts as either, turning back as neither) and the edges' x direction
// changes sign at most twice. Repeated vertices are passed over. Looked at on every
// redraw, so it keeps nothing but a few numbers.
bool IsConvexOutline(const CPolyline& polygon) {
    const std::size_t n = polygon.size();
    const auto edge = [&](std::size_t i) {
        const auto& a = polygon[i % n];
        const auto& b = polygon[(i + 1) % n];
        return std::pair(b.x - a.x, b.y - a.y);
    };
    std::size_t first = 0;
    while (first < n && edge(first) == std::pair(0.0, 0.0))
        ++first;
    if (first == n)
        return false;
    bool left = false, right = false;
    int xSignChanges = 0, lastXSign = 0, firstXSign = 0;
    std::size_t edges = 0;
    auto [dx, dy] = edge(first);
    for (std::size_t i = first + 1; i <= first + n; ++i) {
        const auto [nx, ny] = edge(i);
        if (nx == 0 && ny == 0)
            continue;
        ++edges;
        const double cross = dx * ny - dy * nx;
        if (cross > 0)
            left = true;
        else if (cross < 0)
            right = true;
        else if (dx * nx + dy * ny < 0)
            return false;
        const int xSign = (dx > 0) - (dx < 0);
        if (xSign != 0) {
            if (lastXSign != 0 && xSign != lastXSign)
                ++xSignChanges;
            if (firstXSign == 0)
                firstXSign = xSign;
            lastXSign = xSign;
        }
        dx = nx;
        dy = ny;
    }
    if (edges < 3)
        return false;
    if (lastXSign != 0 && firstXSign != lastXSign)
        ++xSignChanges;
    return !(left && right) && (left || right) && xSignChanges <= 2;
}

// Triangulates a polygon that is not convex through the tessellator into the cache, with
// float vertices as the tessellator's records.
void Tessellate(const CPolyline& polygon, PolygonFillCache& cache) {
    cache.triangles.clear();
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
    FillRecorder recorder;
    recorder.triangles = &cache.triangles;
    gluTessBeginPolygon(tessellator, &recorder);
    gluTessBeginContour(tessellator);
    for (std::size_t i = 0; i < polygon.size(); ++i)
        gluTessVertex(tessellator, &coords[i * 3], &records[i * 3]);
    gluTessEndContour(tessellator);
    gluTessEndPolygon(tessellator);
    cache.triangles.shrink_to_fit();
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

bool SharedTessellatorSet() {
    return sharedTessellator != nullptr;
}

void CPolyline::Draw(COLORREF colour, int fill, int primitive, bool highlight, int stipple) {
    fillMode = std::uint8_t(fill);
    DrawRGB(GetRValue(colour), GetGValue(colour), GetBValue(colour), primitive, highlight, stipple);
}

void CPolyline::AppendFill(std::vector<float>& triangles) const {
    // A convex outline is a fan from its first vertex: made from the vertices each time,
    // it costs no more than a copy and keeps nothing. Both forms cover the same pixels,
    // since OpenGL draws a pixel on an edge shared by two triangles once.
    if (IsConvexOutline(*this)) {
        for (std::size_t i = 1; i + 1 < size(); ++i)
            for (std::size_t k : {std::size_t(0), i, i + 1})
                triangles.insert(triangles.end(), {float((*this)[k].x), float((*this)[k].y)});
        return;
    }
    const std::uint64_t fingerprint = VertexFingerprint(*this);
    PolygonFillCache* cache = fillCacheSlot.cache.get();
    if (!cache || cache->fingerprint != fingerprint) {
        if (!cache) {
            fillCacheSlot.cache = std::make_unique<PolygonFillCache>();
            cache = fillCacheSlot.cache.get();
        }
        Tessellate(*this, *cache);
        cache->fingerprint = fingerprint;
    }
    triangles.insert(triangles.end(), cache->triangles.begin(), cache->triangles.end());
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
            static std::vector<float> fill; // reused from polygon to polygon
            fill.clear();
            AppendFill(fill);
            if (!fill.empty()) {
                glEnableClientState(GL_VERTEX_ARRAY);
                glVertexPointer(2, GL_FLOAT, 0, fill.data());
                glDrawArrays(GL_TRIANGLES, 0, GLsizei(fill.size() / 2));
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
