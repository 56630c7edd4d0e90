/*
 * Checks the text written by two polygon dumps and the bookkeeping of the material name table.
 * Both dumps write a point per line with CR LF ends and close each polygon with an empty line, but
 * they find the points differently: PLOT_POLY_PNTER is handed its vectors, while PLOTLAYER reads
 * the shared XYCUTCM tables, which have to be allocated and filled before the call.
 */
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/point_dumps.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

TEST(PointDumps, CompressedLayoutWritesOneBlockPerPolygon) {
    const std::vector<double> x{1, 2, 3, 4, 5.5};
    const std::vector<double> y{-1, -2, -3, -4, 1e-7};
    // Starts count from 1 and a polygon ends just before the next start, so two polygons take
    // three entries: points 1 to 3, then 4 and 5.
    const std::vector<int> starts{1, 4, 6};
    std::ostringstream out;
    PLOT_POLY_PNTER(out, x, y, starts, 2);
    EXPECT_EQ(out.str(), " 1 -1\r\n 2 -2\r\n 3 -3\r\n\r\n 4 -4\r\n 5.5 1e-07\r\n\r\n");

    // A next start of 7 would take the polygon to point 6, one past the five given.
    const std::vector<int> beyond{1, 7};
    EXPECT_THROW(PLOT_POLY_PNTER(out, x, y, beyond, 1), std::out_of_range);
}

TEST(PointDumps, LayerDumpTakesThePointsOfEachPolygon) {
    ALLOC_XYCUTCM(3, 2, 3, 5);
    for (int k = 1; k <= 5; ++k) {
        XYCUTCM::XLONG(k) = k;
        XYCUTCM::YLONG(k) = 10 * k;
    }
    XYCUTCM::KPT_P_LAY(1, 3) = 1;
    XYCUTCM::KPT_P_LAY(2, 3) = 4;
    // Here a count replaces the next start: start 4 with count 2 gives points 4 and 5.
    const std::vector<int> counts{3, 2};
    std::ostringstream out;
    PLOTLAYER(out, counts, 2, 3);
    DEALLOC_XYCUTCM();
    EXPECT_EQ(out.str(), " 1 10\r\n 2 20\r\n 3 30\r\n\r\n 4 40\r\n 5 50\r\n\r\n");
}

TEST(MaterialNames, KeepsDistinctNamesAndRestartsAtCountZero) {
    int count = 0;
    DIFF_MATER_ADD_JEE(count, "silicon");
    DIFF_MATER_ADD_JEE(count, "oxide");
    DIFF_MATER_ADD_JEE(count, "silicon");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(DIFF_MATER_NAME(1), "silicon");
    EXPECT_EQ(DIFF_MATER_NAME(2), "oxide");
    DIFF_MATER_ADD_JEE(count, "Oxide"); // names are case-sensitive
    EXPECT_EQ(count, 3);

    // The caller's count alone says how many names are in use, so zeroing it makes the next name
    // entry 1 again.
    count = 0;
    DIFF_MATER_ADD_JEE(count, "nitride");
    DIFF_MATER_ADD_JEE(count, "silicon");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(DIFF_MATER_NAME(1), "nitride");

    for (int i = 0; i < 150; ++i)
        DIFF_MATER_ADD_JEE(count, "m" + std::to_string(i));
    EXPECT_EQ(count, 152);
}

} // namespace
