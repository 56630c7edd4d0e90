/*
 * Runs POLYGON_REL on pairs that are apart, nested or crossing and checks the flag, the area and
 * the curve sets it returns. Relation splits the points into x and y vectors, makes the call in
 * its constructor and keeps both arguments and results for the checks. The mode decides which sets
 * are filled: the union goes to OLAP, while a difference puts the intersection there and the
 * remainders in BMA and AMB.
 */
#include "tests/oltrane/curve_points.h"
#include "tools/oltrane/outline_walk.h"
#include "tools/oltrane/polygon_relation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace oltrane;

namespace {

struct Relation {
    std::vector<double> x1, y1, x2, y2;
    int np1 = 0, np2 = 0;
    // KOLAP and AREA_OLAP start at a value that no test expects, so a result left unset shows up.
    int KOLAP = -5;
    double AREA_OLAP = -5;
    CurveSet OLAP, BMA, AMB;

    // The counts are taken from the vectors just before the call and may come back smaller, since
    // POLYGON_REL drops repeated points from them.
    Relation(const Points& a, const Points& b, int MODE) {
        for (const auto& [x, y] : a) {
            x1.push_back(x);
            y1.push_back(y);
        }
        for (const auto& [x, y] : b) {
            x2.push_back(x);
            y2.push_back(y);
        }
        np1 = static_cast<int>(x1.size());
        np2 = static_cast<int>(x2.size());
        POLYGON_REL(x1, y1, np1, x2, y2, np2, KOLAP, AREA_OLAP, 0, 0, OLAP, MODE, BMA, AMB);
    }
};

const Points kUnit = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Points kRightNeighbour = {{1, 0}, {2, 0}, {2, 1}, {1, 1}};
const Points kInner = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
const Points kOuter = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};

// Contact and overlaps as thin as 1e-7 count as apart, and so do degenerate polygons. Both
// outlines must then come back unchanged.
TEST(PolygonRelationTest, PolygonsApart) {
    const struct {
        const char* name;
        Points a, b;
    } cases[] = {
        {"squares sharing an edge", kUnit, kRightNeighbour},
        {"boxes overlapping by 1e-7 in x", kUnit, {{1 - 1e-7, 0}, {2, 0}, {2, 1}, {1 - 1e-7, 1}}},
        {"boxes overlapping by 0.5e-7 in y",
         kUnit,
         {{0, 1 - 0.5e-7}, {1, 1 - 0.5e-7}, {1, 2}, {0, 2}}},
        {"far apart", kUnit, {{5, 5}, {6, 5}, {6, 6}}},
        // Its vertex mean lies inside the square, but its height is 0.
        {"flat two-point polygon across the square", {{-1, 0.5}, {2, 0.5}}, kUnit},
        {"empty polygon", {}, kUnit},
    };
    for (const auto& c : cases) {
        const Relation both(c.a, c.b, kUnionMode);
        EXPECT_EQ(both.KOLAP, 0) << c.name;
        EXPECT_EQ(both.AREA_OLAP, 0.0) << c.name;
        ASSERT_EQ(both.OLAP.N, 2) << c.name;
        // JPT holds the 1-based start of each curve plus one entry past the end. The second
        // polygon comes first: two squares give 1, 5, 9, and an empty first polygon gives 1, 5, 5.
        EXPECT_EQ(both.OLAP.JPT,
                  (std::vector<int>{1, int(c.b.size()) + 1, int(c.b.size() + c.a.size()) + 1}))
            << c.name;
        EXPECT_EQ(Curve(both.OLAP, 0), c.b) << c.name;
        EXPECT_EQ(Curve(both.OLAP, 1), c.a) << c.name;
        EXPECT_EQ(both.BMA.N, 0) << c.name;
        EXPECT_EQ(both.AMB.N, 0) << c.name;

        // With nothing in common, each difference is the whole polygon: BMA holds b and AMB holds
        // a.
        const Relation difference(c.a, c.b, kDifferenceMode);
        EXPECT_EQ(difference.OLAP.N, 0) << c.name;
        ASSERT_EQ(difference.BMA.N, 1) << c.name;
        ASSERT_EQ(difference.AMB.N, 1) << c.name;
        EXPECT_EQ(Curve(difference.BMA, 0), c.b) << c.name;
        EXPECT_EQ(Curve(difference.AMB, 0), c.a) << c.name;

        const Relation overlapOnly(c.a, c.b, kOverlapMode);
        EXPECT_EQ(overlapOnly.OLAP.N + overlapOnly.BMA.N + overlapOnly.AMB.N, 0) << c.name;
    }
}

