// "Import GDS" into a saved project, of its own GDSII file or of another project's: a
// merge only reads the GDSII file. trovik converts, and logs, where only the import looks;
// every saved file stays as saved until the user saves, whatever the answers, and a window
// killed at any question or in the import dialog finds every file as saved.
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

using Files = std::map<std::string, std::string>;

class OwnGdsiiImportTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        std::filesystem::copy_file(std::string(TESSARY_BIN_DIR) + "trovik",
                                   programFolder + "trovik");
        MakeTwoLayerProject(); // layer 3 carries the label "gate" in the polygon text
        WriteFile(Project("chip.gds"), gdsii::BuildGdsStream(CROSSING));
        saved = testsupport::EntriesIn(projectFolder);
    }

    // Import GDS of `gds`, merged, with `answers` for the questions after the merge
    // question; `cancel` answers the import dialog with Cancel. At every question and in
    // the dialog, the folders in `watched` must hold what they held before: a window
    // killed then finds them so.
    void Import(const std::string& gds, std::vector<int> answers, bool cancel,
                const std::vector<std::pair<std::string, Files>>& watched) {
        answers.insert(answers.begin(), IDYES); // merge
        std::size_t next = 0;
        texts.clear();
        auto checkFolders = [&watched](const std::string& moment) {
            for (const auto& [folder, files] : watched)
                EXPECT_EQ(testsupport::EntriesIn(folder), files) << moment << " in " << folder;
        };
        const platform::MessageHandler previous =
            platform::SetMessageHandler([&](const platform::MessageRequest& request) {
                texts.push_back(request.text);
                checkFolders("at the question \"" + request.text + "\"");
                return next < answers.size() ? answers[next++] : IDYES;
            });
        ScriptedImportDialog dialog;
        dialog.change = [&](ImportDialogAnswer& answer) {
            checkFolders("in the import dialog");
            answer.import = !cancel;
        };
        {
            ScriptedFileChoices choice({gds});
            document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
        }
        platform::SetMessageHandler(previous);
        EXPECT_EQ(dialog.requests.size(), 1u);
    }

    // The project as saved: every file of its folder byte for byte, the layout and the
    // modified flag as they were.
    void ExpectAsSaved() {
        EXPECT_EQ(testsupport::EntriesIn(projectFolder), saved);
        EXPECT_EQ(document->editedLayout.layers.count(5), 0u);
        EXPECT_FALSE(document->IsModified());
    }

    Files saved;
    std::vector<std::string> texts;
};

// Cancel in the dialog, No to the crossing warning: the project is as saved; no question
// asks to replace anything, for nothing is replaced.
TEST_F(OwnGdsiiImportTest, CancelledOrRefusedImportsLeaveTheProjectAsSaved) {
    Import(Project("chip.gds"), {}, true, {{projectFolder, saved}});
    EXPECT_EQ(texts, std::vector<std::string>{MERGE_QUESTION});
    ExpectAsSaved();

    Import(Project("chip.gds"), {IDNO}, false, {{projectFolder, saved}});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find("Layer number 5"), std::string::npos) << texts[1];
    ExpectAsSaved();
}

TEST_F(OwnGdsiiImportTest, AKilledOrFailingTrovikLeavesTheProjectAsSaved) {
    WriteFile(Project("source.txt"), CROSSING);
    saved = testsupport::EntriesIn(projectFolder);
    for (const std::string end : {"kill -9 $$\n", "exit 1\n"}) {
        SCOPED_TRACE(end);
        std::filesystem::remove(programFolder + "trovik");
        WriteProgram("trovik", "cat \"$(dirname \"$1\")/source.txt\" > \"$3\"\n" + end);
        platform::ScriptedMessages scripted({IDYES});
        ScriptedImportDialog dialog;
        ScriptedFileChoices choice({Project("chip.gds")});
        document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
        ASSERT_EQ(scripted.Texts().size(), 2u);
        EXPECT_TRUE(scripted.Texts()[1].starts_with("trovik failed;")) << scripted.Texts()[1];
        EXPECT_TRUE(dialog.requests.empty());
        ExpectAsSaved();
    }
}

