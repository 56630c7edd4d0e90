// The end-gap mesh routine that varnel3d places its planes with.
#include "tools/setup/mesh1d_excl_bpnt.h"
#include "tools/setup/setup_console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

struct MeshCase {
    const char* name;
    double a, b, r;
    int n;
    // The gaps g1 and g2 are kept free at the two ends: 0.5 and 0.5 on 0 to 4 put two points at
    // 0.5 and 3.5.
    double g1, g2, s;
    std::vector<double> points; // expected; empty when the routine stops
    double ratioAfter = std::numeric_limits<double>::quiet_NaN(); // NaN: r is unchanged
    std::vector<std::string> stop = {};
};

const std::vector<std::string> ALLOCATION = {"Mesh allocation error:",
                                             "Extra points larger than segment length."};
const std::vector<std::string> TOO_FEW = {"Error: too few mesh in segment", "Min=2"};

TEST(Mesh1dExclBpnt, PlacesPointsOrStops) {
    // With ratio 2 and four points, 7 / (1 + 2 + 4) makes the first step 1, then 2 and 4. A shift
    // of 0.25 moves the middle point from 2 to 3, a quarter of the length 4.
    const MeshCase cases[] = {
        {"gap at the end", 0, 5, 1, 3, 0, 0.0002, 0, {0, 2.4999, 4.9998}},
        {"geometric", 0, 7, 2, 4, 0, 0, 0, {0, 1, 3, 7}},
        {"symmetric, odd", 0, 4, -2, 5, 0, 0, 0, {0, 2.0 / 3, 2, 10.0 / 3, 4}, 2},
        {"symmetric, even", 0, 4, -2, 4, 0, 0, 0, {0, 1, 3, 4}, 2},
        {"symmetric, six", 0, 4, -2, 6, 0, 0, 0, {0, 0.4, 1.2, 2.8, 3.6, 4}, 2},
        {"symmetric, shifted", 0, 4, -2, 5, 0, 0, 0.25, {0, 1, 3, 11.0 / 3, 4}, 2},
        {"minus one spaces evenly", 0, 4, -1, 5, 0, 0, 0, {0, 1, 2, 3, 4}, 1},
        {"two points whatever the ratio", 0, 4, 0, 2, 0.5, 0.5, 0, {0.5, 3.5}, 0},
        {"two points, ratio 7", 0, 4, 7, 2, 0.5, 0.5, 0, {0.5, 3.5}},
        {"gap of 1e-59 is none", 0, 1, 1, 2, 1e-59, 1e-60, 0, {0, 1}},
        {"gap above 1e-59", 0, 1, 1, 2, 1e-58, 0, 0, {1e-58, 1}},
        {"gaps filling the segment", 0, 1, 1, 3, 0.5, 0.5, 0, {}, NAN, ALLOCATION},
        {"end before start", 1, 0, 1, 3, 0, 0, 0, {}, NAN, ALLOCATION},
        {"one point", 0, 1, 1, 1, 0, 0, 0, {}, NAN, TOO_FEW},
        {"both faults: the gap test first", 0, 0, 1, 1, 0, 0, 0, {}, NAN, ALLOCATION},
    };
    for (const MeshCase& c : cases) {
        // The routine may change the ratio it is given, as -2 comes back as 2, so it gets a copy.
        double r = c.r;
        std::vector<double> points;
        try {
            MESH1D_EXCL_BPNT(c.a, c.b, r, c.n, points, c.g1, c.g2, c.s);
            ASSERT_TRUE(c.stop.empty()) << c.name;
        } catch (const SetupStop& stop) {
            // Comparing the text shows which test stopped the routine when a case breaks both
            // rules.
            EXPECT_EQ(stop.lines, c.stop) << c.name;
            continue;
        }
        // The loop indexes both lists by this size, so a mismatch must end the test here.
        ASSERT_EQ(points.size(), c.points.size()) << c.name;
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(points[i], c.points[i], 1e-12) << c.name << " point " << i + 1;
        // The ends must match exactly: within 1e-12, a start of 1e-58 would pass for 0.
        EXPECT_EQ(points.front(), c.points.front()) << c.name;
        EXPECT_EQ(points.back(), c.points.back()) << c.name;
        // NaN equals nothing, itself included, so isnan picks the expected ratio.
        EXPECT_EQ(r, std::isnan(c.ratioAfter) ? c.r : c.ratioAfter) << c.name;
    }
}

} // namespace
