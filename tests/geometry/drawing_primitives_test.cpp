/*
 * Checks the plane geometry helpers on small shapes whose answers can be worked out by hand. Most
 * cases sit on a limit: a point on an edge, a ray through a vertex, segments that only touch,
 * polygons that share a side. Each test builds its own shapes and shares no state with the others,
 * so they can run in any order. Outlines are passed as a pointer and a vertex count, without
 * repeating the first vertex at the end.
 */
#include "app/geometry/drawing_primitives.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zentri::Drawing;

namespace {

// The corners run counterclockwise from the origin.
std::vector<CMyPoint> Square(double size) {
    return {{0, 0}, {size, 0}, {size, size}, {0, size}};
}

} // namespace

TEST(PointInPolygon, BoundaryCountsAsInsideAndVerticesOnTheRayCountOnce) {
    auto square = Square(2);
    struct Case {
        CMyPoint point;
        bool inside;
    } cases[] = {
        {{1, 1}, true},  {{0, 0}, true},   {{2, 1}, true},  {{1, 2}, true},
        {{3, 1}, false}, {{-1, 0}, false}, {{3, 2}, false}, {{-1, 1}, false},
    };
    // The outside points {-1, 0} and {3, 2} lie on the lines of the bottom and top edges, so a ray
    // along a horizontal edge must not turn them into inside points. CMyPolygon has to give the
    // same answers as the free function.
    for (const auto& c : cases) {
        EXPECT_EQ(PointInPolygon(square.data(), square.size(), c.point), c.inside)
            << c.point.x << "," << c.point.y;
        CMyPolygon polygon;
        polygon.vertices = square;
        EXPECT_EQ(polygon.Contains(c.point.x, c.point.y), c.inside)
            << c.point.x << "," << c.point.y;
    }
    // A ray through a vertex where the boundary goes on upward and downward counts once.
    std::vector<CMyPoint> diamond = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    EXPECT_TRUE(PointInPolygon(diamond.data(), 4, CMyPoint(-0.5, 0)));
    // Through a local top or bottom vertex it counts twice or not at all.
    std::vector<CMyPoint> peaks = {{0, 0}, {4, 0}, {4, 2}, {3, 1}, {2, 2}, {1, 1}, {0, 2}};
    // To the right of (0.5, 1) the ray meets the notches at (1, 1) and (3, 1) and then crosses the
    // side x = 4. Each notch adds 0 or 2, so the sum stays odd and the point is inside.
    EXPECT_TRUE(PointInPolygon(peaks.data(), peaks.size(), CMyPoint(0.5, 1)));
    // A null pointer means outside even when the count says 4.
    EXPECT_FALSE(PointInPolygon(nullptr, 4, CMyPoint(0, 0)));
    EXPECT_FALSE(CMyPolygon().Contains(0, 0));
}

TEST(Bisector, AxisCasesAndCircleCentre) {
    double a, b, c;
    // The line is a*x + b*y + c = 0. Halfway between (0, 0) and (2, 0) that is x - 1 = 0, hence 1,
    // 0 and -1.
    PerpendicularBisector({0, 0}, {2, 0}, a, b, c);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, -1);
    PerpendicularBisector({0, 0}, {0, 2}, a, b, c);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, -1);
    CMyPoint centre = CircleCentre({1, 0}, {0, 1}, {-1, 0});
    EXPECT_NEAR(centre.x, 0, 1e-15);
    EXPECT_NEAR(centre.y, 0, 1e-15);
    CMyPoint none(7, 7);
    // Three points on one line have parallel bisectors, so there is no centre to find.
    EXPECT_FALSE(CircleCentre({0, 0}, {1, 1}, {2, 2}, none));
}

TEST(CMyLine, SlopeTestsTreatNegativeBLikeAnyOther) {
    CMyLine horizontal({0, 0}, {1, 0}), vertical({0, 0}, {0, 1});
    EXPECT_TRUE(horizontal.IsPerpendicular(vertical));
    EXPECT_TRUE(vertical.IsPerpendicular(horizontal));
    CMyLine rising({0, 0}, {1, 1}), falling({0, 0}, {1, -1});
    // Guards the premise: if the constructor chose the other sign for b, the checks below would
    // pass without testing a negative b.
    ASSERT_LT(rising.b, 0);
    EXPECT_TRUE(rising.IsPerpendicular(falling));
    EXPECT_FALSE(rising.IsParallel(falling));
    EXPECT_TRUE(rising.IsParallel(CMyLine({0, 5}, {2, 7})));
    EXPECT_FALSE(rising.IsParallel(vertical));
    // The lines y = x and y = 2 - x meet at (1, 1). Intersect sets x and y only, so the z of 3
    // must survive.
    CMyPoint crossing(9, 9, 3);
    ASSERT_TRUE(rising.Intersect(CMyLine({0, 2}, {2, 0}), crossing));
    EXPECT_DOUBLE_EQ(crossing.x, 1);
    EXPECT_DOUBLE_EQ(crossing.y, 1);
    EXPECT_EQ(crossing.z, 3);
    EXPECT_FALSE(rising.Intersect(CMyLine({0, 5}, {2, 7}), crossing));
}

