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

// For every probe, the targets (ascending) whose area holds the probe's first vertex. A
// sweep along x keeps only the targets whose x extent reaches the probe, so a layer of many
// polygons is not compared pair by pair.
std::vector<std::vector<std::size_t>> FirstVertexHolders(const std::vector<LayoutPolygon>& polygons,
                                                         const std::vector<std::size_t>& probes,
                                                         std::vector<std::size_t> targets) {
    std::vector<std::vector<std::size_t>> holders(probes.size());
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < probes.size(); ++k)
        if (!polygons[probes[k]].ring.empty())
            order.push_back(k);
    auto firstX = [&](std::size_t k) { return polygons[probes[k]].ring[0].x; };
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return firstX(a) < firstX(b); });
    std::sort(targets.begin(), targets.end(), [&](std::size_t a, std::size_t b) {
        return polygons[a].box.minX < polygons[b].box.minX;
    });
    std::vector<std::size_t> active;
    std::size_t next = 0;
    for (std::size_t k : order) {
        const Point& p = polygons[probes[k]].ring[0];
        while (next < targets.size() && polygons[targets[next]].box.minX <= p.x)
            active.push_back(targets[next++]);
        std::erase_if(active, [&](std::size_t t) { return polygons[t].box.maxX < p.x; });
        for (std::size_t t : active)
            if (t != probes[k] && polygons[t].box.Contains(p) &&
                PointInPolygonCrossing(polygons[t].ring, p.x, p.y))
                holders[k].push_back(t);
        std::sort(holders[k].begin(), holders[k].end());
    }
    return holders;
}

// Every hole goes to the innermost outer polygon holding its first vertex: outer polygons
// are claimed innermost first (one holding no other pending outer's first vertex), in file
// order within each round. Only outer polygons that hold a hole take part, which gives the
// same assignment for polygons that do not cross and keeps large layers fast.
std::vector<std::vector<std::size_t>> AssignHolesToOuters(const LayerGroup& group,
                                                          std::vector<std::string>& problems) {
    const auto& polygons = group.polygons;
    std::vector<std::vector<std::size_t>> holesOf(polygons.size());
    std::vector<std::size_t> holes, outers;
    for (std::size_t i = 0; i < polygons.size(); ++i)
        (polygons[i].hole ? holes : outers).push_back(i);
    if (holes.empty())
        return holesOf;

    std::vector<std::vector<std::size_t>> holeHolders = FirstVertexHolders(polygons, holes, outers);
    std::vector<std::vector<std::size_t>> holesIn(polygons.size());
    std::vector<std::size_t> pending;
    for (std::size_t k = 0; k < holes.size(); ++k)
        for (std::size_t outer : holeHolders[k]) {
            if (holesIn[outer].empty())
                pending.push_back(outer);
            holesIn[outer].push_back(holes[k]);
        }
    std::sort(pending.begin(), pending.end());
    // How many pending outer polygons have their first vertex inside each one.
    std::vector<std::vector<std::size_t>> outerHolders =
        FirstVertexHolders(polygons, pending, pending);
    std::vector<std::size_t> pendingInside(polygons.size(), 0);
    for (const auto& list : outerHolders)
        for (std::size_t holder : list)
            ++pendingInside[holder];
    std::vector<std::size_t> positionOf(polygons.size());
    for (std::size_t k = 0; k < pending.size(); ++k)
        positionOf[pending[k]] = k;

    std::vector<bool> assigned(polygons.size(), false);
    auto claimHolesInside = [&](std::size_t outer) {
        for (std::size_t h : holesIn[outer])
            if (!assigned[h]) {
                assigned[h] = true;
                holesOf[outer].push_back(h);
            }
    };
    for (std::size_t sweep = 0; sweep < polygons.size() && !pending.empty(); ++sweep) {
        std::vector<std::size_t> still;
        for (std::size_t p : pending) {
            if (pendingInside[p] > 0) {
                still.push_back(p);
                continue;
            }
            claimHolesInside(p);
            for (std::size_t holder : outerHolders[positionOf[p]])
                --pendingInside[holder];
        }
        if (still.size() == pending.size())
            break; // outer polygons holding each other's first vertex: no innermost left
        pending = std::move(still);
    }
    // Crossing outer polygons never became innermost: their holes go to the first of
    // them that holds them.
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
