/*
 * Checks polylines and stipple patterns against values worked out by hand. Small outlines are
 * built from listed corners or by the Make methods, then classified, closed, simplified, measured
 * or shifted, and the resulting vertices and flags are compared. The tests share no state, as each
 * builds its own polylines.
 */
#include "app/geometry/polyline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CPolyline Polygon(std::initializer_list<std::pair<double, double>> points) {
    CPolyline polygon;
    for (auto [x, y] : points)
        polygon.emplace_back(x, y);
    return polygon;
}

CPolyline Rotated(const CPolyline& polygon, double degrees) {
    double t = degrees / 180 * 3.141592653589793;
    CPolyline out = polygon;
    for (auto& p : out) {
        // Both new coordinates are computed before either is stored, because the formula for y
        // still needs the old p.x.
        double x = p.x * std::cos(t) - p.y * std::sin(t);
        double y = p.x * std::sin(t) + p.y * std::cos(t);
        p.x = x, p.y = y;
    }
    return out;
}

} // namespace

TEST(CPolyline, ShapeKinds) {
    CPolyline rectangle = Polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    EXPECT_EQ(rectangle.GetShapeKind(), CPolyline::SHAPE_RECTANGLE);
    CPolyline clockwise = Polygon({{0, 0}, {0, 1}, {2, 1}, {2, 0}});
    EXPECT_EQ(clockwise.GetShapeKind(), CPolyline::SHAPE_RECTANGLE);
    EXPECT_EQ(Rotated(rectangle, 30).GetShapeKind(), CPolyline::SHAPE_POLYGON);
    // A diamond has right angles but is no box: the dialogs would edit it as one.
    EXPECT_EQ(Polygon({{0, 0}, {1, 1}, {0, 2}, {-1, 1}}).GetShapeKind(), CPolyline::SHAPE_POLYGON);
    // Four vertices spanning a 2 by 1 box are not enough: the corner (2, 0) is missing and (0, 0)
    // stands twice.
    EXPECT_EQ(Polygon({{0, 0}, {0, 0}, {2, 1}, {0, 1}}).GetShapeKind(), CPolyline::SHAPE_POLYGON);

    CPolyline circle;
    circle.MakeCircle(5, 6, 2, 36);
    ASSERT_EQ(circle.size(), 36u);
    EXPECT_DOUBLE_EQ(circle[0].x, 7);
    EXPECT_DOUBLE_EQ(circle[0].y, 6);
    EXPECT_GT(circle[1].y, 6); // counter-clockwise
    EXPECT_EQ(circle.closed, 1);
    EXPECT_TRUE(circle.IsCircle());
    EXPECT_EQ(circle.GetShapeKind(), CPolyline::SHAPE_CIRCLE);
    double cx = 0, cy = 0, r = 0;
    circle.GetCircleParameters(cx, cy, r);
    EXPECT_NEAR(cx, 5, 1e-12);
    EXPECT_NEAR(cy, 6, 1e-12);
    EXPECT_NEAR(r, 2, 1e-12);
    CPolyline small;
    small.MakeCircle(0, 0, 1, 12);
    EXPECT_FALSE(small.IsCircle());

    CPolyline arc;
    arc.MakeArcFromPoints(0, 0, 1, 0, 0, 1, 1, 24);
    EXPECT_TRUE(arc.IsArc());
    EXPECT_FALSE(arc.IsCircle());
    EXPECT_EQ(arc.GetShapeKind(), CPolyline::SHAPE_ARC);
    double start = 0, end = 0;
    arc.GetArcAngles(start, end);
    EXPECT_NEAR(start, 0, 1e-9);
    // The 90 degree sweep is cut into 24 steps and the last vertex stops one step short, at 86.25.
    // GetArcAngles reports that vertex, while endAngle keeps the full 90.
    EXPECT_NEAR(end, 90.0 * 23 / 24, 1e-9);
    EXPECT_NEAR(arc.endAngle, 90, 1e-9);
    // Collinear first vertices: no centre, no circle.
    CPolyline line;
    for (int i = 0; i < 30; ++i)
        line.emplace_back(i, 0);
    EXPECT_FALSE(line.IsCircle());
    EXPECT_FALSE(line.IsArc());
}

