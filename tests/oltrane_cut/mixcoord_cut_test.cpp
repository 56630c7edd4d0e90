// Cut lines of mixed-coordinate paths: blocks read as the converter reads them, then
// MIXCOORD_CUT in a scratch folder (it writes fort.818 there).
#include "tests/oltrane/converter_files.h"
#include "tests/oltrane_keywords/control_fixture.h"
#include "tools/common/output_file.h"
#include "tools/oltrane/cut_line.h"
#include "tools/oltrane/later_stages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using testsupport::ReadFile;

const double h = std::sqrt(0.5); // cos 45 degrees

struct Cut {
    double ax, ay, bx, by, RA, RB, ZMIX;
    int JCYL;
};

class MixcoordCut : public ::testing::Test {
protected:
    // Reads the block (its first line is the topview_mixcoord line) and computes the cuts.
    void Compute(const std::string& block) {
        keywordtests::ResetControlModuleData();
        testsupport::WriteFile("test.cut", block + "end_topview_mixcoord\n");
        ControlPass pass;
        READ_CONTROL_FILE("test.cut", pass);
        MIXCOORD_CUT();
        KEEP_OUTPUT_FILES();
    }

    static Cut CutAt(int i) {
        using namespace MIXCM;
        return {RA_X(i), RA_Y(i), RB_X(i), RB_Y(i), RA(i), RB(i), ZMIX(i), JCYL(i)};
    }

    static void ExpectCut(int i, const Cut& expected) {
        const Cut c = CutAt(i);
        const double tolerance = 1e-9;
        EXPECT_NEAR(c.ax, expected.ax, tolerance) << "cut " << i;
        EXPECT_NEAR(c.ay, expected.ay, tolerance) << "cut " << i;
        EXPECT_NEAR(c.bx, expected.bx, tolerance) << "cut " << i;
        EXPECT_NEAR(c.by, expected.by, tolerance) << "cut " << i;
        EXPECT_NEAR(c.RA, expected.RA, tolerance) << "cut " << i;
        EXPECT_NEAR(c.RB, expected.RB, tolerance) << "cut " << i;
        EXPECT_NEAR(c.ZMIX, expected.ZMIX, tolerance) << "cut " << i;
        EXPECT_EQ(c.JCYL, expected.JCYL) << "cut " << i;
    }

private:
    InScratchFolder here_;
};

TEST_F(MixcoordCut, StraightSectionAndItsDump) {
    Compute("topview_mixcoord start_left_xy=(0. 10.) init_cut_angle=90\n"
            "straight_cut total_distance=4\n left_side from=0. to=0.\n"
            " right_side from=1.5 to=1.5\n cut distance=0.3\n cut distance=1.8\n"
            " cut distance=3.5\n");
    ASSERT_EQ(MIXCM::NUM_CMD, 5);
    const double d[] = {0, 0.3, 1.8, 3.5, 4};
    for (int i = 1; i <= 5; ++i)
        ExpectCut(i, {-d[i - 1], 10, -d[i - 1], 11.5, 0, 1.5, d[i - 1], 0});
    // The degrees stay in the tables.
    EXPECT_EQ(MIXCM::TOT_SEC(1), 4);

    const std::string dump = ReadFile("fort.818");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < dump.size();) {
        const auto end = dump.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(dump.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 15u);
    for (std::size_t k = 0; k < lines.size(); ++k)
        EXPECT_EQ(lines[k].size(), k % 3 == 2 ? 0u : 50u) << k;
    EXPECT_EQ(lines[3], " -0.300000E+00  0.100000E+02  0.300000E+00       0");
    EXPECT_EQ(lines[4], " -0.300000E+00  0.115000E+02  0.300000E+00       0");
}

TEST_F(MixcoordCut, CylindricalSectionWithShiftedOriginThenStraightSection) {
    Compute("topview_mixcoord start_left_xy=(0. 10.) init_cut_angle=90\n"
            "cylindrical_cut total_angle=45 shift_origin=-0.5\n cut angle=30\n"
            "straight_cut total_distance=4\n cut distance=1\n cut distance=3\n");
    ASSERT_EQ(MIXCM::NUM_CMD, 6);
    // Centre (0, 9.5); the path turns left around it with radius 0.5.
    ExpectCut(1, {0, 10, 0, 11.5, 0, 1.5, 0, 1});
    const double c120 = -0.5, s120 = std::sqrt(0.75);
    ExpectCut(2, {0.5 * c120, 9.5 + 0.5 * s120, 2 * c120, 9.5 + 2 * s120, 0, 1.5, 30, 1});
    ExpectCut(3, {-0.5 * h, 9.5 + 0.5 * h, -2 * h, 9.5 + 2 * h, 0, 1.5, 45, 1});
    // The straight section starts at the end of the arc with the cut angle 135 degrees.
    for (int i = 4; i <= 6; ++i) {
        const double dist = i == 4 ? 1 : i == 5 ? 3 : 4;
        const double ax = -0.5 * h - dist * h, ay = 9.5 + 0.5 * h - dist * h;
        ExpectCut(i, {ax, ay, ax - 1.5 * h, ay + 1.5 * h, 0, 1.5, 45 + dist, 0});
    }
    EXPECT_EQ(MIXCM::TOT_SEC(1), 45);
    EXPECT_EQ(MIXCM::AT_CMD(2), 30);
}