// Confirmed at every question, the merge lives in the window only: the polygon text on
// disk is the saved one, with its label, until Save; New answered No keeps it so, and the
// project opens again with its layers.
TEST_F(OwnGdsiiImportTest, AConfirmedImportChangesNoFileUntilSave) {
    Import(Project("chip.gds"), {IDYES}, false, {{projectFolder, saved}});
    EXPECT_EQ(document->editedLayout.layers.at(5).polygons.size(), 2u);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(testsupport::EntriesIn(projectFolder), saved);

    {
        platform::ScriptedMessages scripted({IDNO}); // do not save
        ASSERT_TRUE(document->SaveModified());
        document->OnNewDocument();
    }
    EXPECT_EQ(testsupport::EntriesIn(projectFolder), saved);
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    EXPECT_EQ(document->editedLayout.layers.size(), 2u);
    EXPECT_EQ(document->editedLayout.layers.at(3).name, "gate");

    // Saved, the merged layout is the project's.
    Import(Project("chip.gds"), {IDYES}, false, {{projectFolder, saved}});
    ASSERT_TRUE(document->OnFileSave());
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    EXPECT_EQ(document->editedLayout.layers.at(5).polygons.size(), 2u);
    EXPECT_EQ(document->editedLayout.layers.at(3).name, "gate");
}

// The GDSII file of another project, and the folder it lies in, are only read: that
// project's polygon text, its log and every other file stay as they were.
TEST_F(OwnGdsiiImportTest, ImportingAnotherProjectsGdsiiChangesNothingOfIt) {
    const std::string other = root.Text() + "other copy/";
    std::filesystem::create_directories(other);
    for (const auto& [name, bytes] : saved)
        WriteFile(other + name, bytes);
    WriteFile(other + "trovik.log", "the last conversion's log\n");
    const Files otherFiles = testsupport::EntriesIn(other);
    Import(other + "chip.gds", {IDYES}, false, {{projectFolder, saved}, {other, otherFiles}});
    EXPECT_EQ(texts.size(), 2u); // merge, crossing warning
    EXPECT_EQ(document->editedLayout.layers.at(5).polygons.size(), 2u);
    EXPECT_EQ(testsupport::EntriesIn(other), otherFiles);
    EXPECT_EQ(testsupport::EntriesIn(projectFolder), saved);
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "chip_polygon.txt");
}

// An untitled project takes the GDSII file as its layout: the conversion goes beside it,
// asking first when that name is taken, and naming the file and its project. No leaves it
// as it was; Yes replaces it only once the import is taken.
TEST_F(OwnGdsiiImportTest, AnUntitledImportAsksBeforeTakingAnotherProjectsPolygonText) {
    document->OnNewDocument();
    const std::string question = "By importing the new GDS file, the existing files will be "
                                 "replaced, are you sure to proceed?\n\nThe file replaced is " +
                                 Project("chip_polygon.txt") +
                                 ", the polygon text of the project " + Project("chip.cut") + ".";
    {
        platform::ScriptedMessages scripted({IDNO});
        ScriptedImportDialog dialog;
        ScriptedFileChoices choice({Project("chip.gds")});
        document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
        EXPECT_EQ(scripted.Texts(), std::vector<std::string>{question});
        EXPECT_TRUE(dialog.requests.empty());
        EXPECT_EQ(testsupport::EntriesIn(projectFolder), saved);
    }
    document->OnNewDocument();
    platform::ScriptedMessages scripted({IDYES, IDYES});
    ScriptedImportDialog dialog;
    dialog.change = [this](ImportDialogAnswer&) {
        EXPECT_EQ(testsupport::EntriesIn(projectFolder), saved); // a window killed now keeps it
    };
    ScriptedFileChoices choice({Project("chip.gds")});
    document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
    ASSERT_EQ(scripted.Texts().size(), 2u);
    EXPECT_EQ(scripted.Texts()[0], question);
    CLayerMap converted;
    ASSERT_TRUE(converted.ReadGdsText(Project("chip_polygon.txt")));
    EXPECT_EQ(converted.layers.size(), 1u);
    EXPECT_EQ(converted.layers.at(5).polygons.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(Project("trovik.log")));
}

} // namespace
