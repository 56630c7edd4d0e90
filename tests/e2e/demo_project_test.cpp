// The demo project of examples/demo converts end to end: trovik turns its GDSII file
// into the polygon text that ships with it, and oltrane cuts it into planes.
#include "app/document/cutfile/cut_file.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "platform/message_box.h"
#include "tests/document/fake_project.h"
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
    FakeProject project;
    cutFile.Read((DEMO / "demo.cut").string());
    ReadProjectProcessSteps((DEMO / "demo.cut").string(), project);
    cutFile.SetPathName((folder / "demo.cut").string());
    ASSERT_TRUE(cutFile.Write(&project));
    EXPECT_EQ(ReadFile(folder / "demo.cut"), ReadFile(DEMO / "demo.cut"));
}

// The project file carries the mark of its GDSII file, so the first save knows demo.gds
// as the project's own and replaces it without a question.
TEST(DemoProject, FirstSaveAsksNothing) {
    TempFolder folder;
    for (const char* name : {"demo.gds", "demo.cut", "demo_polygon.txt"})
        std::filesystem::copy_file(DEMO / name, folder / name);
    GetTessaryApp().SetProfilePath((folder / "Tessary.ini").string());
    CKORVEXDoc document{GetTessaryApp()};
    GetTessaryApp().SetDocument(&document);
    platform::ScriptedMessages messages;
    ASSERT_TRUE(document.OnOpenDocument((folder / "demo.cut").string()));
    document.SetModifiedFlag();
    EXPECT_TRUE(document.OnFileSave());
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    EXPECT_FALSE(document.IsModified());
    GetTessaryApp().SetDocument(nullptr);
    GetTessaryApp().SetProfilePath({});
}
