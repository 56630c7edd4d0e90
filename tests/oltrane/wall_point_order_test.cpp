/*
 * Checks how loose wall segments are joined into closed loops of points, from the angle and
 * coincidence tests at a single vertex up to the builders that split a whole edge list into
 * several loops. Inputs are written out as Segments or made by Polygon, run through Sort0, Pick or
 * PickErxy, and come back as point lists. These lists are compared exactly, so the start point and
 * the order of a loop count as well as its shape.
 */
#include "tools/oltrane/wall_point_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using namespace oltrane;

namespace {

using Points = std::vector<std::pair<double, double>>;

// A segment list in the layout of the sorter: start and end of each segment in turn.
struct Segments {
    std::vector<double> x, y;
    // The order of the calls numbers the segments from 1, and moving a call can change where a
    // loop starts.
    Segments& Add(double x1, double y1, double x2, double y2) {
        x.insert(x.end(), {x1, x2});
        y.insert(y.end(), {y1, y2});
        return *this;
    }
    int Count() const { return static_cast<int>(x.size() / 2); }
};

// The closed polygon p_1 .. p_n as its n edges, in order.
Segments Polygon(const Points& p) {
    Segments s;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // The index wraps, so the last edge runs back to the first point; with four points, edge 4
        // joins p[3] to p[0].
        const auto& b = p[(i + 1) % p.size()];
        s.Add(p[i].first, p[i].second, b.first, b.second);
    }
    return s;
}

// Takes the entries from up to, but not including, to, counted from 0. The end is capped at the
// length of x, so the default, the largest size_t, means the rest of the list. y must reach as far
// as the part taken.
Points Zip(const std::vector<double>& x, const std::vector<double>& y, std::size_t from = 0,
           std::size_t to = std::string::npos) {
    Points p;
    for (std::size_t i = from; i < std::min(to, x.size()); ++i)
        p.emplace_back(x[i], y[i]);
    return p;
}

// The default err makes the match practically exact, because neighbouring doubles near 1 lie about
// 1e-16 apart.
Points Sort0(const Segments& s, double err = 1e-19) {
    std::vector<double> wx, wy;
    std::vector<int> used;
    // A list size cannot be -1, so the check after the call fails if the sorter leaves the count
    // unset.
    int nout = -1;
    SORT_WALLPNT0(s.Count(), s.x, s.y, nout, wx, wy, err, used);
    EXPECT_EQ(nout, static_cast<int>(wx.size()));
    return Zip(wx, wy);
}

