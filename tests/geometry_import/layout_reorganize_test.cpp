/*
 * Checks that ReorganizeLayout merges overlapping outlines within a layer and reports whether it
 * changed anything. Each test builds a small layer map, runs the call and reads the polygons back
 * from the same map. Areas show that the union is right, while polygon counts and indexes show
 * which entries were kept and in what order. Marked holes, other layers and pairs whose union is
 * not one outline must stay as they were.
 */
#include "app/geometry/layout_reorganize.h"
#include "layout_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fixtures;
using layoutcheck::ReorganizeLayout;
using layoutcheck::ReorganizeResult;

namespace {

TEST(ReorganizeLayout, CornerOverlapBecomesOneEightCornerOutlineInTheFirstPlace) {
    CLayerMap layout;
    Add(layout, 1, Rect(0, 0, 2, 2));
    Add(layout, 1, Rect(50, 50, 51, 51));
    Add(layout, 1, Rect(1, 1, 3, 3));
    // A value set on the first polygon alone shows whose attributes the merged outline takes.
    layout.layers[1].polygons[0].fillMode = 3;
    ASSERT_EQ(ReorganizeLayout(layout), ReorganizeResult::Changed);
    const auto& polygons = layout.layers[1].polygons;
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].size(), 8u);
    // Two 2 by 2 squares share a 1 by 1 corner: 4 + 4 - 1 = 7. The result stays at index 0, and
    // the far square keeps index 1 once the third entry is gone.
    EXPECT_DOUBLE_EQ(Area(polygons[0]), 7.0);
    EXPECT_EQ(polygons[0].fillMode, 3);
    EXPECT_DOUBLE_EQ(polygons[1][0].x, 50.0);
    EXPECT_DOUBLE_EQ(layout.layers[1].maxX, 51.0);
    // Run twice: nothing left to merge.
    EXPECT_EQ(ReorganizeLayout(layout), ReorganizeResult::Unchanged);
}

TEST(ReorganizeLayout, ContainedPolygonDroppedInEitherOrderAndHolesLeftAlone) {
    // Both orders are tried because the merged outline goes to the earlier place, which the small
    // square holds in one of the runs.
    for (bool smallFirst : {true, false}) {
        CLayerMap layout;
        CPolyline large = Rect(0, 0, 10, 10), small = Rect(2, 2, 3, 3);
        Add(layout, 2, smallFirst ? small : large);
        Add(layout, 2, smallFirst ? large : small);
        Add(layout, 2, Rect(5, 5, 6, 6, 1)); // a marked hole
        Add(layout, 3, Rect(1, 1, 4, 4));    // another layer
        ASSERT_EQ(ReorganizeLayout(layout), ReorganizeResult::Changed);
        const auto& polygons = layout.layers[2].polygons;
        // The large square and the marked hole remain. The hole lies inside the large square but
        // is not merged into it, nor is the overlapping square on layer 3.
        ASSERT_EQ(polygons.size(), 2u);
        EXPECT_DOUBLE_EQ(Area(polygons[0]), 100.0);
        EXPECT_EQ(polygons[1].isHole, 1);
        EXPECT_EQ(layout.layers[3].polygons.size(), 1u);
    }
}

TEST(ReorganizeLayout, UnionWithAHoleKeepsTheOutlineAndAddsTheHole) {
    CLayerMap layout;
    // A C shape open to the right and a bar closing it: a ring around (3..7, 3..7).
    Add(layout, 1, Polygon({{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 7}, {10, 7}, {10, 10}, {0, 10}}));
    // The bar covers both arms of the C and closes the gap between them. The union has area 72 +
    // 30 - 18 = 84, stored as an outline of 100 and a hole of 16.
    Add(layout, 1, Rect(7, 0, 10, 10));
    ASSERT_EQ(ReorganizeLayout(layout), ReorganizeResult::Changed);
    const auto& polygons = layout.layers[1].polygons;
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].isHole, 0);
    EXPECT_EQ(polygons[1].isHole, 1);
    EXPECT_DOUBLE_EQ(Area(polygons[0]), 100.0);
    EXPECT_DOUBLE_EQ(Area(polygons[1]), 16.0); // the enclosed 4 x 4 square
}

TEST(ReorganizeLayout, UnionThatFallsApartLeavesThePair) {
    CLayerMap layout;
    Add(layout, 1, Rect(0, 0, 1, 1));
    // Joined at (1, 1) alone, the two squares would still be two outlines after a union, so the
    // pair is left as it is.
    Add(layout, 1, Rect(1, 1, 2, 2)); // touches at one corner only
    EXPECT_EQ(ReorganizeLayout(layout), ReorganizeResult::Unchanged);
    EXPECT_EQ(layout.layers[1].polygons.size(), 2u);
}

TEST(ReorganizeLayout, ChainOfOverlapsMergesIntoTheFirstAndKeepsLaterOrder) {
    CLayerMap layout;
    // Each bar is 2 wide and starts 1.5 after the last, so neighbours overlap by 0.5. The union
    // runs from 0 to 4 * 1.5 + 2 = 8 at height 1, and one call must merge the whole chain.
    for (int k = 0; k < 5; ++k)
        Add(layout, 1, Rect(k * 1.5, 0, k * 1.5 + 2, 1));
    Add(layout, 1, Rect(100, 0, 101, 1));
    ASSERT_EQ(ReorganizeLayout(layout), ReorganizeResult::Changed);
    const auto& polygons = layout.layers[1].polygons;
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_DOUBLE_EQ(Area(polygons[0]), 8.0);
}

TEST(ReorganizeLayout, UnusableCoordinatesNeverCrash) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CLayerMap layout;
    // Products of coordinates this large overflow to infinity, and comparisons with NaN are false.
    // Both Changed and Unchanged pass, since the point is that the call returns without running
    // out of memory.
    Add(layout, 1, Polygon({{0, 0}, {1e300, 0}, {1e300, 1e300}, {0, 1}}));
    Add(layout, 1, Polygon({{0.5, 0.5}, {2e300, 0.5}, {2e300, 2e300}}));
    Add(layout, 1, Polygon({{nan, 0}, {1, nan}, {nan, nan}}));
    Add(layout, 1, Polygon({}));
    EXPECT_NE(ReorganizeLayout(layout), ReorganizeResult::OutOfMemory);
}

} // namespace
