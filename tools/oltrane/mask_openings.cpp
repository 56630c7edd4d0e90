#include "tools/oltrane/mask_openings.h"

#include "tools/oltrane/cut_winding.h"
#include "tools/oltrane/point_in_polygon.h"
#include "tools/oltrane/poly_intercept.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace oltrane {

namespace {

// Crossings closer than this to an end of the range never become opening ends.
constexpr double DTINY = 1e-7;

// Whether the polygon's widened box reaches the cut segment.
bool NearCut(const CutPolygon& p, const CutLine& cut) {
    return p.xmax >= std::min(cut.PA[0], cut.PB[0]) && p.xmin <= std::max(cut.PA[0], cut.PB[0]) &&
           p.ymax >= std::min(cut.PA[1], cut.PB[1]) && p.ymin <= std::max(cut.PA[1], cut.PB[1]);
}

bool OpenWhen(int polarity, int within) {
    return (polarity == 1 && within == 1) || (polarity == -1 && within == 0);
}

// The winding of the cut through each of its large candidate polygons, by polygon index.
using CutWindings = std::vector<std::pair<std::size_t, std::unique_ptr<CutWinding>>>;

// Adds the vote of polygon i for the cut point (x, y) at along-cut position s: 1 to
// `inside` or `insideHoles` when the point lies in it or on its boundary.
void Count(const CutLayer& layer, std::size_t i, const CutWindings& windings, double s, double x,
           double y, int& inside, int& insideHoles) {
    const CutPolygon& polygon = layer.polygons[i];
    if (!polygon.Near(x, y))
        return;
    const auto winding = std::lower_bound(
        windings.begin(), windings.end(), i,
        [](const CutWindings::value_type& w, std::size_t index) { return w.first < index; });
    const int where =
        winding != windings.end() && winding->first == i
            ? winding->second->Locate(s, x, y)
            : LOCPT_INSIDE(x, y, polygon.x, polygon.y, polygon.count, kWithinTolerance);
    if (where >= 0)
        ++(polygon.hole != 0 ? insideHoles : inside);
}

// CHECK_PT1_WITHIN of the layout points of ascending along-cut positions, over the
// candidate polygons. Straight cuts sweep the candidates by their extent along the cut, so
// each point only visits the polygons around it.
std::vector<int> WithinAlong(const CutLayer& layer, const CutLine& cut,
                             const std::vector<std::size_t>& candidates,
                             const CutWindings& windings, const std::vector<double>& positions) {
    // 1 when the cut point at s lies inside more of the polygons than of their holes.
    auto withinAt = [&](double s, const std::vector<std::size_t>& polygons) {
        double x = 0, y = 0;
        cut.Point(s, x, y);
        int inside = 0, holes = 0;
        for (std::size_t i : polygons)
            Count(layer, i, windings, s, x, y, inside, holes);
        return inside > holes ? 1 : 0;
    };
    std::vector<int> within;
    within.reserve(positions.size());
    if (cut.CUTDIR != 1 && cut.CUTDIR != 2) {
        for (double s : positions)
            within.push_back(withinAt(s, candidates));
        return within;
    }
    const bool alongX = cut.CUTDIR == 1;
    auto low = [&](std::size_t i) {
        return alongX ? layer.polygons[i].xmin : layer.polygons[i].ymin;
    };
    auto high = [&](std::size_t i) {
        return alongX ? layer.polygons[i].xmax : layer.polygons[i].ymax;
    };
    std::vector<std::size_t> byLow = candidates;
    std::sort(byLow.begin(), byLow.end(),
              [&](std::size_t a, std::size_t b) { return low(a) < low(b); });
    std::vector<std::size_t> active;
    std::size_t next = 0;
    double last = 0;
    for (double s : positions) {
        if (next > 0 && s < last) {
            next = 0;
            active.clear();
        }
        last = s;
        while (next < byLow.size() && low(byLow[next]) <= s)
            active.push_back(byLow[next++]);
        std::erase_if(active, [&](std::size_t i) { return high(i) < s; });
        within.push_back(withinAt(s, active));
    }
    return within;
}

} // namespace

int CHECK_PT1_WITHIN(const CutLayer& layer, double XPT, double YPT) {
    int IC = 0, IC_H = 0;
    for (std::size_t i = 0; i < layer.polygons.size(); ++i)
        if (layer.polygons[i].count > 0)
            Count(layer, i, {}, 0, XPT, YPT, IC, IC_H);
    return IC > IC_H ? 1 : 0;
}

