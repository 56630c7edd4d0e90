#include "app/geometry/gds_writer.h"

#include "app/geometry/gds_records.h"
#include "app/geometry/gds_split.h"
#include "app/geometry/hole_linking.h"
#include "app/geometry/polygon_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>

namespace gdsii {

namespace {

// The database unit in user units (micrometres): one nanometre.
constexpr double DATABASE_UNIT = 0.001;

struct Box {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool Contains(const Point& p) const {
        return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
    }
};

struct LayoutPolygon {
    Ring ring;
    bool hole = false;
    Box box;
};

// The polygons of one layer, in file order; a polygon's identifier is its position.
struct LayerGroup {
    int layer = 0;
    std::vector<LayoutPolygon> polygons;
};

std::vector<LayerGroup> ReadLayerGroups(std::string_view text) {
    std::vector<LayerGroup> groups;
    std::map<int, std::size_t> groupOfLayer;
    for (std::string_view block : polygontext::SplitBlocks(text)) {
        polygontext::PolygonBlock parsed;
        if (!polygontext::ParseBlock(polygontext::TokenizeBlock(block), parsed))
            continue;
        auto [entry, added] = groupOfLayer.try_emplace(parsed.layerNumber, groups.size());
        if (added)
            groups.push_back({parsed.layerNumber, {}});
        LayoutPolygon polygon;
        polygon.hole = parsed.polygon.isHole != 0;
        for (const auto& vertex : parsed.polygon)
            polygon.ring.push_back({vertex.x, vertex.y});
        if (!polygon.ring.empty()) {
            polygon.box = {polygon.ring[0].x, polygon.ring[0].x, polygon.ring[0].y,
                           polygon.ring[0].y};
            for (const Point& p : polygon.ring) {
                polygon.box.minX = std::min(polygon.box.minX, p.x);
                polygon.box.maxX = std::max(polygon.box.maxX, p.x);
                polygon.box.minY = std::min(polygon.box.minY, p.y);
                polygon.box.maxY = std::max(polygon.box.maxY, p.y);
            }
        }
        groups[entry->second].polygons.push_back(std::move(polygon));
    }
    return groups;
}

bool FirstVertexInside(const LayoutPolygon& inner, const LayoutPolygon& outer) {
    if (inner.ring.empty() || !outer.box.Contains(inner.ring[0]))
        return false;
    return PointInPolygonCrossing(outer.ring, inner.ring[0].x, inner.ring[0].y);
}

// Every hole goes to the innermost outer polygon holding its first vertex: outer polygons
// are claimed innermost first (one holding no other pending outer's first vertex). Only
// outer polygons that hold a hole take part, which gives the same assignment for polygons
// that do not cross and keeps layouts with many polygons fast.
std::vector<std::vector<std::size_t>> AssignHolesToOuters(const LayerGroup& group,
                                                          std::vector<std::string>& problems) {
    const auto& polygons = group.polygons;
    std::vector<std::vector<std::size_t>> holesOf(polygons.size());
    std::vector<std::size_t> holes, pending;
    for (std::size_t i = 0; i < polygons.size(); ++i)
        if (polygons[i].hole)
            holes.push_back(i);
    if (holes.empty())
        return holesOf;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        if (polygons[i].hole)
            continue;
        for (std::size_t h : holes)
            if (FirstVertexInside(polygons[h], polygons[i])) {
                pending.push_back(i);
                break;
            }
    }
    std::vector<bool> assigned(polygons.size(), false);
    auto claimHolesInside = [&](std::size_t outer) {
        for (std::size_t h : holes)
            if (!assigned[h] && FirstVertexInside(polygons[h], polygons[outer])) {
                assigned[h] = true;
                holesOf[outer].push_back(h);
            }
    };
    for (std::size_t sweep = 0; sweep < polygons.size() && !pending.empty(); ++sweep) {
        for (std::size_t k = 0; k < pending.size();) {
            std::size_t p = pending[k];
            bool holdsOther = std::any_of(pending.begin(), pending.end(), [&](std::size_t q) {
                return q != p && FirstVertexInside(polygons[q], polygons[p]);
            });
            if (holdsOther) {
                ++k;
                continue;
            }
            claimHolesInside(p);
            pending.erase(pending.begin() + std::ptrdiff_t(k));
        }
    }
    // Outer polygons that hold each other's first vertex (crossing polygons) never became
    // innermost: their holes go to the first of them that holds them.
    for (std::size_t p : pending)
        claimHolesInside(p);
    for (std::size_t h : holes)
        if (!assigned[h])
            problems.push_back("layer " + std::to_string(group.layer) + ": hole " +
                               std::to_string(h + 1) +
                               " lies in no polygon of its layer and is left out");
    return holesOf;
}

// Micrometres to database units, rounded to the nearest unit; false when out of range.
bool ToDatabaseUnits(const std::vector<Point>& points, DbPoints& out) {
    out.clear();
    out.reserve(points.size());
    for (const Point& p : points) {
        double x = std::nearbyint(p.x / DATABASE_UNIT);
        double y = std::nearbyint(p.y / DATABASE_UNIT);
        constexpr double LIMIT = std::numeric_limits<std::int32_t>::max();
        if (!(std::fabs(x) <= LIMIT && std::fabs(y) <= LIMIT))
            return false;
        out.emplace_back(std::int32_t(x), std::int32_t(y));
    }
    return true;
}

void WriteBoundaryElement(std::string& out, int layer, const DbPoints& points) {
    std::string data;
    WriteGdsRecord(out, BOUNDARY);
    WriteGdsInt16(data, std::int16_t(layer));
    WriteGdsRecord(out, LAYER, data);
    data.clear();
    WriteGdsInt16(data, 0);
    WriteGdsRecord(out, DATATYPE, data);
    data.clear();
    for (const auto& [x, y] : points) {
        WriteGdsInt32(data, x);
        WriteGdsInt32(data, y);
    }
    WriteGdsRecord(out, XY, data);
    WriteGdsRecord(out, ENDEL);
}

void WriteGdsBoundary(std::string& out, const LayerGroup& group, std::size_t outer,
                      const std::vector<std::size_t>& holes, std::vector<std::string>& problems) {
    // The outer polygon and its holes in identifier order.
    std::vector<std::size_t> members = holes;
    members.push_back(outer);
    std::sort(members.begin(), members.end());
    std::vector<Ring> rings;
    std::size_t outerIndex = 0;
    for (std::size_t m : members) {
        if (m == outer)
            outerIndex = rings.size();
        rings.push_back(group.polygons[m].ring);
    }
    std::string where =
        "layer " + std::to_string(group.layer) + ", polygon " + std::to_string(outer + 1);
    std::vector<std::size_t> unlinked;
    std::vector<HoleLink> links = LinkHoles(rings, outerIndex, unlinked);
    for (std::size_t u : unlinked)
        problems.push_back(where + ": hole " + std::to_string(members[u] + 1) +
                           " has no edge to link and is left out");
    DbPoints points;
    if (!ToDatabaseUnits(WriteBoundaryPoints(rings, outerIndex, links), points)) {
        problems.push_back(where + ": coordinates beyond the GDSII range, not written");
        return;
    }
    if (points.size() <= MAX_XY_POINTS) {
        WriteBoundaryElement(out, group.layer, points);
        return;
    }
    bool complete = true;
    for (const DbPoints& piece : SplitOutline(points, MAX_XY_POINTS, complete))
        WriteBoundaryElement(out, group.layer, piece);
    if (!complete)
        problems.push_back(where + ": more points than one GDSII boundary holds and could not "
                                   "be split, not written whole");
}

void WriteLibraryStart(std::string& out) {
    std::string data;
    WriteGdsInt16(data, 1);
    WriteGdsRecord(out, HEADER, data);
    WriteGdsRecord(out, BGNLIB, std::string(24, '\0'));
    data.clear();
    WriteGdsText(data, "abcd");
    WriteGdsRecord(out, LIBNAME, data);
    data.clear();
    WriteGdsReal8(data, 1e-9 / 1e-6);
    WriteGdsReal8(data, 1e-9);
    WriteGdsRecord(out, UNITS, data);
    WriteGdsRecord(out, BGNSTR, std::string(24, '\0'));
    data.clear();
    WriteGdsText(data, "cell1");
    WriteGdsRecord(out, STRNAME, data);
}

} // namespace

