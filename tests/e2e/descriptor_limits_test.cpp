// Holding the files a run puts in place costs no run: oltrane with tens and hundreds of
// layers, each a plot file and a mask deck, finishes under a limit of 64 or 16 descriptors
// with the very results of a run without one.
#include "tests/support/folder_entries.h"
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;
using testsupport::WriteFile;

// One rectangle per layer, side by side, and a control file that lists every layer.
void LayerInputs(const fs::path& folder, int layers) {
    std::ostringstream polygons, cut;
    cut << "gdstxt_file many_polygon.txt\nmask_outfile many_mask\nbegin_layer\n";
    for (int layer = 1; layer <= layers; ++layer) {
        const int x = 2 * layer;
        polygons << "polygon, 4, " << layer << ", masklayer" << layer << '\n'
                 << x << " 2\n"
                 << x + 1 << " 2\n"
                 << x + 1 << " 8\n"
                 << x << " 8\n\n";
        cut << layer << " p etch  silicon\n";
    }
    cut << "end_layer\nbegin_topview\ncut_dir x\nxrange 0 " << 2 * layers + 4
        << "\nyrange 0 10\nend_topview\nunit_factor 1\nvirtual_zspace 0.001\nmask_thick 1\n"
           "quit\n";
    WriteFile(folder / "many_polygon.txt", polygons.str());
    WriteFile(folder / "many.cut", cut.str());
}

// The entries of a folder where oltrane ran on `layers` layers with that limit of
// descriptors (0: the test's own).
testsupport::Entries LayersConverted(int layers, rlim_t descriptorLimit) {
    TempFolder folder;
    LayerInputs(folder.Path(), layers);
    const testsupport::GuardedRun run = testsupport::RunWithAnswers(
        "oltrane", {}, folder.Path(), "many.cut\nn\n\n", {.descriptorLimit = descriptorLimit});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return testsupport::EntriesIn(folder.Path());
}

TEST(DescriptorLimits, ManyLayersConvertUnderFewDescriptorsAsWithout) {
    for (const int layers : {60, 275}) {
        const testsupport::Entries unlimited = LayersConverted(layers, 0);
        ASSERT_EQ(unlimited.size(), 2u * layers + 7) << layers << " layers";
        for (const rlim_t limit : {64, 16}) {
            SCOPED_TRACE(std::to_string(layers) + " layers under " + std::to_string(limit) + ":" +
                         std::to_string(limit) + " descriptors");
            EXPECT_TRUE(LayersConverted(layers, limit) == unlimited);
        }
    }
}

} // namespace
