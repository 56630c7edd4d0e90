#include "tests/oltrane/curve_points.h"
#include "tools/oltrane/outline_walk.h"
#include "tools/oltrane/polygon_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace oltrane;

namespace {

double Area(const Points& p) {
    std::vector<double> x, y;
    for (const auto& [px, py] : p) {
        x.push_back(px);
        y.push_back(py);
    }
    return AREA_POLY(x, y, static_cast<int>(x.size()));
}

struct Walk {
    std::vector<double> x1, y1, x2, y2;
    int nq1 = 0, nq2 = 0;
    int KOLAP = -5;
    double AREA_OLAP = -5;
    CurveSet OLAP, BMA, AMB;
    std::string console;

    Walk(const Points& a, const Points& b, int MODE, double scale = 1) {
        for (const auto& [x, y] : a) {
            x1.push_back(x * scale);
            y1.push_back(y * scale);
        }
        for (const auto& [x, y] : b) {
            x2.push_back(x * scale);
            y2.push_back(y * scale);
        }
        nq1 = static_cast<int>(x1.size());
        nq2 = static_cast<int>(x2.size());
        BMA.N = AMB.N = -7; // untouched unless the walk writes them
        testing::internal::CaptureStdout();
        POLYGON_CRS0(x1, y1, nq1, x2, y2, nq2, KOLAP, AREA_OLAP, 0, 0, scale, scale, OLAP, MODE,
                     BMA, AMB);
        console = testing::internal::GetCapturedStdout();
    }
};

// Two counter-clockwise squares (0,0)-(2,2) and (1,1)-(3,3), their crossings inserted.
const Points kFirst = {{0, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}};
const Points kSecond = {{1, 1}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}};
const Points kOverlap = {{2, 1}, {2, 2}, {1, 2}, {1, 1}};
const Points kUnion = {{2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 0}, {2, 0}};

TEST(OutlineWalkTest, CrossingSquaresInEveryMode) {
    // The scale factors apply to the walk's input; outlines come back in the caller's units.
    for (const double scale : {1.0, 4.0}) {
        const Walk overlap(kFirst, kSecond, kOverlapMode, scale);
        ASSERT_EQ(overlap.OLAP.N, 1);
        EXPECT_EQ(overlap.OLAP.JPT, (std::vector<int>{1, 5}));
        EXPECT_EQ(Curve(overlap.OLAP, 0), kOverlap);
        EXPECT_EQ(overlap.AREA_OLAP, 1.0);
        EXPECT_EQ(overlap.KOLAP, 1);
        EXPECT_EQ(overlap.BMA.N, -7);
        EXPECT_EQ(overlap.AMB.N, -7);

        const Walk both(kFirst, kSecond, kUnionMode, scale);
        ASSERT_EQ(both.OLAP.N, 1);
        EXPECT_EQ(Curve(both.OLAP, 0), kUnion);
        EXPECT_EQ(both.AREA_OLAP, 7.0);
        EXPECT_EQ(both.KOLAP, 1);
        EXPECT_EQ(both.BMA.N, -7);

        const Walk difference(kFirst, kSecond, kDifferenceMode, scale);
        ASSERT_EQ(difference.OLAP.N, 1);
        EXPECT_EQ(Curve(difference.OLAP, 0), kOverlap);
        ASSERT_EQ(difference.BMA.N, 1);
        ASSERT_EQ(difference.AMB.N, 1);
        EXPECT_EQ(Curve(difference.BMA, 0),
                  (Points{{2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {2, 2}}));
        EXPECT_EQ(Curve(difference.AMB, 0),
                  (Points{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}));
        EXPECT_EQ(Area(Curve(difference.BMA, 0)), 3.0);
        EXPECT_EQ(Area(Curve(difference.AMB, 0)), 3.0);
    }
}

TEST(OutlineWalkTest, OutlinesWithoutCrossing) {
    const Points square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // A notch from the middle of the top edge: no shared vertex where the edges part.
    const Points notched = {{0, 0}, {2, 0}, {2, 2}, {1.2, 2}, {1, 1}, {0.8, 2}, {0, 2}};
    const Points line = {{0, 0}, {1, 1}, {2, 2}};

    // Identical polygons: the first comes back with its own area, no warning.
    const Walk same(square, square, kDifferenceMode);
    EXPECT_EQ(same.KOLAP, 1);
    ASSERT_EQ(same.OLAP.N, 1);
    EXPECT_EQ(Curve(same.OLAP, 0), square);
    EXPECT_EQ(same.AREA_OLAP, 4.0);
    EXPECT_EQ(same.BMA.N, 0);
    EXPECT_EQ(same.AMB.N, 0);
    EXPECT_EQ(same.console, "");

    // Areas 4 and 3.8: the first polygon, the smaller area and the warning.
    const Walk approximated(square, notched, kOverlapMode);
    EXPECT_EQ(approximated.KOLAP, 1);
    EXPECT_EQ(Curve(approximated.OLAP, 0), square);
    EXPECT_NEAR(approximated.AREA_OLAP, 3.8, 1e-12);
    const std::string prefix = " WARNING: z-connectivity approximated. ratio= ";
    ASSERT_EQ(approximated.console.rfind(prefix, 0), 0u) << approximated.console;
    EXPECT_NEAR(std::stod(approximated.console.substr(prefix.size())), 0.05, 1e-12);

    // Two polygons of area 0 that lie on each other: no ratio is formed, so no warning.
    const Walk flat(line, line, kOverlapMode);
    EXPECT_EQ(flat.KOLAP, 1);
    EXPECT_EQ(flat.AREA_OLAP, 0.0);
    EXPECT_EQ(flat.console, "");

    // Apart: nothing.
    const Walk apart(square, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}, kDifferenceMode);
    EXPECT_EQ(apart.KOLAP, 0);
    EXPECT_EQ(apart.AREA_OLAP, 0.0);
    EXPECT_EQ(apart.OLAP.N, 0);
    EXPECT_EQ(apart.BMA.N, 0);
    EXPECT_EQ(apart.AMB.N, 0);

    // An empty polygon never lies on the other.
    const Walk empty({}, {}, kUnionMode);
    EXPECT_EQ(empty.KOLAP, 0);
    EXPECT_EQ(empty.OLAP.N, 0);
}