void GEN_MASKLINE_ALL(const CutLayer& layer, const CutLine& cut, MaskOpenings& result,
                      const std::vector<std::size_t>* near) {
    const int JPOLAR = layer.polarity;
    auto& XXMASK = result.XXMASK;
    XXMASK.clear();
    result.crossings.clear();
    result.NPAIR = 0;

    std::vector<std::size_t> candidates;
    if (near != nullptr) {
        candidates = *near;
    } else {
        candidates.resize(layer.polygons.size());
        std::iota(candidates.begin(), candidates.end(), std::size_t{0});
    }
    std::erase_if(candidates, [&](std::size_t i) { return layer.polygons[i].count <= 0; });
    // The test points of a straight cut lie on the cut segment, so only polygons that reach
    // it can hold them; a mixed-coordinate range may reach past the segment's end.
    const std::vector<std::size_t> statusCandidates = candidates;
    std::erase_if(candidates, [&](std::size_t i) { return !NearCut(layer.polygons[i], cut); });
    const auto& testCandidates = cut.CUTDIR == 1 || cut.CUTDIR == 2 ? candidates : statusCandidates;

    // A straight cut visits only the edges of a large polygon that reach it, and finds the
    // status of its points in the polygon from their crossings.
    const double plane = cut.CUTDIR == 1 ? cut.PA[1] : cut.PA[0];
    const bool indexed = ((cut.CUTDIR == 1 && cut.PB[1] == cut.PA[1]) ||
                          (cut.CUTDIR == 2 && cut.PB[0] == cut.PA[0])) &&
                         std::isfinite(plane);
    CutWindings windings;
    std::vector<int> edges;
    std::vector<Intercept> contacts;
    for (std::size_t ip : candidates) {
        const auto& polygon = layer.polygons[ip];
        if (indexed && polygon.count >= kIndexedPolygonPoints) {
            const PolygonCutIndex& index = layer.CutIndex(ip, cut.CUTDIR);
            edges.clear();
            index.EdgesNear(plane, edges);
            POLY_INTERCEPT_EDGES(cut.PA, cut.PB, polygon.x, polygon.y, polygon.count, edges,
                                 contacts, cut.CUTDIR);
            windings.emplace_back(ip, std::make_unique<CutWinding>(polygon, index, cut, edges));
        } else {
            POLY_INTERCEPT(cut.PA, cut.PB, polygon.x, polygon.y, polygon.count, contacts,
                           cut.CUTDIR);
        }
        for (const auto& contact : contacts) {
            result.crossings.push_back({contact.U, contact.V, static_cast<int>(ip) + 1});
            XXMASK.push_back(cut.Along(contact.U, contact.V));
        }
    }
    std::sort(XXMASK.begin(), XXMASK.end());

    const double D1 = cut.D1, D2 = cut.D2;
    std::erase_if(XXMASK, [&](double s) { return !(s >= D1 + DTINY && s <= D2 - DTINY); });
    const std::size_t NUM = XXMASK.size();

    if (NUM == 0) {
        // Nothing changes inside the range, so any point inside it decides; the middle of
        // the range, not of the extended cut line, which can lie outside the range.
        if (OpenWhen(JPOLAR,
                     WithinAlong(layer, cut, testCandidates, windings, {(D1 + D2) * 0.5})[0])) {
            XXMASK = {D1, D2};
            result.NPAIR = 1;
        }
        return;
    }

    // The status left of crossing i is status[i], right of it status[i + 1]: the test
    // points lie between neighbouring crossings and halfway to the range ends.
    std::vector<double> tests;
    tests.push_back((D1 + XXMASK[0]) * 0.5);
    for (std::size_t i = 1; i < NUM; ++i)
        tests.push_back((XXMASK[i - 1] + XXMASK[i]) * 0.5);
    tests.push_back((D2 + XXMASK[NUM - 1]) * 0.5);
    const std::vector<int> status = WithinAlong(layer, cut, testCandidates, windings, tests);
    const int JLEFT_MOST_WITHIN = status[0];
    const int JRIGHT_MOST_WITHIN = status[NUM];

    std::vector<double> changes;
    for (std::size_t i = 0; i < NUM; ++i)
        if (status[i] != status[i + 1])
            changes.push_back(XXMASK[i]);
    if (OpenWhen(JPOLAR, JLEFT_MOST_WITHIN))
        changes.insert(changes.begin(), D1);
    if (changes.size() % 2 == 1 && OpenWhen(JPOLAR, JRIGHT_MOST_WITHIN))
        changes.push_back(D2);
    XXMASK = std::move(changes);
    result.NPAIR = static_cast<int>(XXMASK.size() / 2);
    XXMASK.resize(2 * result.NPAIR);
}

} // namespace oltrane
