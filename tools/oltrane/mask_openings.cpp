#include "tools/oltrane/mask_openings.h"

#include "tools/oltrane/cut_winding.h"
#include "tools/oltrane/point_in_polygon.h"
#include "tools/oltrane/poly_intercept.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

namespace oltrane {

namespace {

// Crossings closer than this to an end of the range never become opening ends.
constexpr double DTINY = 1e-7;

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

// The along-cut positions at which the point of a mixed-coordinate cut can lie in the
// polygon's widened box, widened again for the rounding of the point's formula; all
// positions when the cut has no direction or a number is not finite.
std::pair<double, double> MixedSpan(const CutPolygon& p, const CutLine& cut) {
    constexpr double kAll = std::numeric_limits<double>::infinity();
    const double XA = cut.PA[0], YA = cut.PA[1];
    const double dx = cut.PB[0] - XA, dy = cut.PB[1] - YA;
    const double D12 = std::sqrt(dx * dx + dy * dy);
    double lo = -kAll, hi = kAll; // of the fraction of the way from PA to PB
    auto clip = [&](double a, double min, double max, double d) {
        const double slack = 1e-9 * (std::fabs(a) + std::fabs(min) + std::fabs(max));
        min -= slack;
        max += slack;
        if (d == 0) {
            if (a < min || a > max)
                lo = kAll; // never inside
            return;
        }
        const double t1 = (min - a) / d, t2 = (max - a) / d;
        lo = std::max(lo, std::min(t1, t2));
        hi = std::min(hi, std::max(t1, t2));
    };
    clip(XA, p.xmin, p.xmax, dx);
    clip(YA, p.ymin, p.ymax, dy);
    const double from = lo * D12, to = hi * D12;
    if (!(D12 > 0) || !std::isfinite(D12) || std::isnan(from) || std::isnan(to))
        return {-kAll, kAll};
    const double slack = 1e-9 * (std::fabs(from) + std::fabs(to) + D12);
    return {from - slack, to + slack};
}

// Whether the polygon's widened box reaches the cut segment: the segment's box meets it
// and, for a mixed-coordinate cut, whose segment runs across the layout, so does its line.
bool NearCut(const CutPolygon& p, const CutLine& cut) {
    const bool boxes =
        p.xmax >= std::min(cut.PA[0], cut.PB[0]) && p.xmin <= std::max(cut.PA[0], cut.PB[0]) &&
        p.ymax >= std::min(cut.PA[1], cut.PB[1]) && p.ymin <= std::max(cut.PA[1], cut.PB[1]);
    if (!boxes || cut.CUTDIR == 1 || cut.CUTDIR == 2)
        return boxes;
    const auto [low, high] = MixedSpan(p, cut);
    return low <= high;
}

// CHECK_PT1_WITHIN of the layout points of ascending along-cut positions, over the
// candidate polygons. The candidates are swept by the stretch of the cut that their box
// covers, so each point only visits the polygons around it.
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
    // Each candidate's stretch of the cut, from low to high, by candidate.
    struct Stretch {
        double low = 0, high = 0;
        std::size_t polygon = 0;
    };
    std::vector<Stretch> byLow;
    for (std::size_t i : candidates) {
        const CutPolygon& p = layer.polygons[i];
        if (cut.CUTDIR == 1) {
            byLow.push_back({p.xmin, p.xmax, i});
        } else if (cut.CUTDIR == 2) {
            byLow.push_back({p.ymin, p.ymax, i});
        } else {
            const auto [low, high] = MixedSpan(p, cut);
            if (low <= high)
                byLow.push_back({low, high, i});
        }
    }
    std::sort(byLow.begin(), byLow.end(),
              [](const Stretch& a, const Stretch& b) { return a.low < b.low; });
    std::vector<int> within;
    within.reserve(positions.size());
    std::vector<Stretch> active;
    std::vector<std::size_t> polygons;
    std::size_t next = 0;
    double last = 0;
    for (double s : positions) {
        if (next > 0 && s < last) {
            next = 0;
            active.clear();
        }
        last = s;
        while (next < byLow.size() && byLow[next].low <= s)
            active.push_back(byLow[next++]);
        std::erase_if(active, [&](const Stretch& a) { return a.high < s; });
        polygons.clear();
        for (const auto& a : active)
            polygons.push_back(a.polygon);
        within.push_back(withinAt(s, polygons));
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
