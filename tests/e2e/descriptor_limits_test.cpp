// Holding the files a run puts in place costs no run: oltrane with tens and hundreds of
// layers, each a plot file and a mask deck, finishes under a limit of 64 or 16 descriptors
// with the very results of a run without one, also on a file system that gives no file
// handles, where a placed file past the reserve is known by its stamp.
#include "tests/support/folder_entries.h"
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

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

// The entries of a folder in `place` where oltrane ran on `layers` layers with that limit of
// descriptors (0: the test's own).
testsupport::Entries LayersConverted(const fs::path& place, int layers, rlim_t descriptorLimit) {
    const fs::path folder = place / ("run" + std::to_string(descriptorLimit));
    fs::create_directory(folder);
    LayerInputs(folder, layers);
    const testsupport::GuardedRun run = testsupport::RunWithAnswers(
        "oltrane", {}, folder, "many.cut\nn\n\n", {.descriptorLimit = descriptorLimit});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    testsupport::Entries entries = testsupport::EntriesIn(folder);
    fs::remove_all(folder);
    return entries;
}

void ExpectManyLayersConvertUnderFewDescriptors(const fs::path& place) {
    for (const int layers : {60, 275}) {
        const testsupport::Entries unlimited = LayersConverted(place, layers, 0);
        ASSERT_EQ(unlimited.size(), 2u * layers + 7) << layers << " layers";
        for (const rlim_t limit : {64, 16}) {
            SCOPED_TRACE(std::to_string(layers) + " layers under " + std::to_string(limit) + ":" +
                         std::to_string(limit) + " descriptors");
            EXPECT_TRUE(LayersConverted(place, layers, limit) == unlimited);
        }
    }
}

TEST(DescriptorLimits, ManyLayersConvertUnderFewDescriptorsAsWithout) {
    TempFolder folder;
    ExpectManyLayersConvertUnderFewDescriptors(folder.Path());
    // ramfs gives no file handles; unmounted at the end.
    struct Mounted {
        fs::path at;
        bool done;
        ~Mounted() {
            if (done)
                ::umount2(at.c_str(), MNT_DETACH);
        }
    } ramfs{folder / "ramfs",
            fs::create_directory(folder / "ramfs") &&
                ::mount("tessary-test", (folder / "ramfs").c_str(), "ramfs", 0, nullptr) == 0};
    if (!ramfs.done)
        GTEST_SKIP() << "no file system without handles can be mounted here";
    SCOPED_TRACE("a file system without file handles");
    ExpectManyLayersConvertUnderFewDescriptors(ramfs.at);
}

} // namespace
