/*
 * Pins down how the orientation of an outline is judged and corrected. The first test takes
 * CHECK_POLYGON_CLOCKWISE through plain and degenerate outlines; its 1, -1 or 0 comes from one
 * vertex, not from the whole shape. The second runs the two reversing routines, which rewrite the
 * caller's vectors in place, POLYGON_CC2 together with a tag per point.
 */
#include "tools/oltrane/polysep.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct OrientationCase {
    std::string name;
    std::vector<double> x, y;
    int expected;
};

// A zero turn counts as 1: at the spike tip both neighbours of (0, 0) lie on y = 0.
TEST(PolygonOrientationTest, TheTurnAtTheLeftmostVertexDecides) {
    const std::vector<OrientationCase> cases = {
        {"counter-clockwise square", {0, 1, 1, 0}, {0, 0, 1, 1}, 1},
        {"clockwise square", {0, 0, 1, 1}, {0, 1, 1, 0}, -1},
        {"three on the left edge", {0, 0, 0, 1}, {0, 1, 2, 1}, -1},
        {"spike tip", {0, 1, 1}, {0, 0, 0}, 1},
        {"all x equal", {3, 3, 3}, {0, 2, 1}, 0},
        {"all x above 1e10", {2e10, 3e10, 3e10}, {0, 0, 1}, 0},
        {"two vertices", {0, 1}, {0, 1}, 1},
        {"two vertices on one x", {0, 0}, {0, 1}, 0},
        {"one vertex", {0}, {0}, 0},
        {"none", {}, {}, 0},
        {"clockwise square repeating its first vertex", {0, 0, 1, 1, 0}, {0, 1, 1, 0, 0}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHECK_POLYGON_CLOCKWISE(static_cast<int>(c.x.size()), c.x, c.y), c.expected)
            << c.name;
}

TEST(PolygonOrientationTest, ClockwisePolygonsAreReversedWithTheirTags) {
    std::vector<double> x = {0, 0, 1, 1}, y = {0, 1, 1, 0};
    std::vector<int> tags = {1, 2, 3, 4};
    POLYGON_CC2(x, y, tags, 4);
    EXPECT_EQ(x, (std::vector<double>{1, 1, 0, 0}));
    EXPECT_EQ(y, (std::vector<double>{0, 1, 1, 0}));
    EXPECT_EQ(tags, (std::vector<int>{4, 3, 2, 1}));

    // With an odd count the middle point, here (1, 2), keeps its place while the others swap ends.
    std::vector<double> x5 = {0, 0, 1, 2, 1}, y5 = {0, 1, 2, 1, 0};
    POLYGON_CC(x5, y5, 5);
    EXPECT_EQ(x5, (std::vector<double>{1, 2, 1, 0, 0}));
    EXPECT_EQ(y5, (std::vector<double>{0, 1, 2, 1, 0}));

    std::vector<double> ccwX = {0, 1, 1, 0}, ccwY = {0, 0, 1, 1};
    POLYGON_CC(ccwX, ccwY, 4);
    EXPECT_EQ(ccwX, (std::vector<double>{0, 1, 1, 0}));
}

} // namespace