const Points kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST(WallPointOrderTest, AngleAtAVertexRunsCounterClockwiseFromTheOutgoingDirection) {
    const double pi = std::numbers::pi;
    // The path arrives at the origin from (-1, 0). For the left turn to (0, 1) the outgoing
    // direction is at 90 degrees and the way back at 180, which leaves pi / 2. The right turn
    // gives 270 degrees, straight on gives pi and turning back gives 0, so a smaller angle is a
    // sharper left turn.
    const struct {
        double xb, yb, angle;
    } cases[] = {{1, 0, pi}, {0, 1, pi / 2}, {0, -1, 3 * pi / 2}, {-1, 0, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(INTANG_3PT(-1, 0, 0, 0, c.xb, c.yb), c.angle, 1e-15) << c.xb << ' ' << c.yb;
}

TEST(WallPointOrderTest, PointsCoincideOnlyStrictlyWithinTheTolerance) {
    // 0.5 and 4.5 are exact in binary, so two of the rows hit the limit itself and show that it
    // lies outside. Comparisons with NaN are false, so such a point coincides with nothing.
    const struct {
        double dx, dy;
        int same;
    } cases[] = {{0.49, -0.49, 1}, {0.5, 0, 0}, {0, -0.5, 0}, {NAN, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(COMP_2PNTS(4, 0, 4 + c.dx, c.dy, 0.5), c.same) << c.dx << ' ' << c.dy;
    // 2e-4 in x would fit the y tolerance of 1e-3 but not its own of 1e-4, so swapped tolerances
    // would be noticed.
    EXPECT_EQ(COMP_2PNTS_ERXY(0, 0, 2e-4, 0, 1e-4, 1e-3), 0);
    EXPECT_EQ(COMP_2PNTS_ERXY(0, 0, 0, 5e-4, 1e-4, 1e-3), 1);
}

TEST(WallPointOrderTest, SorterChainsLoopsFromSegmentOne) {
    // In the row with the shared corner the walk reaches (1, 1) from (1, 0) and can go on to (2,
    // 1) at 270 degrees or to (0, 1) at 90; the smaller angle wins. In the row with ERR 0.5 the
    // gap from 4 to 4.5 equals the tolerance and is still bridged, unlike in COMP_2PNTS, and the
    // loop keeps (4, 0), the end of the arriving segment.
    const struct {
        std::string name;
        Segments segments;
        double err;
        // An empty list means that no loop came back. The open chain of three starts at (0, 0),
        // the start of segment 2, and lacks its loose end (0, 1).
        Points loop;
    } cases[] = {
        {"square in shuffled order",
         Segments().Add(0, 0, 1, 0).Add(0, 1, 0, 0).Add(1, 1, 0, 1).Add(1, 0, 1, 1), 1e-19,
         kSquare},
        {"extra point in the middle of a side",
         Segments()
             .Add(0, 0, 1, 0)
             .Add(1, 0, 1, 0.5)
             .Add(1, 0.5, 1, 1)
             .Add(1, 1, 0, 1)
             .Add(0, 1, 0, 0),
         1e-19, kSquare},
        {"extra point at the start of segment 1 stays",
         Segments()
             .Add(0.5, 0, 1, 0)
             .Add(1, 0, 1, 1)
             .Add(1, 1, 0, 1)
             .Add(0, 1, 0, 0)
             .Add(0, 0, 0.5, 0),
         1e-19,
         {{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
        {"two squares sharing a corner: the left turn keeps to the own square",
         Polygon({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}), 1e-19, kSquare},
        {"ends exactly ERR apart are chained",
         Segments().Add(0, 0, 4, 0).Add(4.5, 0, 0, 4).Add(0, 4, 0, 0),
         0.5,
         {{0, 0}, {4, 0}, {0, 4}}},
        {"open chain of two segments", Segments().Add(0, 0, 1, 0).Add(1, 0, 1, 1), 1e-19, {}},
        {"open chain of three segments comes back as a loop",
         Segments().Add(1, 0, 1, 1).Add(0, 0, 1, 0).Add(1, 1, 0, 1),
         1e-19,
         {{0, 0}, {1, 0}, {1, 1}}},
        {"segment 1 with coincident ends",
         Segments().Add(2, 3, 2, 3).Add(5, 5, 6, 6),
         1e-19,
         {{2, 3}, {2, 3}}},
        {"repeated and collinear points go",
         Polygon({{0, 0}, {0.5, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}}), 1e-19, kSquare},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sort0(c.segments, c.err), c.loop) << c.name;
}

TEST(WallPointOrderTest, RulesOfTheSelfUnionTwinAreParameters) {
    // A corner whose sine lies between 1e-10 and 1e-5 and an open chain of three segments.
    const Segments shallow = Polygon({{0, 0}, {1, 1e-6}, {2, 0}, {1, 5}});
    const Segments open = Segments().Add(1, 0, 1, 1).Add(0, 0, 1, 0).Add(1, 1, 0, 1);
    WallPointRules twin;
    twin.errX = twin.errY = 1e-4;
    // At (1, 1e-6) the direction turns by about 2e-6 radians, so the sine is below this limit and
    // the point goes, while the rules behind Sort0 keep it.
    twin.minSine = 1e-5;
    twin.openChainsAsLoops = false;
    std::vector<double> wx, wy;
    std::vector<int> used;
    SORT_WALLPNT(shallow.Count(), shallow.x, shallow.y, wx, wy, used, twin);
    EXPECT_EQ(Zip(wx, wy), (Points{{0, 0}, {2, 0}, {1, 5}}));
    EXPECT_EQ(Sort0(shallow).size(), 4u);
    // wx and wy still hold the three points of the call before, so the empty result also shows
    // that old output is cleared.
    SORT_WALLPNT(open.Count(), open.x, open.y, wx, wy, used, twin);
    EXPECT_TRUE(wx.empty());
    // The segments are marked as used even though their chain gave no loop.
    EXPECT_EQ(used, (std::vector<int>{1, 1, 1}));
}

struct LoopSet {
    std::vector<Points> loops;
    // The edge list after the call: shortened by Pick when edges are loose, unchanged by PickErxy.
    Segments left;
};

// Works on its own copy of the segments, because the call removes loose edges from the arrays and
// lowers n to match.
LoopSet Pick(Segments s, double minSpace = 0.01) {
    std::vector<double> bx, by;
    std::vector<int> jpt;
    int n = s.Count(), nloop = -1;
    PICK_AND_SORT_WALLPNT(s.x, s.y, n, bx, by, jpt, nloop, minSpace);
    EXPECT_EQ(n, s.Count());
    // jpt holds the start of each loop, counted from 1, and one closing entry behind the last
    // loop. Two loops of four points give 1, 5, 9, which the slices below turn into entries 0 to 3
    // and 4 to 7.
    EXPECT_EQ(jpt.size(), static_cast<std::size_t>(nloop) + 1);
    LoopSet out{{}, s};
    for (int k = 0; k < nloop; ++k)
        out.loops.push_back(Zip(bx, by, jpt[k] - 1, jpt[k + 1] - 1));
    return out;
}

TEST(WallPointOrderTest, LoopBuilderTakesEveryEdgeAndDropsLooseOnes) {
    const LoopSet squares =
        Pick(Polygon({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}));
    // The first loop uses edges 1, 2, 7 and 8. The second starts at (1, 1) because edge 3 is the
    // first one left over.
    EXPECT_EQ(squares.loops, (std::vector<Points>{kSquare, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}}));

    Segments withLoose = Polygon(kSquare);
    withLoose.Add(5, 5, 6, 6);
    const LoopSet dropped = Pick(withLoose);
    EXPECT_EQ(dropped.left.x, Polygon(kSquare).x);
    EXPECT_EQ(dropped.left.y, Polygon(kSquare).y);
    EXPECT_EQ(dropped.loops, std::vector<Points>{kSquare});

    // A single loose edge gives no loop at all, unlike the chain below, which gives an empty one.
    EXPECT_TRUE(Pick(Segments().Add(0, 0, 1, 0)).loops.empty());
    // An open chain gives an empty loop; its edges count as used.
    EXPECT_EQ(Pick(Segments().Add(0, 0, 1, 0).Add(1, 0, 1, 1)).loops, std::vector<Points>{{}});
}

TEST(WallPointOrderTest, LoopsOverTwentyPointsAreThinned) {
    for (int n : {20, 21}) {
        // A regular polygon whose vertex 5 sits 0.004 past vertex 4 on the circle, closer
        // to it than the spacing 0.01.
        Points p;
        for (int i = 0; i < n; ++i) {
            const double a =
                i == 5 ? 4 * 2 * std::numbers::pi / n + 0.004 : i * 2 * std::numbers::pi / n;
            p.emplace_back(std::cos(a), std::sin(a));
        }
        const LoopSet set = Pick(Polygon(p));
        ASSERT_EQ(set.loops.size(), 1u);
        Points expected = p;
        // With 21 points the thinning applies and the later of the two close points goes; with 20
        // the loop comes back whole.
        if (n > 20)
            expected.erase(expected.begin() + 5);
        EXPECT_EQ(set.loops[0], expected) << n;
        // The gap of 0.004 is wider than a spacing of 0.001, so both sizes keep their points.
        EXPECT_EQ(Pick(Polygon(p), 0.001).loops[0], p) << n;
    }
}

// The segments go in as const, so loose edges stay in the list and show up as loops of their own
// instead.
LoopSet PickErxy(const Segments& s, double errX, double errY) {
    std::vector<double> bx, by;
    std::vector<int> jpt;
    int nloop = -1;
    PICK_AND_SORT_WALLPNT_ERXY(s.x, s.y, s.Count(), bx, by, jpt, nloop, errX, errY);
    EXPECT_EQ(jpt.size(), static_cast<std::size_t>(nloop) + 1);
    LoopSet out{{}, s};
    for (int k = 0; k < nloop; ++k)
        out.loops.push_back(Zip(bx, by, jpt[k] - 1, jpt[k + 1] - 1));
    return out;
}

TEST(WallPointOrderTest, OutlineWalkChainsWithPerAxisTolerances) {
    // The square's corner (1, 1) reached as (1 + dx, 1 + dy) by the edge that leaves it.
    auto square = [](double dx, double dy) {
        // Edge 2 ends exactly at (1, 1) and edge 3 starts beside it. A chained loop keeps the
        // arriving end, which is why the expected corner has no offset.
        return Segments().Add(0, 0, 1, 0).Add(1, 0, 1, 1).Add(1 + dx, 1 + dy, 0, 1).Add(0, 1, 0, 0);
    };
    const Points closed = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const struct {
        const char* name;
        Segments segments;
        double errX, errY;
        // {{}} is one empty loop, not an empty list: a pass that does not close still counts. The
        // edge from (5, 5) to (5, 5.00001) is shorter than errY, so it closes on itself and gives
        // its start point twice.
        std::vector<Points> loops;
    } cases[] = {
        {"half a tolerance off on both axes", square(0.5e-4, 0.5e-4), 1e-4, 1e-4, {closed}},
        {"x beyond its tolerance", square(2e-4, 0), 1e-4, 1e-3, {{}}},
        {"y within its own, larger tolerance", square(0, 5e-4), 1e-4, 1e-3, {closed}},
        {"open chain of three segments",
         Segments().Add(0, 0, 1, 0).Add(1, 0, 1, 1).Add(1, 1, 0, 1),
         1e-4,
         1e-4,
         {{}}},
        {"loose edge makes a pass of its own",
         Polygon(kSquare).Add(5, 5, 6, 6),
         1e-4,
         1e-4,
         {kSquare, {}}},
        {"loose edge whose ends coincide",
         Polygon(kSquare).Add(5, 5, 5, 5.00001),
         1e-4,
         1e-4,
         {kSquare, {{5, 5}, {5, 5}}}},
        {"corner with a sine of 1e-6 is dropped",
         Polygon({{0, 0}, {1, 1e-6}, {2, 0}, {1, 5}}),
         1e-4,
         1e-4,
         {{{0, 0}, {2, 0}, {1, 5}}}},
    };
    for (const auto& c : cases) {
        const LoopSet set = PickErxy(c.segments, c.errX, c.errY);
        EXPECT_EQ(set.loops, c.loops) << c.name;
    }
}

TEST(WallPointOrderTest, OutlineWalkNeverThinsLongLoops) {
    Points p;
    for (int i = 0; i < 40; ++i) {
        const double a = i * 2 * std::numbers::pi / 40 + (i == 5 ? 0.004 : 0);
        p.emplace_back(std::cos(a), std::sin(a));
    }
    EXPECT_EQ(PickErxy(Polygon(p), 1e-4, 1e-4).loops, std::vector<Points>{p});
    // Without segments there is no pass, so not even an empty loop is reported.
    EXPECT_TRUE(PickErxy(Segments(), 1e-4, 1e-4).loops.empty());
}

} // namespace
