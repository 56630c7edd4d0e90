// "Import GDS" of the project's own GDSII file: trovik's output is the project's polygon
// text. Until the user takes the import, the saved polygon text stays; a cancelled or
// refused import, or a failed run, leaves it byte for byte.
#include "app/document/import/import_merge.h"
#include "app/geometry/gds_writer.h"
#include "document_fixture.h"
#include "fake_import_host.h"

using platform::IDNO;
using platform::IDYES;
using testsupport::WriteFile;

namespace {

// Two crossing squares of layer 5: the crossing warning asks after the merge.
const std::string CROSSING = "polygon, 4, 5\n0 0\n10 0\n10 10\n0 10\n\n"
                             "polygon, 4, 5\n5 5\n15 5\n15 15\n5 15\n\n";

class OwnGdsiiImportTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        std::filesystem::copy_file(std::string(TESSARY_BIN_DIR) + "trovik",
                                   programFolder + "trovik");
        MakeTwoLayerProject();
        WriteFile(Project("chip.gds"), gdsii::BuildGdsStream(CROSSING));
        saved = ReadProject("chip_polygon.txt");
    }

    // Import GDS of chip.gds, merged, with `answers` for the questions after the replace
    // question; `cancel` answers the import dialog with Cancel.
    void ImportOwnGds(std::vector<int> answers, bool cancel) {
        answers.insert(answers.begin(), {IDYES, IDYES}); // merge, replace the polygon text
        platform::ScriptedMessages scripted(answers);
        ScriptedImportDialog dialog;
        if (cancel)
            dialog.change = [](ImportDialogAnswer& answer) { answer.import = false; };
        ScriptedFileChoices choice({Project("chip.gds")});
        document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
        texts = scripted.Texts();
    }

    // The project as saved: its polygon text byte for byte, nothing beside it, the layout
    // and the modified flag as they were.
    void ExpectAsSaved() {
        EXPECT_EQ(ReadProject("chip_polygon.txt"), saved);
        EXPECT_FALSE(std::filesystem::exists(Project("chip_polygon.txt.previous")));
        EXPECT_EQ(document->editedLayout.layers.count(5), 0u);
        EXPECT_FALSE(document->IsModified());
    }

    std::string saved;
    std::vector<std::string> texts;
};

TEST_F(OwnGdsiiImportTest, TheQuestionNamesTheProjectsPolygonTextAndCancelKeepsIt) {
    ImportOwnGds({}, true);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1], "By importing the new GDS file, the existing files will be replaced, are "
                        "you sure to proceed?\n\nchip_polygon.txt is the polygon text of this "
                        "project: it is replaced once you confirm the import; a cancelled "
                        "import keeps it.");
    ExpectAsSaved();
}

TEST_F(OwnGdsiiImportTest, NoToTheCrossingWarningKeepsThePolygonText) {
    ImportOwnGds({IDNO}, false);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[2].find("Layer number 5"), std::string::npos) << texts[2];
    ExpectAsSaved();
}

TEST_F(OwnGdsiiImportTest, AKilledOrFailingTrovikKeepsThePolygonText) {
    WriteFile(Project("source.txt"), CROSSING);
    for (const std::string end : {"kill -9 $$\n", "exit 1\n"}) {
        SCOPED_TRACE(end);
        std::filesystem::remove(programFolder + "trovik");
        WriteProgram("trovik", "cat \"$(dirname \"$1\")/source.txt\" > \"$3\"\n" + end);
        ImportOwnGds({}, false);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_TRUE(texts[2].starts_with("trovik failed;")) << texts[2];
        ExpectAsSaved();
    }
}

TEST_F(OwnGdsiiImportTest, AConfirmedImportReplacesThePolygonTextWithTrovikOutput) {
    ImportOwnGds({IDYES}, false);
    EXPECT_EQ(document->editedLayout.layers.at(5).polygons.size(), 2u);
    EXPECT_TRUE(document->IsModified());
    CLayerMap converted;
    ASSERT_TRUE(converted.ReadGdsText(Project("chip_polygon.txt")));
    EXPECT_EQ(converted.layers.size(), 1u);
    EXPECT_EQ(converted.layers.at(5).polygons.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(Project("chip_polygon.txt.previous")));
}

// A GDSII file whose polygon text is new leaves no polygon text when the import is
// cancelled; the question before a file that is not the project's does not name it.
TEST_F(OwnGdsiiImportTest, ACancelledImportOfAnotherFileLeavesTheFolderAsItWas) {
    WriteFile(Project("other.gds"), gdsii::BuildGdsStream(CROSSING));
    platform::ScriptedMessages scripted;
    ScriptedImportDialog dialog;
    dialog.change = [](ImportDialogAnswer& answer) { answer.import = false; };
    {
        ScriptedFileChoices choice({Project("other.gds")});
        document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
    }
    EXPECT_FALSE(std::filesystem::exists(Project("other_polygon.txt")));
    WriteFile(Project("other_polygon.txt"), "earlier\n");
    {
        ScriptedFileChoices choice({Project("other.gds")});
        document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
    }
    EXPECT_EQ(ReadProject("other_polygon.txt"), "earlier\n");
    ASSERT_EQ(scripted.Texts().size(), 3u); // merge, merge, replace
    EXPECT_EQ(scripted.Texts()[2], "By importing the new GDS file, the existing files will be "
                                   "replaced, are you sure to proceed?");
    ExpectAsSaved();
}

} // namespace