TEST(CPolyline, SectorWrapsAroundZero) {
    CPolyline sector;
    // From 350 to 10 is a sweep of 20 degrees through zero, so four steps of 5 give 350, 355, 0
    // and 5. The end angle gets no vertex; the centre follows as the fifth.
    sector.MakeSector(0, 0, 350, 10, 1, 4);
    ASSERT_EQ(sector.size(), 5u);
    const double degrees[] = {350, 355, 0, 5};
    for (int i = 0; i < 4; ++i) {
        double t = degrees[i] / 180 * 3.141592653589793;
        EXPECT_NEAR(sector[i].x, std::cos(t), 1e-12) << i;
        EXPECT_NEAR(sector[i].y, std::sin(t), 1e-12) << i;
    }
    EXPECT_EQ(sector[4].x, 0);
    EXPECT_EQ(sector[4].y, 0);
    CPolyline flat;
    flat.MakeSector(0, 0, 30, 30, 1, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(flat[i].x, std::cos(3.141592653589793 / 6), 1e-12);
}

TEST(CPolyline, CloseKeepsOneOfThreeEqualNeighbours) {
    // Six vertices become four: two of the three at (0, 0) remain, and the last one, 0.000001 away
    // from the first, is dropped.
    CPolyline polygon = Polygon({{0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 0.000001}});
    polygon.Close();
    CPolyline expected = Polygon({{0, 0}, {0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(static_cast<std::vector<Zentri::Drawing::CPlanePoint>&>(polygon),
              static_cast<std::vector<Zentri::Drawing::CPlanePoint>&>(expected));
    EXPECT_EQ(polygon.closed, 1);
}

TEST(CPolyline, SimplifyByAngleFollowsTheCircleFormula) {
    CPolyline circle;
    circle.MakeCircle(0, 0, 10, 360);
    CPolyline unchanged = circle;
    unchanged.SimplifyByAngle(180.0f);
    EXPECT_EQ(unchanged.size(), 360u);
    CPolyline coarse = circle;
    // An angle of 170 allows a turn of 10 degrees per vertex, so a full circle needs about 360 /
    // 10 = 36 vertices plus an end point. At 120 the turn is 60, giving about 6 + 1 = 7.
    coarse.SimplifyByAngle(170.0f);
    EXPECT_NEAR(double(coarse.size()), 37, 3);
    CPolyline coarser = circle;
    coarser.SimplifyByAngle(120.0f);
    EXPECT_NEAR(double(coarser.size()), 7, 2);
    EXPECT_EQ(coarser.front(), circle.front());
    EXPECT_EQ(coarser.back(), circle.back());
    // Straight-line vertices go, corners stay.
    CPolyline square = Polygon({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}});
    square.SimplifyByAngle(170.0f);
    EXPECT_EQ(square.size(), 4u);
}

TEST(CPolyline, ExtentsOrderAndTinyTest) {
    CPolyline polygon = Polygon({{1, 2}, {5, -1}, {3, 7}});
    double x0 = 9, x1 = 9, y0 = 9, y1 = 9;
    ASSERT_TRUE(polygon.GetExtents(x0, x1, y0, y1));
    EXPECT_EQ(x0, 1);
    EXPECT_EQ(x1, 5);
    EXPECT_EQ(y0, -1);
    EXPECT_EQ(y1, 7);
    CPolyline empty;
    // With no vertices the call fails and leaves the outputs alone, so x0 still holds the 1 from
    // before.
    EXPECT_FALSE(empty.GetExtents(x0, x1, y0, y1));
    EXPECT_EQ(x0, 1);
    EXPECT_TRUE(empty.IsTinyOnScreen(0.1, 0.1));
    EXPECT_FALSE(polygon.IsTinyOnScreen(0.1, 0.1));
    // The extents are 4 by 8. Raising only the first argument makes the polygon tiny, so being
    // small in one direction is enough.
    EXPECT_TRUE(polygon.IsTinyOnScreen(1, 0.1));
    CPolyline right = Polygon({{4, 0}, {6, 1}});
    // The larger minimum comes first, 4 before 1, and minXCache holds that minimum afterwards.
    EXPECT_TRUE(CPolyline::PrecedesByMinX(right, polygon));
    EXPECT_EQ(right.minXCache, 4);
    EXPECT_FALSE(CPolyline::PrecedesByMinX(polygon, right));
    polygon.Offset(1, -2);
    EXPECT_EQ(polygon[0].x, 2);
    EXPECT_EQ(polygon[0].y, 0);
}

TEST(StipplePattern, RowsAsSpecified) {
    EXPECT_EQ(StipplePattern(0), nullptr);
    EXPECT_EQ(StipplePattern(-1), nullptr);
    // A pattern is read as 32 rows of four bytes, first byte highest. The lambda does not test for
    // null, so it must not be given 0 or a negative number.
    auto row = [](int stipple, int r) {
        const std::uint8_t* p = StipplePattern(stipple) + r * 4;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
               p[3];
    };
    EXPECT_EQ(row(1, 2), 0x038001C0u);
    EXPECT_EQ(row(1, 15), 0x44018022u);
    EXPECT_EQ(row(1, 31), 0x10000008u);
    EXPECT_EQ(row(2, 0), 0xAAAAAAAAu);
    EXPECT_EQ(row(2, 1), 0x55555555u);
    EXPECT_EQ(row(3, 16), 0xFF01FF01u);
    EXPECT_EQ(row(3, 28), 0xFF00FF01u);
    EXPECT_EQ(row(3, 31), 0u);
    EXPECT_EQ(row(4, 0), 0x00018000u);
    EXPECT_EQ(row(4, 15), 0xFFFFFFFFu);
    EXPECT_EQ(row(4, 16), 0xFFFFFFFFu);
    EXPECT_EQ(row(9, 31), 0x00018000u);
}
