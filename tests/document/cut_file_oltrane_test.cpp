// The converter reads a project file that went through a load/save cycle as it read
// the hand-written original.
#include "app/document/cutfile/cut_file.h"
#include "hand_edited_projects.h"
#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <map>

using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

// These tests run the external oltrane program on small projects and compare what it writes before
// and after CCutFile has loaded and saved the project file. Two helpers answer the program's
// questions on standard input, one for a views-only run and one for a full run. Both return the
// produced files as text, so whole results can be compared with ==.
const std::string HAND_WRITTEN = R"(# a hand-written project
gdstxt_file demo_polygon.txt
mask_outfile demo_mask
begin_layer
1  p  change_material  silicon   /air
insert 4 p
end_layer
begin_topview
cut_dir  x
xrange  0  16.
yrange  -250  2700.
end_topview
unit_factor=0.001
mask_thick=0.5 layer=1
)";

// Runs the converter in views-only mode and returns its plot script and point files.
std::string ConverterViews(const TempFolder& folder, const std::string& cutName) {
    // Both runs of a test may share one folder. Left in place, the files of the first run could be
    // taken for output of the second.
    for (const char* name : {"viewlayer.gnu", "layer1.dat", "layer2.dat", "layer4.dat"})
        std::filesystem::remove(folder / name);
    const auto run = RunProgram("oltrane", {}, folder.Path(), cutName + "\ny\n\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::string views;
    for (const char* name : {"viewlayer.gnu", "layer1.dat", "layer2.dat", "layer4.dat"})
        views += std::string(name) + ":\n" + ReadFile(folder / name);
    return views;
}

// Runs the converter in full and returns its planes and mask decks by file name.
std::map<std::string, std::string> ConverterDecks(const TempFolder& folder) {
    const auto run = RunProgram("oltrane", {}, folder.Path(), "demo.cut\nn\n\n\n\n\n\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::map<std::string, std::string> decks;
    // Only converter output is collected; demo.cut itself may differ in its text after the save.
    for (const auto& [name, bytes] : testsupport::EntriesIn(folder.Path()))
        if (name == "zmesh.zst" || name.ends_with(".msk"))
            decks[name] = bytes;
    return decks;
}

} // namespace

TEST(CutFileOltrane, HandEditedProjectsReadAsTheOriginalsAfterASave) {
    for (const auto& [name, file] : handedits::Cases()) {
        TempFolder original, saved;
        for (const TempFolder* folder : {&original, &saved}) {
            WriteFile(*folder / "demo_polygon.txt", handedits::POLYGONS);
            WriteFile(*folder / "demo.cut", file);
        }
        CCutFile model;
        model.Read((saved / "demo.cut").string());
        ASSERT_TRUE(model.Write());

        const auto decks = ConverterDecks(original);
        // Two empty maps would also compare equal, so these counts first prove that the converter
        // wrote something.
        EXPECT_EQ(decks.count("zmesh.zst"), 1u) << name;
        EXPECT_EQ(decks.count("demo_mask1.msk"), 1u) << name;
        EXPECT_EQ(ConverterDecks(saved), decks) << name;
    }
}

TEST(CutFileOltrane, ASavedProjectReadsAsTheOriginal) {
    TempFolder folder;
    WriteFile(folder / "demo_polygon.txt", handedits::POLYGONS);
    WriteFile(folder / "demo.cut", HAND_WRITTEN);
    const std::string original = ConverterViews(folder, "demo.cut");
    EXPECT_NE(original.find("layer4.dat"), std::string::npos);

    CCutFile model;
    model.Read((folder / "demo.cut").string());
    // The new path makes Write create saved.cut beside demo.cut, where the relative name
    // demo_polygon.txt still leads to the same polygons.
    model.SetPathName((folder / "saved.cut").string());
    ASSERT_TRUE(model.Write());
    EXPECT_EQ(ConverterViews(folder, "saved.cut"), original);
}