TEST_F(MixcoordCut, StraightThenCylindricalCarriesTheCoordinateOn) {
    Compute("topview_mixcoord start_left_xy=(0. 10.) init_cut_angle=90\n"
            "straight_cut total_distance=4\n cut distance=1\n"
            "cylindrical_cut total_angle=30\n cut angle=10\n");
    ASSERT_EQ(MIXCM::NUM_CMD, 5);
    const double expected[] = {0, 1, 4, 14, 34};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_NEAR(MIXCM::ZMIX(i), expected[i - 1], 1e-9);
        EXPECT_EQ(MIXCM::JCYL(i), i <= 3 ? 0 : 1);
    }
    // With the default shift_origin 0 the centre is the section's start (-4, 10): every cut
    // line passes through it, and the left side at offset 0 puts A there.
    ExpectCut(4, {-4, 10, -4 + 1.5 * std::cos(100 * std::numbers::pi / 180),
                  10 + 1.5 * std::sin(100 * std::numbers::pi / 180), 0, 1.5, 14, 1});
    ExpectCut(5, {-4, 10, -4 - 1.5 * 0.5, 10 + 1.5 * std::sqrt(0.75), 0, 1.5, 34, 1});
}

TEST_F(MixcoordCut, OnlyTheOffsetOfAGivenOriginAlongTheStartCutCounts) {
    const std::string rest = "\n left_side from=0.5 to=0.5\n cut angle=20\n";
    std::vector<Cut> first;
    Compute("topview_mixcoord start_left_xy=(0. 10.) init_cut_angle=90\n"
            "cylindrical_cut total_angle=60 origin_x=0 origin_y=8" +
            rest);
    for (int i = 1; i <= MIXCM::NUM_CMD; ++i)
        first.push_back(CutAt(i));
    EXPECT_NEAR(MIXCM::RMIN_SEC(1), -2, 1e-12);
    // Moved across the start cut line (along x): the same cuts.
    Compute("topview_mixcoord start_left_xy=(0. 10.) init_cut_angle=90\n"
            "cylindrical_cut total_angle=60 origin_x=5 origin_y=8" +
            rest);
    ASSERT_EQ(static_cast<std::size_t>(MIXCM::NUM_CMD), first.size());
    for (int i = 1; i <= MIXCM::NUM_CMD; ++i)
        ExpectCut(i, first[static_cast<std::size_t>(i - 1)]);
    // Centre (0, 8), radius 2; A lies 2.5 from the centre at 90 + 20 degrees.
    const double a = 110 * std::numbers::pi / 180;
    ExpectCut(2, {2.5 * std::cos(a), 8 + 2.5 * std::sin(a), 3.5 * std::cos(a),
                  8 + 3.5 * std::sin(a), 0.5, 1.5, 20, 1});

    // Without origin_y the origin is ignored and shift_origin holds.
    Compute("topview_mixcoord start_left_xy=(0. 10.) init_cut_angle=90\n"
            "cylindrical_cut total_angle=60 origin_x=5 shift_origin=-1" +
            rest);
    EXPECT_EQ(MIXCM::RMIN_SEC(1), -1);
    ExpectCut(2, {1.5 * std::cos(a), 9 + 1.5 * std::sin(a), 2.5 * std::cos(a),
                  9 + 2.5 * std::sin(a), 0.5, 1.5, 20, 1});
}

TEST_F(MixcoordCut, AStraightSideRunsAlongTheChord) {
    // Centre (0, 9.5); the right side lies 2 from the centre at both ends of the quarter.
    Compute("topview_mixcoord start_left_xy=(0. 10.) init_cut_angle=90\n"
            "cylindrical_cut total_angle=90 shift_origin=-0.5\n"
            " right_side from=1.5 to=1.5 straight=yes\n cut angle=45\n");
    ExpectCut(1, {0, 10, 0, 11.5, 0, 1.5, 0, 1});
    // Halfway the chord is sqrt(2) from the centre: B = (-1, 10.5).
    ExpectCut(2, {-0.5 * h, 9.5 + 0.5 * h, -1, 10.5, 0, std::sqrt(2.0) - 0.5, 45, 1});
    ExpectCut(3, {-0.5, 9.5, -2, 9.5, 0, 1.5, 90, 1});
    // On the arc without straight=yes.
    Compute("topview_mixcoord start_left_xy=(0. 10.) init_cut_angle=90\n"
            "cylindrical_cut total_angle=90 shift_origin=-0.5\n"
            " right_side from=1.5 to=1.5\n cut angle=45\n");
    ExpectCut(2, {-0.5 * h, 9.5 + 0.5 * h, -2 * h, 9.5 + 2 * h, 0, 1.5, 45, 1});
}