TEST(PolygonRelationTest, NestedSquares) {
    // Union: the outer square's input points, unchanged; the marker names the inner one.
    const Relation innerFirst(kInner, kOuter, kUnionMode);
    EXPECT_EQ(innerFirst.KOLAP, 1);
    // For nested polygons this is the area of the inner one, 1 * 1, even in union mode; for the
    // crossing pair further down, union mode gives the area of the union.
    EXPECT_EQ(innerFirst.AREA_OLAP, 1.0);
    ASSERT_EQ(innerFirst.OLAP.N, 1);
    EXPECT_EQ(Curve(innerFirst.OLAP, 0), kOuter);
    // An N of -1 is a marker, not a count: it says that the first polygon was swallowed by the
    // second. Code that loops over the curves must allow for it.
    EXPECT_EQ(innerFirst.BMA.N, -1);
    EXPECT_EQ(innerFirst.AMB.N, 0);
    const Relation outerFirst(kOuter, kInner, kUnionMode);
    EXPECT_EQ(Curve(outerFirst.OLAP, 0), kOuter);
    EXPECT_EQ(outerFirst.BMA.N, 0);
    EXPECT_EQ(outerFirst.AMB.N, -1);

    // Difference: the inner square is the intersection, the keyhole the difference.
    const Points keyhole = {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0},
                            {1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 1}};
    const Relation differenceInnerFirst(kInner, kOuter, kDifferenceMode);
    EXPECT_EQ(differenceInnerFirst.KOLAP, 1);
    EXPECT_EQ(Curve(differenceInnerFirst.OLAP, 0), kInner);
    // The inner square minus the outer one leaves nothing.
    EXPECT_EQ(differenceInnerFirst.AMB.N, 0);
    ASSERT_EQ(differenceInnerFirst.BMA.N, 1);
    EXPECT_EQ(differenceInnerFirst.BMA.JPT, (std::vector<int>{1, 11}));
    EXPECT_EQ(Curve(differenceInnerFirst.BMA, 0), keyhole);
    const Relation differenceOuterFirst(kOuter, kInner, kDifferenceMode);
    EXPECT_EQ(differenceOuterFirst.BMA.N, 0);
    ASSERT_EQ(differenceOuterFirst.AMB.N, 1);
    EXPECT_EQ(Curve(differenceOuterFirst.AMB, 0), keyhole);

    // Repeated points are dropped from the counts and from the outlines built from the input,
    // wherever they stand.
    const Points outerRepeats = {{0, 0}, {3, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}};
    const Relation repeats(kInner, outerRepeats, kUnionMode);
    EXPECT_EQ(repeats.np2, 4);
    EXPECT_EQ(Curve(repeats.OLAP, 0), kOuter);
    const Relation repeatsDifference(kInner, outerRepeats, kDifferenceMode);
    EXPECT_EQ(Curve(repeatsDifference.BMA, 0), keyhole);
}

TEST(PolygonRelationTest, CrossingPolygonsComeBackInTheCallersUnits) {
    // The squares of the walk's example, far from the origin and 1000 times larger; the
    // input stays as it was.
    auto place = [](const Points& p) {
        Points out;
        for (const auto& [x, y] : p)
            out.emplace_back(5e5 + 1000 * x, -3e5 + 1000 * y);
        return out;
    };
    const Points a = place({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    const Points b = place({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    const Relation both(a, b, kUnionMode);
    EXPECT_EQ(both.np1, 4);
    EXPECT_EQ(both.np2, 4);
    EXPECT_EQ(both.x1[1], 5e5 + 2000);
    EXPECT_EQ(both.y2[2], -3e5 + 3000);
    EXPECT_EQ(both.KOLAP, 1);
    // Each square covers 4 units and they share 1, so the union is 4 + 4 - 1 = 7, times 1000 *
    // 1000 for the scale.
    EXPECT_NEAR(both.AREA_OLAP, 7e6, 1e-3);
    ASSERT_EQ(both.OLAP.N, 1);
    const Points expected = place({{2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 0}, {2, 0}});
    const Points got = Curve(both.OLAP, 0);
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, expected[i].first, 1e-6) << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-6) << i;
    }

    const Relation difference(a, b, kDifferenceMode);
    ASSERT_EQ(difference.OLAP.N, 1);
    // In difference mode the area is that of the shared unit square, 1000 * 1000.
    EXPECT_NEAR(difference.AREA_OLAP, 1e6, 1e-3);
    ASSERT_EQ(difference.BMA.N, 1);
    ASSERT_EQ(difference.AMB.N, 1);
    EXPECT_NEAR(difference.BMA.X[0], 5e5 + 2000, 1e-6);
}

} // namespace
