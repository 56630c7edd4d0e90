/*
 * Turns polygon text into a complete GDSII stream built in one string. BuildGdsStream groups the
 * parsed polygons by layer, gives each hole to one outer polygon, and lets WriteGdsBoundary merge
 * an outer polygon with its holes, convert the points to database units and write them, split if
 * too long. One Omissions object travels through these steps and counts what could not be written.
 * The library and structure records must be opened before the first boundary and closed after the
 * last.
 */
#include "app/geometry/gds_writer.h"

#include "app/geometry/gds_records.h"
#include "app/geometry/gds_split.h"
#include "app/geometry/hole_linking.h"
#include "app/geometry/polygon_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>

namespace gdsii {

// The result stays a double so its range can be checked before the cast to 32 bits. In the default
// rounding mode halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4.
double DatabaseUnits(double coordinate, double unitFactor) {
    return std::nearbyint(coordinate * unitFactor / GDS_DATABASE_UNIT_UM);
}

namespace {

// Boxes that only touch count as overlapping. A default box is the point (0,0), not an empty box.
struct Box {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool Overlaps(const Box& other) const {
        return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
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

// Counts what the stream leaves out, one entry per layer and cause.
class Omissions {
public:
    // Callers pass counts without checking them; a zero must not create an entry.
    void Add(int layer, GdsOmissionCause cause, std::size_t count) {
        if (count > 0)
            counts_[{layer, cause}] += count;
    }
    std::vector<GdsOmission> List() const {
        // The map's order makes the list sorted by layer, then cause, however the omissions were
        // met.
        std::vector<GdsOmission> list;
        for (const auto& [key, count] : counts_)
            list.push_back({key.first, key.second, count});
        return list;
    }

private:
    std::map<std::pair<int, GdsOmissionCause>, std::size_t> counts_;
};

std::vector<LayerGroup> ReadLayerGroups(std::string_view text) {
    std::vector<LayerGroup> groups;
    std::map<int, std::size_t> groupOfLayer;
    for (std::string_view block : polygontext::SplitBlocks(text)) {
        polygontext::PolygonBlock parsed;
        if (!polygontext::ParseBlock(polygontext::TokenizeBlock(block), parsed))
            continue;
        // The size is taken before the push below, so it is the index the new group will get.
        // Layers 5, 2, 5 produce groups 5 and 2, with the third polygon going to index 0.
        auto [entry, added] = groupOfLayer.try_emplace(parsed.layerNumber, groups.size());
        if (added)
            groups.push_back({parsed.layerNumber, {}});
        LayoutPolygon polygon;
        polygon.hole = parsed.polygon.isHole != 0;
        for (const auto& vertex : parsed.polygon)
            polygon.ring.push_back({vertex.x, vertex.y});
        if (!polygon.ring.empty()) {
            // Starts from the first vertex, because a default box would pull the origin into the
            // extent.
            polygon.box = {polygon.ring[0].x, polygon.ring[0].x, polygon.ring[0].y,
                           polygon.ring[0].y};
            for (const Point& p : polygon.ring) {
                polygon.box.minX = std::min(polygon.box.minX, p.x);
                polygon.box.maxX = std::max(polygon.box.maxX, p.x);
                polygon.box.minY = std::min(polygon.box.minY, p.y);
                polygon.box.maxY = std::max(polygon.box.maxY, p.y);
            }
        }
        // Polygons without vertices are kept as well, so that positions go on serving as
        // identifiers; BuildGdsStream reports such an outer polygon as having too few points.
        groups[entry->second].polygons.push_back(std::move(polygon));
    }
    return groups;
}

// For every probe, the targets (ascending) that it lies inside. A sweep along x keeps only
// the targets whose x extent can reach the probe, so a layer of many polygons is not
// compared pair by pair.
std::vector<std::vector<std::size_t>> Holders(const std::vector<LayoutPolygon>& polygons,
                                              const std::vector<std::size_t>& probes,
                                              std::vector<std::size_t> targets) {
    // Indexed by position in probes, not by polygon identifier. A probe without vertices keeps an
    // empty list.
    std::vector<std::vector<std::size_t>> holders(probes.size());
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < probes.size(); ++k)
        if (!polygons[probes[k]].ring.empty())
            order.push_back(k);
    auto boxOf = [&](std::size_t polygon) -> const Box& { return polygons[polygon].box; };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return boxOf(probes[a]).minX < boxOf(probes[b]).minX;
    });
    std::sort(targets.begin(), targets.end(),
              [&](std::size_t a, std::size_t b) { return boxOf(a).minX < boxOf(b).minX; });
    std::vector<std::size_t> active;
    std::size_t next = 0;
    for (std::size_t k : order) {
        const Box& box = boxOf(probes[k]);
        // Each target enters once. A wide probe can bring in targets that start beyond a later,
        // narrower one, which is why the full box test below is still needed.
        while (next < targets.size() && boxOf(targets[next]).minX <= box.maxX)
            active.push_back(targets[next++]);
        // Dropping for good is correct because probes come in ascending minX: a target that ends
        // before this probe ends before all later ones.
        std::erase_if(active, [&](std::size_t t) { return boxOf(t).maxX < box.minX; });
        // The same polygons may be passed as probes and targets, so a polygon must be kept from
        // matching itself.
        for (std::size_t t : active)
            if (t != probes[k] && boxOf(t).Overlaps(box) &&
                RingInside(polygons[probes[k]].ring, polygons[t].ring))
                holders[k].push_back(t);
        // The active list is in minX order, while callers get ascending identifiers.
        std::sort(holders[k].begin(), holders[k].end());
    }
    return holders;
}

// Every hole goes to the innermost outer polygon it lies inside: outer polygons are
// claimed innermost first (one holding no other pending outer polygon), in file order
// within each round. Only outer polygons that hold a hole take part, which gives the same
// assignment for polygons that do not cross and keeps large layers fast.
std::vector<std::vector<std::size_t>> AssignHolesToOuters(const LayerGroup& group,
                                                          Omissions& omissions) {
    const auto& polygons = group.polygons;
    std::vector<std::vector<std::size_t>> holesOf(polygons.size());
    std::vector<std::size_t> holes, outers;
    for (std::size_t i = 0; i < polygons.size(); ++i)
        (polygons[i].hole ? holes : outers).push_back(i);
    if (holes.empty())
        return holesOf;

    std::vector<std::vector<std::size_t>> holeHolders = Holders(polygons, holes, outers);
    std::vector<std::vector<std::size_t>> holesIn(polygons.size());
    std::vector<std::size_t> pending;
    for (std::size_t k = 0; k < holes.size(); ++k)
        for (std::size_t outer : holeHolders[k]) {
            // An outer polygon is added with its first hole only, so pending holds no duplicates.
            if (holesIn[outer].empty())
                pending.push_back(outer);
            holesIn[outer].push_back(holes[k]);
        }
    std::sort(pending.begin(), pending.end());
    // How many pending outer polygons lie inside each one.
    std::vector<std::vector<std::size_t>> outerHolders = Holders(polygons, pending, pending);
    // Example: outer 0 holds outer 1, which holds hole 2. Outer 0 starts at 1 and waits, outer 1
    // starts at 0 and claims the hole, and outer 0 then finds nothing left to claim.
    std::vector<std::size_t> pendingInside(polygons.size(), 0);
    for (const auto& list : outerHolders)
        for (std::size_t holder : list)
            ++pendingInside[holder];
    // outerHolders follows the original order of pending, which shrinks in the rounds below; this
    // table keeps the original positions reachable.
    std::vector<std::size_t> positionOf(polygons.size());
    for (std::size_t k = 0; k < pending.size(); ++k)
        positionOf[pending[k]] = k;

    std::vector<bool> assigned(polygons.size(), false);
    // The first claim wins, so the order of the calls alone decides which outer polygon gets a
    // hole.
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
            // Takes effect at once: a holder standing later in the list can become free within the
            // same round.
            for (std::size_t holder : outerHolders[positionOf[p]])
                --pendingInside[holder];
        }
        // No progress means none can follow. pending is left as it is for the loop after this one.
        if (still.size() == pending.size())
            break; // outer polygons lying inside each other: no innermost left
        pending = std::move(still);
    }
    // Crossing outer polygons never became innermost: their holes go to the first of
    // them that holds them.
    for (std::size_t p : pending)
        claimHolesInside(p);
    // Counted only after the last claims, when a hole still unassigned lies in no outer polygon.
    omissions.Add(group.layer, GdsOmissionCause::HoleInNoPolygon,
                  std::size_t(std::count_if(holes.begin(), holes.end(),
                                            [&](std::size_t h) { return !assigned[h]; })));
    return holesOf;
}

