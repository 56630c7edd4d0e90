/*
 * Writes small project files into a temporary folder, opens them and reads the result back from
 * the project: path, layers, colour and fit extents. One test follows a cut file to the polygon
 * text it names, the other a file that is not there.
 */
#include "app/views/layout_project.h"

#include "tests/support/test_files.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(LayoutProject, OpensTheCutFileAndThePolygonTextItNames) {
    TempFolder folder;
    WriteFile(folder / "square_polygon.txt",
              "polygon, 4, 2 #-1 #16711680 #1\n0    0\n10    0\n10    10\n0    10\n\n");
    WriteFile(folder / "square.cut", WithCrLf("gdstxt_file square_polygon.txt\n"));
    LayoutProject project;
    ASSERT_TRUE(project.Open(folder.Text() + "square.cut"));
    EXPECT_EQ(project.GetProjectDir(), folder.Text());
    ASSERT_EQ(project.editedLayout.layers.count(2), 1u);
    // The colour is the second # number of the polygon header line.
    EXPECT_EQ(project.editedLayout.layers.at(2).GetColor(), 16711680u);
    double x0, x1, y0, y1;
    project.GetFitExtents(x0, x1, y0, y1);
    EXPECT_LE(x0, 0);
    EXPECT_GE(x1, 10);
    EXPECT_LE(y0, 0);
    EXPECT_GE(y1, 10);
}

TEST(LayoutProject, AMissingFileLeavesAnEmptyProject) {
    TempFolder folder;
    LayoutProject project;
    EXPECT_FALSE(project.Open(folder.Text() + "missing.cut"));
    EXPECT_TRUE(project.GetPathName().empty());
    EXPECT_FALSE(project.HasLayers());
    double x0, x1, y0, y1;
    // Without layers the x range is still 0 to 10, not an empty one.
    project.GetFitExtents(x0, x1, y0, y1);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 10);
}