TEST(OutlineWalkTest, SecondPairJoinsCoincidentPoints) {
    // The square's bottom edge holds A = (1,0) and B = (2,0). The second polygon runs from A
    // along that edge to B, out into a lobe below and back to B, then up round a square
    // inside. The search pairs B once; the second pair must be A with A. Pairing A with the
    // second visit of B instead would close the walk at once round the square and lose the
    // lobe; with A paired to A the union walk cannot close and gives no outline.
    const Points square = {{0, 0}, {1, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}};
    const Points lobes = {{1, 0}, {2, 0}, {1.5, -1}, {3, -1}, {2, 0}, {2, 1}, {1, 1}};
    const Walk both(square, lobes, kUnionMode);
    EXPECT_EQ(both.OLAP.N, 0);
    EXPECT_EQ(both.KOLAP, -5);
}

TEST(OutlineWalkTest, TurnRules) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Incoming direction +x; directions to polygon 1's and polygon 2's next points.
    const struct {
        const char* name;
        double dx1, dy1, dx2, dy2;
        int JFLAG;
    } cases[] = {
        {"left turn of polygon 2 over right turn of polygon 1", 1, -1, 1, 1, 2},
        {"left turn of polygon 1 over right turn of polygon 2", 1, 1, 1, -1, 1},
        {"sharper of two left turns", 1, 1, -1, 1, 2},
        {"gentler of two right turns", -1, -1, 1, -1, 2},
        {"gentler of two right turns, polygon 1", 1, -1, -1, -1, 1},
        {"straight on over a right turn", 1, 0, 1, -1, 1},
        {"equal angles keep polygon 1", 0, 1, 0, 2, 1},
        {"an angle that is not a number keeps polygon 1", nan, 1, 1, 1, 1},
        {"the other angle not a number keeps polygon 1", 1, -1, nan, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VEC3_LEFT_MOST(1, 0, c.dx1, c.dy1, c.dx2, c.dy2), c.JFLAG) << c.name;
}

TEST(OutlineWalkTest, StartTests) {
    std::vector<double> x1, y1, x2, y2;
    for (const auto& [x, y] : kFirst) {
        x1.push_back(x);
        y1.push_back(y);
    }
    for (const auto& [x, y] : kSecond) {
        x2.push_back(x);
        y2.push_back(y);
    }
    // At (2,1) polygon 1 runs up into polygon 2 and polygon 2 runs out of polygon 1.
    EXPECT_EQ(LEFT_PT_VALID(2, 1, 2, 2, 3, 1, 1e-6, x1, y1, 6, x2, y2, 6), 1);
    // Both next edges outside the other polygon, or both inside: a touch, no crossing.
    EXPECT_EQ(LEFT_PT_VALID(0, 0, 0, -1, -1, 0, 1e-6, x1, y1, 6, x2, y2, 6), 0);
    EXPECT_EQ(LEFT_PT_VALID(2, 1, 2, 2, 1, 1, 1e-6, x1, y1, 6, x2, y2, 6), 0);
    // The overlap walk follows the edge that runs inside the other polygon, the union walk
    // the one that runs outside; polygon 1 first.
    EXPECT_EQ(LEFT_PT_CHECKIN(2, 1, 2, 2, 3, 1, 1e-6, x1, y1, 6, x2, y2, 6, kOverlapMode), 1);
    EXPECT_EQ(LEFT_PT_CHECKIN(2, 1, 2, 2, 3, 1, 1e-6, x1, y1, 6, x2, y2, 6, kUnionMode), 2);
    EXPECT_EQ(LEFT_PT_CHECKIN(1, 2, 0, 2, 1, 1, 1e-6, x1, y1, 6, x2, y2, 6, kOverlapMode), 2);
    EXPECT_EQ(LEFT_PT_CHECKIN(1, 2, 0, 2, 1, 1, 1e-6, x1, y1, 6, x2, y2, 6, kUnionMode), 1);
}

} // namespace
