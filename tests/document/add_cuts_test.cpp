/*
 * Exercises a list of extra cut positions with its drawing settings: reset, text output, search
 * and removal within a tolerance, and the end points of the cut lines. Each test builds its own
 * object.
 */
#include "app/document/cutfile/add_cuts.h"

#include <gtest/gtest.h>

TEST(AddCuts, NewAndResetObjectsHaveDefaults) {
    CAddCuts cuts;
    cuts.Insert({1.0f});
    cuts.lineWidth = 5.0f;
    cuts.visible = false;
    cuts.Reset();
    EXPECT_TRUE(cuts.positions.empty());
    EXPECT_EQ(cuts.lineWidth, 2.0f);
    EXPECT_EQ(cuts.pointSize, 10.0f);
    EXPECT_FALSE(cuts.visible); // Reset leaves the visible flag alone
}

TEST(AddCuts, ToTextWritesOneLinePerPosition) {
    CAddCuts cuts;
    EXPECT_EQ(cuts.ToText(), "");
    cuts.Insert({1.5f, 2.0f, 12.3456789f});
    // Numbers are written with six significant digits and no padding zeros.
    EXPECT_EQ(cuts.ToText(), "add_cut 1.5\nadd_cut 2\nadd_cut 12.3457\n");
}

TEST(AddCuts, FindUsesATightTolerance) {
    CAddCuts cuts;
    cuts.Insert({1.0f, 2.0f});
    EXPECT_EQ(cuts.Find(2.0000001f) - cuts.positions.begin(), 1);
    EXPECT_EQ(cuts.Find(2.001f), cuts.positions.end());
}

TEST(AddCuts, RemoveTakesOneMatchPerValue) {
    CAddCuts cuts;
    cuts.Insert({2.0f, 3.0f, 2.0f});
    cuts.Remove({4.0f});
    EXPECT_EQ(cuts.positions, (std::vector<float>{2.0f, 3.0f, 2.0f}));
    // Each value takes out at most one entry, so two nearly equal values are needed to remove both
    // 2.0 entries.
    cuts.Remove({2.000001f, 2.0f});
    EXPECT_EQ(cuts.positions, (std::vector<float>{3.0f}));
}

TEST(AddCuts, CutLinesSpanTheSimulationArea) {
    CAddCuts cuts;
    cuts.Insert({4.0f});
    const auto y = cuts.CutLineVertices('Y', 100.0f, 200.0f, 0.0f, 10.0f, 2.0f);
    ASSERT_EQ(y.size(), 2u);
    // Position and range are both divided by the last argument: 4 / 2 = 2 and 10 / 2 = 5. The 100
    // to 200 range belongs to the other axis and must not appear.
    EXPECT_EQ(y[0], std::make_pair(2.0, 0.0));
    EXPECT_EQ(y[1], std::make_pair(2.0, 5.0));
    const auto x = cuts.CutLineVertices('x', 0.0f, 10.0f, 100.0f, 200.0f, 1.0f);
    EXPECT_EQ(x[0], std::make_pair(0.0, 4.0));
    EXPECT_EQ(x[1], std::make_pair(10.0, 4.0));
    const auto other = cuts.CutLineVertices('z', 0.0f, 10.0f, 0.0f, 10.0f, 1.0f);
    EXPECT_EQ(other[1], std::make_pair(0.0, 0.0));
    // A scale of 0 gives no line, as nothing can be divided by it.
    EXPECT_TRUE(cuts.CutLineVertices('x', 0.0f, 10.0f, 0.0f, 10.0f, 0.0f).empty());
}
