// The cut of "2D save and cut": only a direction the converter cuts along, and a location
// that the narrowed project file carries as given, are taken.
#include "app/document/save_and_cut_2d.h"

#include <gtest/gtest.h>

namespace {

TEST(Cut2DDirection, OnlyXOrYIsTakenAndTheRefusalSaysWhy) {
    for (const std::string taken : {"x", "y", " y "})
        EXPECT_EQ(Cut2DDirectionProblem(taken), "") << taken;
    // oltrane takes exactly "x" or "y" after cut_dir; anything else stopped its run.
    for (const std::string refused : {"", "z", "X", "xy", "x y", "1"})
        EXPECT_NE(Cut2DDirectionProblem(refused), "") << refused;
    EXPECT_EQ(Cut2DDirectionProblem("z"),
              "The cut direction must be x or y, not \"z\": the converter cuts along x or "
              "along y only.");
}

// The project file writes six significant digits: a location with more would be cut
// elsewhere and then found in no segment after the converter's run.
TEST(Cut2DLocation, NumbersTheProjectFileKeepsAreTakenOthersRefusedWithWhy) {
    for (const std::string taken : {"0", "2.5", " -3 ", "0.1", "123457", "1e-05", "+4"})
        EXPECT_EQ(Cut2DLocationProblem(taken), "") << taken;
    for (const std::string refused :
         {"", "x", "2,5", "nan", "inf", "1e400", "1e39", "123.4567", "5.1234567", "1234567"})
        EXPECT_NE(Cut2DLocationProblem(refused), "") << refused;
    EXPECT_EQ(Cut2DLocationProblem("123.4567"),
              "The cut location 123.4567 has more digits than the project file keeps (6 "
              "significant digits), so the converter would cut at 123.457: please enter 123.457 "
              "or another location of at most 6 significant digits.");
    EXPECT_EQ(Cut2DLocationProblem("1e39"), "Please enter a number.");
}

} // namespace
