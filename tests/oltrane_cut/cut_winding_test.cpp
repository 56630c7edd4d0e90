// The point status and the contacts of a straight cut through a large polygon, found from
// its edge index, against LOCPT_INSIDE and POLY_INTERCEPT over every edge.
#include "tools/oltrane/cut_winding.h"
#include "tools/oltrane/poly_intercept.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace oltrane {
namespace {

// Builds polygons of several shapes, cuts each one along x and along y, and requires that what is
// found from a short list of edges equals what a walk over every edge gives. Outlines supplies the
// shapes; for each, Planes picks the cut planes and Positions the points along a cut, and the test
// compares the contacts before the point status. An outline keeps its corners in two parallel
// arrays that must stay equally long, and the edge from the last point back to the first is
// implied. Shapes and cuts draw from separately seeded engines, so an added draw changes the later
// cases of its own engine.
struct Outline {
    std::string name;
    std::vector<double> x, y;
    void Add(double px, double py) {
        x.push_back(px);
        y.push_back(py);
    }
};

// F fingers of width 1 standing on a spine, one polygon.
Outline Comb(int F, double x0 = 0, double y0 = 0) {
    Outline o{"comb", {}, {}};
    o.Add(x0, y0);
    o.Add(x0 + 2 * F - 1, y0);
    // The fingers are walked from right to left, which keeps the outline counter-clockwise. F = 2
    // gives (0,0), (3,0), (3,11), (2,11), (2,1), (1,1), (1,11), (0,11): 4 F points in all.
    for (int i = F - 1; i >= 0; --i) {
        o.Add(x0 + 2 * i + 1, y0 + 11);
        o.Add(x0 + 2 * i, y0 + 11);
        // The leftmost finger ends on the outer side, so no gap floor follows it.
        if (i > 0) {
            o.Add(x0 + 2 * i, y0 + 1);
            o.Add(x0 + 2 * i - 1, y0 + 1);
        }
    }
    return o;
}

// A square spiral path of width 1, its inner wall out and its outer wall back.
Outline Spiral(int turns) {
    std::vector<std::pair<double, double>> centre{{0, 0}};
    const int dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
    double x = 0, y = 0, length = 2;
    for (int k = 0; k < 4 * turns; ++k) {
        x += dx[k % 4] * length;
        y += dy[k % 4] * length;
        centre.emplace_back(x, y);
        // The legs grow after every second one, 2, 2, 4, 4, 6, 6, so neighbouring arms lie 2 apart
        // and a path of width 1 leaves a gap of 1 between them.
        if (k % 2 == 1)
            length += 2;
    }
    // The unit normal to the left of the leg from a to b; it needs two different points, since the
    // length divides.
    auto normal = [&](std::size_t a, std::size_t b) {
        const double ux = centre[b].first - centre[a].first;
        const double uy = centre[b].second - centre[a].second;
        const double n = std::hypot(ux, uy);
        return std::pair{-uy / n, ux / n};
    };
    Outline left{"spiral", {}, {}}, right;
    for (std::size_t i = 0; i < centre.size(); ++i) {
        // At a right-angled corner the normals of both legs add up to the mitre: at (2,0) they are
        // (0,1) and (-1,0), so the walls pass through (1.5,0.5) and (2.5,-0.5). An end point has
        // one leg and takes its normal alone.
        double nx = 0, ny = 0;
        if (i > 0) {
            const auto [ax, ay] = normal(i - 1, i);
            nx += ax, ny += ay;
        }
        if (i + 1 < centre.size()) {
            const auto [bx, by] = normal(i, i + 1);
            nx += bx, ny += by;
        }
        left.Add(centre[i].first + 0.5 * nx, centre[i].second + 0.5 * ny);
        right.Add(centre[i].first - 0.5 * nx, centre[i].second - 0.5 * ny);
    }
    // The second wall is appended backwards so that the two walls join into one closed outline.
    // The test before the decrement lets the unsigned index reach 0 and stop.
    for (std::size_t i = right.x.size(); i-- > 0;)
        left.Add(right.x[i], right.y[i]);
    return left;
}

// A star of n points around (cx, cy), on the integer grid when `grid`, so that many
// points share a plane and edges lie along it.
Outline Star(std::mt19937& random, int n, double cx, double cy, bool grid) {
    std::uniform_real_distribution<double> radius(3, 40);
    Outline o{grid ? "grid star" : "star", {}, {}};
    for (int k = 0; k < n; ++k) {
        // The angles rise evenly and only the radius is random, so before rounding the star does
        // not cross itself.
        const double a = 6.283185307179586 * k / n, r = radius(random);
        double px = cx + r * std::cos(a), py = cy + r * std::sin(a);
        if (grid)
            px = std::round(px), py = std::round(py);
        o.Add(px, py);
    }
    return o;
}

// A closed path through random grid points, crossing itself many times.
Outline Tangle(std::mt19937& random, int n) {
    std::uniform_int_distribution<int> grid(0, 30);
    Outline o{"tangle", {}, {}};
    for (int k = 0; k < n; ++k)
        o.Add(grid(random), grid(random));
    return o;
}

// The copy runs the other way round; both arrays must be turned, or the coordinates would no
// longer pair up.
Outline Reversed(Outline o) {
    std::reverse(o.x.begin(), o.x.end());
    std::reverse(o.y.begin(), o.y.end());
    o.name += " reversed";
    return o;
}

// Every point repeated, the first also at the end: edges of zero length everywhere.
Outline Doubled(const Outline& o) {
    Outline d{o.name + " doubled", {}, {}};
    for (std::size_t i = 0; i < o.x.size(); ++i)
        for (int twice = 0; twice < 2; ++twice)
            d.Add(o.x[i], o.y[i]);
    d.Add(o.x[0], o.y[0]);
    return d;
}

// Far from the origin doubles are coarser: near 1e6 neighbours lie about 1.2e-10 apart, so some of
// the smallest steps taken by Planes and Positions round away.
Outline Shifted(Outline o, double by) {
    for (auto& v : o.x)
        v += by;
    for (auto& v : o.y)
        v -= by;
    o.name += " shifted";
    return o;
}

std::vector<Outline> Outlines() {
    std::mt19937 random(18);
    std::vector<Outline> all{Comb(12),
                             Reversed(Comb(9)),
                             Spiral(5),
                             Reversed(Spiral(4)),
                             Doubled(Comb(8)),
                             Shifted(Comb(10, 0.25, 0.5), 1e6),
                             Shifted(Spiral(3), -3.5e5)};
    // Grid stars and free stars take turns, with 40 to 140 points, each followed by a tangle of 32
    // to 77 points.
    for (int k = 0; k < 6; ++k) {
        all.push_back(Star(random, 40 + 20 * k, 50, 50, k % 2 == 0));
        all.push_back(Tangle(random, 32 + 9 * k));
    }
    return all;
}

// Along-cut positions worth testing: every point's, every crossing's and the midpoints
// between them, each also moved by steps from below to beyond the boundary tolerances, and
// random ones.
std::vector<double> Positions(const Outline& o, bool alongX, const std::vector<Intercept>& contacts,
                              std::mt19937& random) {
    const auto& along = alongX ? o.x : o.y;
    const auto [lo, hi] = std::minmax_element(along.begin(), along.end());
    // The added 1 keeps the steps above zero even for an outline without extent. Comb(12) is 23
    // wide, so its extent is 24 and the step 1e-3 moves a position by 0.024.
    const double extent = *hi - *lo + 1;
    std::vector<double> base(along.begin(), along.end());
    for (const auto& c : contacts)
        base.push_back(alongX ? c.U : c.V);
    std::sort(base.begin(), base.end());
    // The count is taken before the loop because the midpoints are appended to the same vector;
    // the sorted part in front is all that gets paired.
    for (std::size_t i = 0, n = base.size(); i + 1 < n; ++i)
        base.push_back((base[i] + base[i + 1]) / 2);
    std::vector<double> positions;
    for (double s : base)
        for (double step : {0.0, 3e-11, 4e-10, 2e-9, 1e-3})
            for (double sign : {-1.0, 1.0})
                positions.push_back(s + sign * step * extent);
    std::uniform_real_distribution<double> anywhere(*lo - 2, *hi + 2);
    for (int k = 0; k < 20; ++k)
        positions.push_back(anywhere(random));
    return positions;
}

// Planes across the polygon: through every point, beside it by steps from below the
// tolerances to well beyond them, and random ones.
std::vector<double> Planes(const Outline& o, bool alongX, std::mt19937& random) {
    const auto& across = alongX ? o.y : o.x;
    std::vector<double> planes;
    for (double a : across)
        for (double step : {0.0, 2e-11, 1e-9, 0.25})
            planes.push_back(a + step);
    std::sort(planes.begin(), planes.end());
    // Dropping duplicates needs the sorted order, and the shuffle must come after it: cutting the
    // list to 24 without shuffling would keep just the lowest planes.
    planes.erase(std::unique(planes.begin(), planes.end()), planes.end());
    std::shuffle(planes.begin(), planes.end(), random);
    planes.resize(std::min<std::size_t>(planes.size(), 24));
    const auto [lo, hi] = std::minmax_element(across.begin(), across.end());
    std::uniform_real_distribution<double> anywhere(*lo - 1, *hi + 1);
    for (int k = 0; k < 4; ++k)
        planes.push_back(anywhere(random));
    return planes;
}

TEST(CutWinding, EveryPointAndContactAsTheFullWalkGivesThem) {
    std::mt19937 random(2018);
    long points = 0, boundary = 0, inside = 0;
    for (const Outline& o : Outlines()) {
        CutLayer layer;
        const int n = static_cast<int>(o.x.size());
        layer.AddPolygon(o.x.data(), o.y.data(), n, 0);
        const CutPolygon& polygon = layer.polygons[0];
        for (int cutdir : {1, 2}) {
            const bool alongX = cutdir == 1;
            const PolygonCutIndex& index = layer.CutIndex(0, cutdir);
            for (double plane : Planes(o, alongX, random)) {
                CutLine cut;
                cut.CUTDIR = cutdir;
                const int along = alongX ? 0 : 1;
                // The cut starts and ends 50 beyond the polygon's box, so both its ends lie
                // outside.
                cut.PA[along] = (alongX ? polygon.xmin : polygon.ymin) - 50;
                cut.PB[along] = (alongX ? polygon.xmax : polygon.ymax) + 50;
                cut.PA[1 - along] = cut.PB[1 - along] = plane;

                std::vector<int> edges;
                index.EdgesNear(plane, edges);
                std::vector<Intercept> all, listed;
                POLY_INTERCEPT(cut.PA, cut.PB, o.x.data(), o.y.data(), n, all, cutdir);
                POLY_INTERCEPT_EDGES(cut.PA, cut.PB, o.x.data(), o.y.data(), n, edges, listed,
                                     cutdir);
                // Equal counts are required first, because the loop below indexes both lists with
                // the same k.
                ASSERT_EQ(all.size(), listed.size()) << o.name << " plane " << plane;
                for (std::size_t k = 0; k < all.size(); ++k) {
                    ASSERT_EQ(all[k].ICC, listed[k].ICC) << o.name;
                    ASSERT_EQ(all[k].KRCC, listed[k].KRCC) << o.name;
                    // The coordinates are compared exactly, without a tolerance, so both routines
                    // must reach them by the same arithmetic.
                    ASSERT_EQ(all[k].U, listed[k].U) << o.name;
                    ASSERT_EQ(all[k].V, listed[k].V) << o.name;
                }

                const CutWinding winding(polygon, index, cut, edges);
                for (double s : Positions(o, alongX, all, random)) {
                    double x = 0, y = 0;
                    cut.Point(s, x, y);
                    // Points that the polygon's own Near test rejects are neither compared nor
                    // counted.
                    if (!polygon.Near(x, y))
                        continue;
                    const int expected = LOCPT_INSIDE(x, y, o.x.data(), o.y.data(), n, 1e-10);
                    ASSERT_EQ(winding.Locate(s, x, y), expected)
                        << o.name << " cut " << cutdir << " plane " << plane << " at " << s;
                    ++points;
                    boundary += expected == kOnBoundary;
                    inside += expected == kInside;
                }
            }
        }
    }
    // The cases reach all three answers in numbers.
    EXPECT_GT(boundary, 1000);
    EXPECT_GT(inside, 10000);
    // What is left after boundary and inside points is the third answer, outside.
    EXPECT_GT(points - boundary - inside, 10000);
}

} // namespace
} // namespace oltrane