// Layout units to database units (a layout unit is `unitFactor` micrometres), rounded to
// the nearest unit; false when out of range.
bool ToDatabaseUnits(const std::vector<Point>& points, double unitFactor, DbPoints& out) {
    out.clear();
    out.reserve(points.size());
    for (const Point& p : points) {
        // Must precede the casts, since converting an out-of-range double to an integer is
        // undefined. On failure out holds only part of the points.
        if (!FitsGdsCoordinates(p.x, p.y, unitFactor))
            return false;
        out.emplace_back(std::int32_t(DatabaseUnits(p.x, unitFactor)),
                         std::int32_t(DatabaseUnits(p.y, unitFactor)));
    }
    return true;
}

// Writes the records in the order GDSII prescribes for a boundary. The layer must fit 16 bits and
// the points MAX_XY_POINTS, as the results of WriteGdsRecord are not looked at here; 8191 points
// make a record of 65532 bytes.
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
                      const std::vector<std::size_t>& holes, double unitFactor,
                      Omissions& omissions) {
    // The outer polygon and its holes in identifier order.
    std::vector<std::size_t> members = holes;
    // Sorting moves the outer polygon among its holes, so its index is looked up again: outer 4
    // with holes 2 and 7 gives 2, 4, 7 and outerIndex 1.
    members.push_back(outer);
    std::sort(members.begin(), members.end());
    std::vector<Ring> rings;
    std::size_t outerIndex = 0;
    for (std::size_t m : members) {
        if (m == outer)
            outerIndex = rings.size();
        rings.push_back(group.polygons[m].ring);
    }
    std::vector<std::size_t> unlinked;
    std::vector<HoleLink> links = LinkHoles(rings, outerIndex, unlinked);
    omissions.Add(group.layer, GdsOmissionCause::HoleWithoutEdge, unlinked.size());
    DbPoints points;
    if (!ToDatabaseUnits(WriteBoundaryPoints(rings, outerIndex, links), unitFactor, points)) {
        // One for the outer polygon and one per linked hole; the unlinked holes were already
        // counted above.
        omissions.Add(group.layer, GdsOmissionCause::CoordinatesOutOfRange, 1 + links.size());
        return;
    }
    if (points.size() <= MAX_XY_POINTS) {
        WriteBoundaryElement(out, group.layer, points);
        return;
    }
    // Pieces that fit are written even if others had to be left out, and the outline then counts
    // as one omission.
    bool complete = true;
    for (const DbPoints& piece : SplitOutline(points, MAX_XY_POINTS, complete))
        WriteBoundaryElement(out, group.layer, piece);
    if (!complete)
        omissions.Add(group.layer, GdsOmissionCause::OutlineNotSplit, 1);
}

