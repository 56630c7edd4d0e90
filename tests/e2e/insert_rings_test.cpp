// The rings oltrane writes around an inserted layer's polygon are the rings the main
// program loads back into its cross-section layout.
#include "app/document/cutfile/cut_file.h"
#include "app/document/workflow/converter_results.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

TEST(InsertRingsEndToEnd, TheMainProgramLoadsEveryRingOltraneWrote) {
    TempFolder folder;
    WriteFile(folder / "rings.cut",
              WithCrLf("gdstxt_file rings_polygon.txt\nmask_outfile rings_mask\n"
                       "begin_layer\ninsert 1 p\nend_layer\nbegin_topview\ncut_dir x\n"
                       "xrange 0 16\nyrange 0 10\nend_topview\nunit_factor 1\n"
                       "virtual_zspace 0.1\n"
                       "insert_control layer=1 side=in range=0.5 spacing_ratio=1 polyline=2\n"
                       "insert_control layer=1 side=out range=0.5 spacing_ratio=1 polyline=2\n"));
    WriteFile(folder / "rings_polygon.txt", "polygon 4 1\n2 3\n8 3\n8 7\n2 7\n\n");
    auto oltrane = RunProgram("oltrane", {}, folder.Path(), "rings.cut\nn\n\n\n\n\n\n");
    ASSERT_EQ(oltrane.exitCode, 0) << oltrane.output;

    CCutFile cutFile;
    cutFile.Read((folder / "rings.cut").string());
    CLayerMap edited;
    edited.layers[1].layerNumber = 1;
    CLayerMap sections;
    results::ReloadInsertRingSections(folder.Text(), cutFile, edited, sections);
    ASSERT_EQ(sections.layers.count(1), 1u);
    const auto& rings = sections.layers.at(1).polygons;
    ASSERT_EQ(rings.size(), 6u); // three inner, then three outer
    // Rings 0.1, 0.35 and 0.6 from the outline: the corner (2, 3) moves along its bisector.
    const double distances[] = {0.1, 0.35, 0.6, -0.1, -0.35, -0.6};
    for (std::size_t k = 0; k < 6; ++k) {
        ASSERT_EQ(rings[k].size(), 4u) << k;
        EXPECT_NEAR(rings[k][0].x, 2 + distances[k] / std::sqrt(2.0), 1e-6) << k;
        EXPECT_NEAR(rings[k][0].y, 3 + distances[k] / std::sqrt(2.0), 1e-6) << k;
    }
}
