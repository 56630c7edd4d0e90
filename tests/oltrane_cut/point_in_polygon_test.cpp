/*
 * Checks which of three answers LOCPT_INSIDE gives for a point: inside, outside or on the
 * boundary. Calls go through Locate, which takes the vertex count from X alone, so Y must be as
 * long. The tests run from a plain square through polygons without area to a loop that winds
 * twice.
 */
#include "tools/oltrane/point_in_polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace oltrane {
namespace {

int Locate(double x, double y, const std::vector<double>& X, const std::vector<double>& Y,
           double eps = 1e-10) {
    return LOCPT_INSIDE(x, y, X.data(), Y.data(), static_cast<int>(X.size()), eps);
}

TEST(PointInPolygon, InsideOutsideAndBoundaryOfASquareInEveryListing) {
    const std::vector<double> ccwX{0, 10, 10, 0}, ccwY{0, 0, 10, 10};
    const std::vector<double> cwX{0, 0, 10, 10}, cwY{0, 10, 10, 0};
    const std::vector<double> closedX{0, 10, 10, 0, 0}, closedY{0, 0, 10, 10, 0};
    // (12, 0) is on the line of the bottom edge but past its end, so it is outside. A point 5e-10
    // above a corner still counts as boundary, and one 1e-8 left of x = 0 no longer does.
    struct Case {
        double x, y;
        int expected;
    } cases[] = {{5, 5, kInside},
                 {15, 5, kOutside},
                 {10, 10, kOnBoundary},
                 {5, 0, kOnBoundary},
                 {0, 5, kOnBoundary},
                 {12, 0, kOutside},
                 {10, 10 + 5e-10, kOnBoundary},
                 {-1e-8, 5, kOutside}};
    for (const auto& c : cases) {
        EXPECT_EQ(Locate(c.x, c.y, ccwX, ccwY), c.expected) << c.x << "," << c.y;
        EXPECT_EQ(Locate(c.x, c.y, cwX, cwY), c.expected) << c.x << "," << c.y;
        EXPECT_EQ(Locate(c.x, c.y, closedX, closedY), c.expected) << c.x << "," << c.y;
    }
}

TEST(PointInPolygon, DegeneratePolygons) {
    EXPECT_EQ(Locate(1, 1, {1}, {1}), kOutside);            // one vertex, even on it
    EXPECT_EQ(Locate(0.5, 0, {0, 1}, {0, 0}), kOnBoundary); // two vertices: on the segment
    EXPECT_EQ(Locate(0.5, 1, {0, 1}, {0, 0}), kOutside);
    EXPECT_EQ(Locate(0, 1, {0, 0, 0}, {0, 2, 4}), kOnBoundary); // zero width: angle test
    EXPECT_EQ(Locate(0, 0, {}, {}), kOutside);
    // EPS = 0 switches the boundary tests off: only inside and outside remain.
    EXPECT_NE(Locate(5, 0, {0, 10, 10, 0}, {0, 0, 10, 10}, 0), kOnBoundary);
}

TEST(PointInPolygon, DoubleWindingLoopCountsAsInside) {
    // A loop that winds twice around the origin.
    std::vector<double> X, Y;
    for (int i = 0; i < 16; ++i) {
        // Steps of 45 degrees spread the 16 vertices over two turns, the first at radius 2 and the
        // second at radius 3.
        const double a = i * 2 * 2 * std::numbers::pi / 16;
        X.push_back(std::cos(a) * (i < 8 ? 2 : 3));
        Y.push_back(std::sin(a) * (i < 8 ? 2 : 3));
    }
    // An even-odd count would find two crossings and answer outside.
    EXPECT_EQ(Locate(0, 0, X, Y), kInside);
}

} // namespace
} // namespace oltrane
