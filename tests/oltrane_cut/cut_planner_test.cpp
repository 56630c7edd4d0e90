/*
 * Checks where the planner puts cut planes, and which extents it reports, for small layouts whose
 * answers can be worked out by hand. A test takes its ranges from Settings, builds layers with
 * Layout and compares the planes from PLAN_CUT_PLANES with a list of positions; CHECK_PARALLEL and
 * CHECK_DUP are also called directly near their limits. A Layout has to outlive the planning call,
 * since its polygons are passed on as pointers into it.
 */
#include "tools/oltrane/cut_planner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

namespace oltrane {
namespace {

struct Shape {
    std::vector<double> x, y;
};

// Layers over shapes that the fixture keeps alive.
class Layout {
public:
    // AddPolygon gets pointers into the stored shape, so the shape is moved into shapes_ first. A
    // deque does not relocate its elements when it grows at the end, so earlier pointers stay
    // valid; a vector of shapes would not promise that.
    CutLayer& Add(std::vector<Shape> shapes, bool inserted = false) {
        auto& layer = layers_.emplace_back();
        layer.inserted = inserted;
        for (auto& s : shapes) {
            const auto& kept = shapes_.emplace_back(std::move(s));
            layer.AddPolygon(kept.x.data(), kept.y.data(), static_cast<int>(kept.x.size()), 0);
        }
        return layer;
    }
    std::vector<CutLayer> layers() const { return {layers_.begin(), layers_.end()}; }

private:
    std::deque<Shape> shapes_;
    std::deque<CutLayer> layers_;
};

Shape Rect(double x0, double y0, double x1, double y1) {
    return {{x0, x1, x1, x0}, {y0, y0, y1, y1}};
}

// With cutdir 1 the planes are y positions within 0 to 10, with 2 they are x positions within 0 to
// 20. The unequal ranges show which axis was used.
PlanSettings Settings(int cutdir = 1, double zspace = 0.1) {
    PlanSettings s;
    s.CUTDIR = cutdir;
    s.XRANGE[0] = 0;
    s.XRANGE[1] = 20;
    s.YRANGE[0] = 0;
    s.YRANGE[1] = 10;
    s.VIRTUAL_ZSPACE = zspace;
    return s;
}

using V = std::vector<double>;

// The size check leaves this helper before the loop could read past the shorter list; the calling
// test itself goes on.
void ExpectPlanes(const CutPlan& plan, const V& expected) {
    ASSERT_EQ(plan.ACLASS.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(plan.ACLASS[i], expected[i], 1e-12) << i;
}

TEST(CutPlanner, EmptyLayoutGivesRangeEndsAddedCutsAndRangeExtents) {
    auto s = Settings();
    s.ADD_CUT = {5, 12, -1};
    const auto plan = PLAN_CUT_PLANES(s, {});
    ExpectPlanes(plan, {-1, 0, 5, 10, 12}); // added cuts outside the range stay planes
    EXPECT_EQ(plan.XMIN, 0);
    EXPECT_EQ(plan.XMAX, 20);
    EXPECT_EQ(plan.YMIN, 0);
    EXPECT_EQ(plan.YMAX, 10);
}

TEST(CutPlanner, EdgesAlongTheCutsGetAPlaneOnEachSide) {
    Layout layout;
    layout.Add({Rect(2, 3, 8, 7)});
    // The horizontal edges at 3 and 7 each give two planes, one zspace of 0.1 below and one above.
    // No plane lies on the edge itself.
    ExpectPlanes(PLAN_CUT_PLANES(Settings(1), layout.layers()), {0, 2.9, 3.1, 6.9, 7.1, 10});
    // Along y the vertical edges are along the cuts and the planes are x positions.
    ExpectPlanes(PLAN_CUT_PLANES(Settings(2), layout.layers()), {0, 1.9, 2.1, 7.9, 8.1, 20});
    auto noAuto = Settings(1);
    noAuto.NO_AUTOCUT = 1;
    ExpectPlanes(PLAN_CUT_PLANES(noAuto, layout.layers()), {0, 10});
}

TEST(CutPlanner, SlantedEdgesGiveOnePlanePerVertexInsideTheRange) {
    Layout layout;
    layout.Add({{{0, 5, 15}, {0, 4, 8}}}); // vertex at y 0 lies on the range start
    // The vertices at 4 and 8 become planes without an offset, and the one at 0 falls together
    // with the range start.
    ExpectPlanes(PLAN_CUT_PLANES(Settings(1), layout.layers()), {0, 4, 8, 10});
}

TEST(CutPlanner, OneDegreeDecidesWhetherAnEdgeRunsAlongTheCuts) {
    const double deg = std::numbers::pi / 180;
    const double x[3] = {0, 10, 10};
    // Over a length of 10 the first edge rises about 0.157 here and about 0.192 in the next
    // outline, just either side of one degree. The other two edges cannot confuse the result: one
    // is vertical and the closing one climbs at about 22 degrees.
    const double y09[3] = {5, 5 + 10 * std::tan(0.9 * deg), 9};
    const double y11[3] = {5, 5 + 10 * std::tan(1.1 * deg), 9};
    EXPECT_EQ(CHECK_PARALLEL(1, y09, 3, x), 1);
    EXPECT_EQ(CHECK_PARALLEL(1, y11, 3, x), 0);
    const double same[3] = {5, 5, 9}; // a repeated point counts as along the cuts
    const double xs[3] = {0, 0, 10};
    EXPECT_EQ(CHECK_PARALLEL(2, same, 3, xs), 1);
}

TEST(CutPlanner, DuplicateTestLooksAtTheFirstNEntriesWithinAMillionthOfAMicrometre) {
    const std::vector<double> xx{1.0, 2.5, -3.0};
    // A count of 2 hides the -3.0 in third place, zero and negative counts look at nothing, and 99
    // is cut back to the three entries that exist.
    const struct {
        double value;
        int n;
        int flag;
    } cases[] = {
        {2.5, 3, 1},  {2.5 + 5e-7, 3, 1}, {2.5 - 5e-7, 3, 1}, {2.5 + 2e-6, 3, 0}, {-3.0, 3, 1},
        {-3.0, 2, 0}, {1.0, 0, 0},        {1.0, -1, 0},       {-3.0, 99, 1},      {7.0, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHECK_DUP(c.value, xx, c.n), c.flag) << c.value << " n=" << c.n;
}

TEST(CutPlanner, CandidatesMergeAgainstThePlanesFirstValue) {
    auto s = Settings(1, 500); // TOL = 0.5
    s.ADD_CUT = {0.3, 0.6, 5, 5.5};
    // 0.3 falls to the plane at 0. 0.6 is only 0.3 away from that dropped candidate but 0.6 from
    // the plane itself, so it becomes a new plane.
    ExpectPlanes(PLAN_CUT_PLANES(s, {}), {0, 0.6, 5, 10}); // 5.5 is exactly TOL from 5
    // Without spacing the planes on both sides of an edge coincide and merge into one.
    auto zero = Settings(1, 0);
    Layout layout;
    layout.Add({Rect(2, 3, 8, 7)});
    ExpectPlanes(PLAN_CUT_PLANES(zero, layout.layers()), {0, 3, 7, 10});
}

TEST(CutPlanner, InsertedLayersWidenTheExtentsOnly) {
    Layout layout;
    layout.Add({Rect(-4, 3, 8, 17)}, true);
    const auto plan = PLAN_CUT_PLANES(Settings(1), layout.layers());
    // The edges at 3 and 17 leave no planes, although the same rectangle moves XMIN and YMAX.
    ExpectPlanes(plan, {0, 10});
    EXPECT_EQ(plan.XMIN, -4);
    EXPECT_EQ(plan.YMAX, 17);
}

TEST(CutPlanner, MixedCoordinatePlanesAreTheCutsInBlockOrder) {
    auto s = Settings(3);
    // The list is deliberately unsorted and holds 2 twice: in this mode nothing is sorted or
    // merged, and neither the range ends nor ADD_CUT are added.
    s.ZMIX = {0, 2, 2, 1};
    s.ADD_CUT = {5};
    ExpectPlanes(PLAN_CUT_PLANES(s, {}), {0, 2, 2, 1});
    s.ZMIX.clear();
    EXPECT_EQ(PLAN_CUT_PLANES(s, {}).NCLASS(), 0);
}

TEST(CutPlannerDeathTest, TooManyPlanesStopsWithTheClassificationMessage) {
    auto s = Settings(1, 0);
    // Steps of 0.001 from 0.001 to 9.999 plus the range ends make 10001 separate positions.
    for (int i = 1; i < 10000; ++i)
        s.ADD_CUT.push_back(i * 1e-3);
    // The planner ends the process itself, so the call has to run in the child process of a death
    // test.
    EXPECT_EXIT(PLAN_CUT_PLANES(s, {}), testing::ExitedWithCode(1),
                ""); // the message goes to standard output
}

} // namespace
} // namespace oltrane
