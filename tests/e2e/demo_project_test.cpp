// The demo project of examples/demo converts end to end: trovik turns its GDSII file
// into the polygon text that ships with it, and oltrane cuts it into planes.
#include "app/document/cut_file.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;

namespace {

const std::filesystem::path DEMO = std::filesystem::path(FixtureFolder()) / "../examples/demo";

} // namespace

TEST(DemoProject, ConvertsFromGdsiiToPlanesAndMaskDecks) {
    TempFolder folder;
    for (const char* name : {"demo.gds", "demo.cut"})
        std::filesystem::copy_file(DEMO / name, folder / name);

    auto trovik = RunProgram("trovik", {"demo.gds", "-o", "demo_polygon.txt"}, folder.Path());
    ASSERT_EQ(trovik.exitCode, 0) << trovik.output;
    EXPECT_EQ(ReadFile(folder / "demo_polygon.txt"), ReadFile(DEMO / "demo_polygon.txt"));

    auto oltrane =
        RunProgram("oltrane", {}, folder.Path(), "demo.cut\r\nn\r\n\r\n\r\n\r\n\r\n\r\n");
    ASSERT_EQ(oltrane.exitCode, 0) << oltrane.output;
    for (const char* name : {"zmesh.zst", "cut_zsegment.txt", "demo_mask1.msk", "demo_mask2.msk",
                             "demo_mask3.msk", "viewlayer.gnu"})
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    EXPECT_NE(ReadFile(folder / "zmesh.zst").find("z_structure"), std::string::npos);
}

TEST(DemoProject, ProjectFileIsInTheSavedForm) {
    TempFolder folder;
    CCutFile cutFile;
    cutFile.Read((DEMO / "demo.cut").string());
    cutFile.SetPathName((folder / "demo.cut").string());
    ASSERT_TRUE(cutFile.Write());
    EXPECT_EQ(ReadFile(folder / "demo.cut"), ReadFile(DEMO / "demo.cut"));
}