std::string BuildGdsStream(std::string_view polygonText, std::vector<std::string>* problems) {
    std::vector<std::string> found;
    std::string out;
    WriteLibraryStart(out);
    for (const LayerGroup& group : ReadLayerGroups(polygonText)) {
        if (group.layer < 0 || group.layer > std::numeric_limits<std::int16_t>::max()) {
            found.push_back("layer " + std::to_string(group.layer) +
                            " is outside the GDSII layers 0 to 32767, not written");
            continue;
        }
        std::vector<std::vector<std::size_t>> holesOf = AssignHolesToOuters(group, found);
        for (std::size_t i = 0; i < group.polygons.size(); ++i)
            if (!group.polygons[i].hole && group.polygons[i].ring.size() >= 3)
                WriteGdsBoundary(out, group, i, holesOf[i], found);
    }
    WriteGdsRecord(out, ENDSTR);
    WriteGdsRecord(out, ENDLIB);
    if (problems)
        *problems = std::move(found);
    return out;
}

GdsWriteResult WriteGdsFile(const std::string& basePath) {
    GdsWriteResult result;
    std::string text;
    if (std::ifstream in(basePath + "_polygon.txt", std::ios::binary); in)
        text.assign(std::istreambuf_iterator<char>(in), {});
    std::string stream = BuildGdsStream(text, &result.problems);

    // Written under a temporary name and renamed when complete, so a failed write never
    // leaves a partial file that looks like a result.
    std::filesystem::path target = basePath + ".gds";
    std::filesystem::path temporary = basePath + ".gds.partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            result.problems.push_back("Can't create the file " + target.string());
            return result;
        }
        out.write(stream.data(), std::streamsize(stream.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            result.problems.push_back("Can't write the file " + target.string());
            return result;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        result.problems.push_back("Can't write the file " + target.string());
        return result;
    }
    result.written = true;
    return result;
}

} // namespace gdsii