TEST(Segments, TouchingAndCollinearCases) {
    EXPECT_TRUE(SegmentsIntersect(0, 0, 1, 1, 1, 1, 2, 0));  // shared end point
    EXPECT_TRUE(SegmentsIntersect(0, 0, 2, 0, 1, 0, 3, 0));  // collinear overlap
    EXPECT_FALSE(SegmentsIntersect(0, 0, 1, 0, 2, 0, 3, 0)); // collinear apart
    EXPECT_TRUE(SegmentsIntersect(0, 0, 2, 2, 0, 2, 2, 0));  // proper crossing
    // Crosses is stricter than SegmentsIntersect, which counts a shared end point as a hit.
    CMySegment a({0, 0}, {1, 0}), b({1, 0}, {2, 0});
    EXPECT_FALSE(a.Crosses(b)); // extents only touch
    EXPECT_TRUE(CMySegment({0, 0}, {2, 2}).Crosses(CMySegment({0, 2}, {2, 0})));
    EXPECT_TRUE(PointOnSegment({0, 0}, {4, 2}, {2, 1}));
    // (6, 3) is on the line through both ends but past (4, 2), so being in line is not enough.
    EXPECT_FALSE(PointOnSegment({0, 0}, {4, 2}, {6, 3}));
}

TEST(PolygonContainment, LShapeAndOverlaps) {
    std::vector<CMyPoint> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // Both ends are inside the L, but the middle (1.15, 1.15) lies in the cut-out corner beyond
    // (1, 1).
    EXPECT_FALSE(SegmentInsidePolygon(l.data(), l.size(), {1.8, 0.5}, {0.5, 1.8}));
    EXPECT_TRUE(SegmentInsidePolygon(l.data(), l.size(), {1.5, 0.5}, {0.5, 0.5}));

    auto a = Square(2);
    std::vector<CMyPoint> neighbour = {{2, 0}, {4, 0}, {4, 2}, {2, 2}};
    std::vector<CMyPoint> inner = {{0.5, 0.5}, {1, 0.5}, {1, 1}, {0.5, 1}};
    std::vector<CMyPoint> crossing = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    // Sharing the whole side x = 2 is no overlap.
    EXPECT_FALSE(PolygonsOverlap(a.data(), 4, neighbour.data(), 4));
    // No edges cross when one polygon holds the other, so this needs a containment test, and in
    // both argument orders.
    EXPECT_TRUE(PolygonsOverlap(a.data(), 4, inner.data(), 4));
    EXPECT_TRUE(PolygonsOverlap(inner.data(), 4, a.data(), 4));
    EXPECT_TRUE(PolygonsOverlap(a.data(), 4, crossing.data(), 4));
    EXPECT_TRUE(PolygonInsidePolygon(a.data(), 4, inner.data(), 4));
    EXPECT_FALSE(PolygonInsidePolygon(inner.data(), 4, a.data(), 4));
    EXPECT_FALSE(PolygonsOverlap(nullptr, 0, a.data(), 4));
}

TEST(Helpers, AngleDistanceAndHash) {
    EXPECT_DOUBLE_EQ(Distance(0, 0, 3, 4), 5);
    // The first point is the apex. Turning counterclockwise from the second point to the third
    // gives a negative angle, and a half turn gives minus pi.
    EXPECT_NEAR(AngleBetween(0, 0, 1, 0, 0, 1), -1.5707963267948966, 1e-15);
    EXPECT_NEAR(AngleBetween(0, 0, 0, 1, 1, 0), 1.5707963267948966, 1e-15);
    EXPECT_EQ(AngleBetween(0, 0, 1, 0, 2, 0), 0);
    EXPECT_EQ(AngleBetween(0, 0, 1, 0, -1, 0), -3.141592653589793);
    EXPECT_EQ(APHash(""), 0xAAAAAAAAu);
    EXPECT_EQ(APHash("abc"), 0x9F935388u);
}
