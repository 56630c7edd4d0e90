// The demo project of examples/demo converts end to end: trovik turns its GDSII file
// into polygon text of the layout that ships with it, and oltrane cuts it into planes.
// It ships in the form the program saves it.
#include "app/document/cutfile/cut_file.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "platform/folder_lock.h"
#include "platform/message_box.h"
#include "tests/document/fake_project.h"
#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;

namespace {

const std::filesystem::path DEMO = std::filesystem::path(FixtureFolder()) / "../examples/demo";

// Opens the project in a document and saves it, with the document marked as edited or
// not; gives the messages shown.
std::vector<std::string> OpenAndSave(const std::filesystem::path& cutPath, bool edited) {
    // The profile lives outside the project folder.
    TempFolder profile;
    GetTessaryApp().SetProfilePath((profile / "Tessary.ini").string());
    CKORVEXDoc document{GetTessaryApp()};
    GetTessaryApp().SetDocument(&document);
    platform::ScriptedMessages messages;
    EXPECT_TRUE(document.OnOpenDocument(cutPath.string()));
    if (edited)
        document.SetModifiedFlag();
    EXPECT_TRUE(document.OnFileSave());
    EXPECT_FALSE(document.IsModified());
    GetTessaryApp().SetDocument(nullptr);
    GetTessaryApp().SetProfilePath({});
    return messages.Texts();
}

} // namespace

TEST(DemoProject, ConvertsFromGdsiiToPlanesAndMaskDecks) {
    TempFolder folder;
    for (const char* name : {"demo.gds", "demo.cut"})
        std::filesystem::copy_file(DEMO / name, folder / name);

    auto trovik = RunProgram("trovik", {"demo.gds", "-o", "demo_polygon.txt"}, folder.Path());
    ASSERT_EQ(trovik.exitCode, 0) << trovik.output;

    auto oltrane =
        RunProgram("oltrane", {}, folder.Path(), "demo.cut\r\nn\r\n\r\n\r\n\r\n\r\n\r\n");
    ASSERT_EQ(oltrane.exitCode, 0) << oltrane.output;
    for (const char* name : {"zmesh.zst", "cut_zsegment.txt", "demo_mask1.msk", "demo_mask2.msk",
                             "demo_mask3.msk", "viewlayer.gnu"})
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    EXPECT_NE(ReadFile(folder / "zmesh.zst").find("z_structure"), std::string::npos);

    // trovik's polygon text holds the shipped layout: the program saves it as shipped.
    EXPECT_TRUE(OpenAndSave(folder / "demo.cut", true).empty());
    for (const char* name : {"demo_polygon.txt", "demo.gds", "demo.cut", "temp.in"})
        EXPECT_EQ(ReadFile(folder / name), ReadFile(DEMO / name)) << name;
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

// The demo ships in the form the program saves it: opened and saved, with or without an
// edit, it asks nothing and leaves every file as it is, adding none. The project file
// carries the mark of its GDSII file, so the save knows demo.gds as the project's own.
TEST(DemoProject, OpenAndSaveAskNothingAndChangeNoFile) {
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "untouched");
        TempFolder folder;
        std::map<std::string, std::string> shipped;
        for (const auto& entry : std::filesystem::directory_iterator(DEMO)) {
            const std::string name = entry.path().filename().string();
            if (name == "README.md")
                continue;
            std::filesystem::copy_file(entry.path(), folder / name);
            shipped[name] = ReadFile(entry.path());
        }
        const auto texts = OpenAndSave(folder / "demo.cut", edited);
        EXPECT_TRUE(texts.empty()) << texts.front();
        EXPECT_EQ(testsupport::EntriesIn(folder.Path()), shipped);
    }
}
