// Holding the files a run puts in place costs no run: oltrane with tens and hundreds of
// layers, each a plot file and a mask deck, finishes under a limit of 64 or 16 descriptors
// with the very results of a run without one, also on a file system that gives no file
// handles, where a placed file past the reserve is known by its stamp.
#include "tests/support/folder_entries.h"
#include "tests/support/guarded_run.h"
#include "tests/support/many_layer_project.h"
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

// The entries of a folder in `place` where oltrane ran on `layers` layers with that limit of
// descriptors (0: the test's own).
testsupport::Entries LayersConverted(const fs::path& place, int layers, rlim_t descriptorLimit) {
    const fs::path folder = place / ("run" + std::to_string(descriptorLimit));
    fs::create_directory(folder);
    testsupport::WriteManyLayerProject(folder, layers);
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
