/*
 * Covers the small helpers that work on lists of points: dropping near repeats, signed area,
 * scaling back and thinning a list of distances. Several change their arguments in place, so the
 * table tests copy each row before the call. The two thinning routines differ in what they compare
 * a point with, the last one kept or its neighbour in the input.
 */
#include "tools/oltrane/polygon_points.h"

#include <gtest/gtest.h>

#include <vector>

using namespace oltrane;

namespace {

using Coords = std::vector<double>;

TEST(PolygonPointsTest, RemovesPointsNearTheOneKeptBefore) {
    const struct {
        const char* name;
        Coords x, y, keptX, keptY;
    } cases[] = {
        {"closing repeat", {0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}, {0, 1, 1, 0}, {0, 0, 1, 1}},
        {"steps of 0.6 ERR along a line", {0, 0.6, 1.2}, {0, 0, 0}, {0, 1.2}, {0, 0}},
        {"all within ERR of the first", {0, 0.5, 0.9}, {0, 0, 0}, {}, {}},
        {"a single point", {3}, {4}, {}, {}},
        {"nothing", {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        Coords x = c.x, y = c.y;
        int n = static_cast<int>(x.size());
        // With a limit of 1.0, the point at 0.6 goes, but 1.2 is measured from the kept 0 and
        // stays. If only one point would remain, the list comes back empty.
        REMOVE_POLY_DUP(x, y, n, 1.0);
        EXPECT_EQ(n, static_cast<int>(c.keptX.size())) << c.name;
        EXPECT_EQ(x, c.keptX) << c.name;
        EXPECT_EQ(y, c.keptY) << c.name;
    }
}

TEST(PolygonPointsTest, SignedAreaAndScaleBack) {
    const Coords x = {0, 1, 1, 0}, y = {0, 0, 1, 1};
    EXPECT_DOUBLE_EQ(AREA_POLY(x, y, 4), 1);
    EXPECT_DOUBLE_EQ(AREA_POLY({0, 0, 1, 1}, {0, 1, 1, 0}, 4), -1);
    EXPECT_DOUBLE_EQ(AREA_POLY({0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}, 5), 1);
    EXPECT_EQ(AREA_POLY(x, y, 2), 0);

    Coords sx = {2, 4, 6}, sy = {1, 3, 5};
    // Divides the first two entries, x by 0.5 and y by 4; the third lies beyond the count and
    // stays.
    SCALEBACK(sx, sy, 2, 0.5, 4);
    EXPECT_EQ(sx, (Coords{4, 8, 6}));
    EXPECT_EQ(sy, (Coords{0.25, 0.75, 5}));
}

// In the creeping run each step is 6e-10, so 8 and 9 both go, although the last distance is 1.2e-9
// from the one kept.
TEST(PolygonPointsTest, SameDistancesCompareWithTheirInputPredecessor) {
    const struct {
        const char* name;
        Coords dist;
        std::vector<int> jord;
        Coords keptDist;
        std::vector<int> keptJord;
    } cases[] = {
        {"a creeping run", {1.0, 1.0 + 6e-10, 1.0 + 1.2e-9}, {7, 8, 9}, {1.0}, {7}},
        {"distinct", {0, 1, 1, 2}, {1, 2, 3, 4}, {0, 1, 2}, {1, 2, 4}},
        {"one entry", {5}, {3}, {5}, {3}},
    };
    for (const auto& c : cases) {
        Coords dist = c.dist;
        std::vector<int> jord = c.jord;
        int n = static_cast<int>(dist.size());
        CHK_SAMEPNT(n, dist, jord);
        ASSERT_EQ(n, static_cast<int>(c.keptDist.size())) << c.name;
        // Just the first n entries are compared; what the vectors hold behind them is not checked.
        EXPECT_EQ(Coords(dist.begin(), dist.begin() + n), c.keptDist) << c.name;
        EXPECT_EQ(std::vector<int>(jord.begin(), jord.begin() + n), c.keptJord) << c.name;
    }
}

} // namespace