TEST_F(MixcoordCut, TwoCylindricalSectionsInARow) {
    Compute("topview_mixcoord start_left_xy=(0. 10.) init_cut_angle=90\n"
            "cylindrical_cut total_angle=45 shift_origin=-0.5\n"
            "cylindrical_cut total_angle=45 shift_origin=-0.5\n cut angle=15\n");
    ASSERT_EQ(MIXCM::NUM_CMD, 4);
    // The second section starts at 135 degrees where the first ended, around the same
    // centre (0, 9.5).
    EXPECT_NEAR(MIXCM::XY0_SEC(2)[0], -0.5 * h, 1e-12);
    EXPECT_NEAR(MIXCM::XY0_SEC(2)[1], 9.5 + 0.5 * h, 1e-12);
    EXPECT_EQ(MIXCM::ICMD_SEC(2), 3);
    const double a = 150 * std::numbers::pi / 180;
    ExpectCut(3, {0.5 * std::cos(a), 9.5 + 0.5 * std::sin(a), 2 * std::cos(a),
                  9.5 + 2 * std::sin(a), 0, 1.5, 60, 1});
    ExpectCut(4, {-0.5, 9.5, -2, 9.5, 0, 1.5, 90, 1});
}

TEST_F(MixcoordCut, TheHelpExample) {
    Compute("topview_mixcoord start_left_xy=(0. 10.) init_cut_angle=90\n"
            "cylindrical_cut total_angle=45 shift_origin=-0.5\n left_side from=0. to=0.\n"
            " right_side from=1.5 to=3.8 straight=yes\n cut angle=15.\n cut angle=25.\n"
            " cut angle=35.\ncylindrical_cut total_angle=45 origin_x=0. origin_y=5.\n"
            " left_side from=0. to=0.\n right_side from=3.8 to=1.5 straight=yes\n"
            " cut angle=15.\n cut angle=25.\n cut angle=35.\nstraight_cut total_distance=4  \n"
            " left_side from=0. to=0.\n right_side from=1.5 to=1.5\n cut distance=0.3\n"
            " cut distance=1.8\n cut distance=3.5\n");
    ASSERT_EQ(MIXCM::NUM_CMD, 13);
    const double zmix[] = {0, 15, 25, 35, 45, 60, 70, 80, 90, 90.3, 91.8, 93.5, 94};
    for (int i = 1; i <= 13; ++i) {
        EXPECT_NEAR(MIXCM::ZMIX(i), zmix[i - 1], 1e-9) << i;
        EXPECT_GT(MIXCM::RB(i) - MIXCM::RA(i), 0) << i;
    }
    // The second centre is the given origin projected on the start cut line at 135 degrees.
    EXPECT_NEAR(MIXCM::RMIN_SEC(2), -0.5 - 4.5 * h, 1e-12);
    // The right side's chords start and end at the given offsets.
    ExpectCut(1, {0, 10, 0, 11.5, 0, 1.5, 0, 1});
    ExpectCut(5, {-0.5 * h, 9.5 + 0.5 * h, -4.3 * h, 9.5 + 4.3 * h, 0, 3.8, 45, 1});
    // The second section turns around (2.25, 7.25) and ends at (2.25 - 3.68..., 7.25), where
    // the straight section runs down (-y) with cuts towards -x.
    const double x3 = 2.25 - (0.5 + 4.5 * h);
    ExpectCut(9, {x3, 7.25, x3 - 1.5, 7.25, 0, 1.5, 90, 1});
    ExpectCut(11, {x3, 7.25 - 1.8, x3 - 1.5, 7.25 - 1.8, 0, 1.5, 91.8, 0});
}

TEST(MixcoordLine, PointsAtADistanceAlongACut) {
    EXPECT_EQ(oltrane::XMIX_FUNC(0, 1, 2, 4, 6), 1);
    EXPECT_EQ(oltrane::YMIX_FUNC(0, 1, 2, 4, 6), 2);
    EXPECT_EQ(oltrane::XMIX_FUNC(5, 1, 2, 4, 6), 4);
    EXPECT_EQ(oltrane::YMIX_FUNC(5, 1, 2, 4, 6), 6);
    EXPECT_DOUBLE_EQ(oltrane::XMIX_FUNC(10, 1, 2, 4, 6), 7);
}

} // namespace