// Leaves the library and its structure open; BuildGdsStream closes both.
void WriteLibraryStart(std::string& out) {
    std::string data;
    WriteGdsInt16(data, 1);
    WriteGdsRecord(out, HEADER, data);
    // The data of this record are the modification and access times. Zeros keep the output
    // identical for identical input.
    WriteGdsRecord(out, BGNLIB, std::string(24, '\0'));
    data.clear();
    WriteGdsText(data, "abcd");
    WriteGdsRecord(out, LIBNAME, data);
    data.clear();
    // UNITS holds the database unit twice: in user units, here 0.001 of a micrometre, and then in
    // metres.
    WriteGdsReal8(data, 1e-9 / 1e-6);
    WriteGdsReal8(data, 1e-9);
    WriteGdsRecord(out, UNITS, data);
    WriteGdsRecord(out, BGNSTR, std::string(24, '\0'));
    data.clear();
    // WriteGdsText pads the five letters to six bytes; WriteGdsRecord refuses data of odd length.
    WriteGdsText(data, "cell1");
    WriteGdsRecord(out, STRNAME, data);
}

} // namespace

std::string BuildGdsStream(std::string_view polygonText, std::vector<GdsOmission>* omissions,
                           double unitFactor) {
    Omissions found;
    std::string out;
    WriteLibraryStart(out);
    for (const LayerGroup& group : ReadLayerGroups(polygonText)) {
        if (group.layer < 0 || group.layer > GDS_HIGHEST_LAYER) {
            // The whole layer is left out, so its holes count too.
            found.Add(group.layer, GdsOmissionCause::LayerOutOfRange, group.polygons.size());
            continue;
        }
        std::vector<std::vector<std::size_t>> holesOf = AssignHolesToOuters(group, found);
        for (std::size_t i = 0; i < group.polygons.size(); ++i) {
            const LayoutPolygon& polygon = group.polygons[i];
            // Holes reach the stream only as part of the outer polygon they were assigned to.
            if (polygon.hole)
                continue;
            if (polygon.ring.size() < 3)
                found.Add(group.layer, GdsOmissionCause::TooFewPoints, 1);
            else
                WriteGdsBoundary(out, group, i, holesOf[i], unitFactor, found);
        }
    }
    WriteGdsRecord(out, ENDSTR);
    WriteGdsRecord(out, ENDLIB);
    // Replaces whatever the caller's list held; a null pointer means the caller does not want it.
    if (omissions)
        *omissions = found.List();
    return out;
}

bool FitsGdsCoordinates(double x, double y, double unitFactor) {
    // The limit is symmetric, so -2147483648 is refused although 32 bits could hold it.
    // Not-a-number fails the comparison and is refused as well.
    constexpr double LIMIT = std::numeric_limits<std::int32_t>::max();
    return std::fabs(DatabaseUnits(x, unitFactor)) <= LIMIT &&
           std::fabs(DatabaseUnits(y, unitFactor)) <= LIMIT;
}

} // namespace gdsii
