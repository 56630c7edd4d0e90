// Mesh points of the 1D generator: the three spacing patterns, the ratio handed back, the
// degenerate ratios and the stop on too few points.
#include "tools/common/pgmsh00.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A positive ratio multiplies the step from point to point: 0 to 3 with ratio 2 and three points
// has steps 1 and 2. A negative one lets the steps grow by its absolute value up to the middle and
// shrink again after it.
struct MeshCase {
    std::string name;
    double start, end, ratio;
    int count;
    double shift;
    std::vector<double> expected;
    // The symmetric pattern hands back the absolute value of the ratio, but with two points there
    // is no spacing to choose and -3 comes back as it was.
    double ratioAfter;
};

// GoogleTest finds this overload by argument lookup and shows the case name instead of the raw
// bytes of the struct.
void PrintTo(const MeshCase& c, std::ostream* os) {
    *os << c.name;
}

class Pgmsh00Cases : public testing::TestWithParam<MeshCase> {};

TEST_P(Pgmsh00Cases, PlacesThePoints) {
    const MeshCase& c = GetParam();
    // PGMSH00 writes to its ratio argument, so it gets a copy of the constant parameter.
    double ratio = c.ratio;
    int placed = -1;
    // The leftover 99 must be gone after the call: the table is replaced, not added to.
    std::vector<double> points{99.0};
    PGMSH00(c.start, c.end, ratio, c.count, placed, points, c.shift);
    EXPECT_EQ(placed, c.count);
    EXPECT_EQ(ratio, c.ratioAfter);
    ASSERT_EQ(points.size(), c.expected.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR(points[i], c.expected[i], 1e-12) << "point " << i + 1;
    // The two ends are compared exactly, unlike the inner points, so rounding must not move the
    // edge's limits.
    EXPECT_EQ(points.front(), c.start);
    EXPECT_EQ(points.back(), c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, Pgmsh00Cases,
    testing::Values(MeshCase{"Uniform", 0, 1, 1, 5, 0, {0, 0.25, 0.5, 0.75, 1}, 1},
                    MeshCase{"Geometric", 0, 3, 2, 3, 0, {0, 1, 3}, 2},
                    MeshCase{"GeometricDownwards", 7, 0, 2, 4, 0, {7, 6, 4, 0}, 2},
                    MeshCase{"SymmetricEven", 0, 7, -2, 6, 0, {0, 0.7, 2.1, 4.9, 6.3, 7}, 2},
                    MeshCase{"SymmetricOdd", 0, 4, -2, 5, 0, {0, 2.0 / 3, 2, 10.0 / 3, 4}, 2},
                    MeshCase{"SymmetricOddShifted", 0, 4, -2, 5, 0.25, {0, 1, 3, 11.0 / 3, 4}, 2},
                    MeshCase{"TwoPointsKeepTheRatio", 0, 5, -3, 2, 0, {0, 5}, -3},
                    // |ratio| = 1 in the symmetric pattern: the even spacing its formulas tend to.
                    MeshCase{"SymmetricRatioOneEven", 0, 10, -1, 6, 0, {0, 2, 4, 6, 8, 10}, 1},
                    MeshCase{"SymmetricRatioOneOdd", 0, 8, -1, 5, 0, {0, 2, 4, 6, 8}, 1},
                    MeshCase{"SymmetricRatioOneShifted", 0, 8, -1, 5, 0.25, {0, 3, 6, 7, 8}, 1}),
    [](const testing::TestParamInfo<MeshCase>& info) { return info.param.name; });

TEST(Pgmsh00, EvenSymmetricMiddleStepIgnoresTheShift) {
    for (double shift : {0.0, 0.2}) {
        // Set anew for each shift, because the call turns -2 into 2 and a second call would then
        // use the one-way pattern.
        double ratio = -2;
        int placed = 0;
        std::vector<double> points;
        PGMSH00(0, 7, ratio, 6, placed, points, shift);
        // The steps are 0.7, 1.4, 2.8, 1.4 and 0.7, so the middle one runs from 2.1 to 4.9.
        EXPECT_NEAR(points[3] - points[2], 2.8, 1e-12) << "shift " << shift;
    }
}

TEST(Pgmsh00, OddSymmetricCentreMovesWithTheShift) {
    double ratio = -1.5;
    int placed = 0;
    std::vector<double> points;
    PGMSH00(0, 10, ratio, 7, placed, points, 0.1);
    // The centre lies at half the length plus the shift times the length: 5 + 0.1 x 10 = 6.
    EXPECT_NEAR(points[3], 6.0, 1e-12);
}

TEST(Pgmsh00, TablesGrowWithTheCount) {
    double ratio = 1.01;
    int placed = 0;
    std::vector<double> points;
    PGMSH00(0, 1, ratio, 5000, placed, points, 0);
    ASSERT_EQ(points.size(), 5000u);
    // With ratio 1.01 the first step is only about 2.5e-24, so the strict order also shows that no
    // neighbouring points merge.
    for (std::size_t i = 1; i < points.size(); ++i)
        ASSERT_LT(points[i - 1], points[i]);
}

// The pattern is anchored at both ends, so the five lines must be the whole output.
TEST(Pgmsh00DeathTest, TooFewPointsPrintsTheFiveLinesAndStops) {
    // The lines go to standard output; the child sends it to standard error for matching.
    const char* lines = "^ Mesh error: too few mesh allocated in an edge\n"
                        " There must be at least 2 mesh points per edge\n"
                        " Please check your input file related to\n"
                        " mesh allocattion\\.\n"
                        " Procedure=pgmsh00\n$";
    for (int count : {1, 0, -3}) {
        double ratio = 1;
        int placed = 0;
        std::vector<double> points;
        EXPECT_EXIT(
            {
                dup2(2, 1);
                PGMSH00(0, 1, ratio, count, placed, points, 0);
            },
            testing::ExitedWithCode(1), lines)
            << count;
    }
}

} // namespace
