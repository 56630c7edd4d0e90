// The GDSII file every save writes beside the project: which existing file it replaces
// without asking, and what it tells about the parts of the layout it leaves out.
#include "app/document/import/import_dialog.h"
#include "app/document/import/import_merge.h"
#include "app/geometry/gds_writer.h"
#include "document_fixture.h"
#include "tests/geometry/gds_record_reader.h"
#include "tests/support/folder_entries.h"

#include <map>

using platform::IDNO;
using platform::IDYES;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class GdsCopyTest : public DocumentTest {
protected:
    // Opens the project in a new document, changes it and saves it with `answer` ready
    // for a question; gives the texts of the messages shown.
    std::vector<std::string> ReopenAndSave(int answer) {
        CKORVEXDoc reopened{GetTessaryApp()};
        GetTessaryApp().SetDocument(&reopened);
        platform::ScriptedMessages answers({answer});
        EXPECT_TRUE(reopened.OnOpenDocument(Project("chip.cut")));
        reopened.SetModifiedFlag();
        EXPECT_TRUE(reopened.OnFileSave());
        EXPECT_FALSE(reopened.IsModified());
        GetTessaryApp().SetDocument(document.get());
        return answers.Texts();
    }

    // The layers of the boundaries of a GDSII file of the project folder, or at `path`.
    std::vector<int> GdsLayers(const std::string& name) const { return GdsLayersAt(Project(name)); }
    static std::vector<int> GdsLayersAt(const std::string& path) {
        std::vector<int> layers;
        for (const gdstest::Boundary& b : gdstest::ReadBoundaries(ReadFile(path)))
            layers.push_back(b.layer);
        return layers;
    }

    // Opens `cutPath` in a new document and saves it unchanged; gives the messages shown.
    std::vector<std::string> OpenAndSave(const std::string& cutPath) {
        CKORVEXDoc reopened{GetTessaryApp()};
        GetTessaryApp().SetDocument(&reopened);
        platform::ScriptedMessages answers({IDNO});
        EXPECT_TRUE(reopened.OnOpenDocument(cutPath));
        EXPECT_TRUE(reopened.OnFileSave());
        GetTessaryApp().SetDocument(document.get());
        return answers.Texts();
    }
};

// The mark line of a project file, empty when it has none.
std::string MarkLine(const std::string& cutText) {
    const std::size_t start = cutText.find("#gds_file_written");
    return start == std::string::npos ? std::string()
                                      : cutText.substr(start, cutText.find('\r', start) - start);
}

// A unit square with its lower left corner at (x, y).
CPolyline Square(double x, double y) {
    CPolyline square;
    for (auto [dx, dy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
        square.emplace_back(x + dx, y + dy);
    return square;
}

bool Mentions(const std::vector<std::string>& texts, const std::string& part) {
    return texts.size() == 1 && texts[0].find(part) != std::string::npos;
}

TEST_F(GdsCopyTest, ImportSourceIsReplacedOnlyWhenTheUserSaysYesAlsoAfterAReopen) {
    // chip.gds converted by the real trovik into a new project saved as chip.cut.
    std::filesystem::copy_file(std::string(TESSARY_BIN_DIR) + "trovik", programFolder + "trovik");
    const std::string source = Project("chip.gds");
    const std::string imported = gdsii::BuildGdsStream("polygon, 4, 6\n0 0\n4 0\n4 2.5\n0 2.5\n\n");
    WriteFile(source, imported);
    {
        ScriptedFileChoices choice({source});
        CInitialImportAnswers dialog;
        document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
    }
    ASSERT_EQ(document->editedLayout.layers.count(6), 1u);
    document->editedLayout.layers[6].AddPolygon(Square(10, 10));
    {
        // Save As writes the GDSII file too, so it asks first.
        ScriptedFileChoices choice({Project("chip.cut")});
        platform::ScriptedMessages answers({IDNO});
        ASSERT_TRUE(document->OnFileSaveAs());
        EXPECT_TRUE(Mentions(answers.Texts(), source + " was not written by this project"));
    }
    ASSERT_EQ(ReadFile(source), imported);
    EXPECT_EQ(MarkLine(ReadProject("chip.cut")), "");

    // Every save asks again; No leaves the file byte for byte and the save succeeds.
    for (int round = 0; round < 2; ++round) {
        const auto texts = ReopenAndSave(IDNO);
        EXPECT_TRUE(Mentions(texts, source + " was not written by this project")) << round;
        EXPECT_EQ(ReadFile(source), imported) << round;
    }
    EXPECT_TRUE(Mentions(ReopenAndSave(IDYES), source));
    EXPECT_EQ(GdsLayers("chip.gds"), (std::vector<int>{6, 6}));
    // Now the file is the project's own: replaced without a question.
    EXPECT_TRUE(ReopenAndSave(IDNO).empty());
    EXPECT_EQ(GdsLayers("chip.gds"), (std::vector<int>{6, 6}));
}

TEST_F(GdsCopyTest, OwnGdsiiFileIsReplacedWithoutAskingAfterAReopen) {
    MakeTwoLayerProject();
    EXPECT_EQ(GdsLayers("chip.gds"), (std::vector<int>{1, 3}));
    CKORVEXDoc reopened{GetTessaryApp()};
    GetTessaryApp().SetDocument(&reopened);
    platform::ScriptedMessages answers({IDNO});
    ASSERT_TRUE(reopened.OnOpenDocument(Project("chip.cut")));
    reopened.editedLayout.layers.at(3).AddPolygon(Square(5, 5));
    reopened.SetModifiedFlag();
    ASSERT_TRUE(reopened.OnFileSave());
    EXPECT_TRUE(answers.Texts().empty());
    EXPECT_EQ(GdsLayers("chip.gds"), (std::vector<int>{1, 3, 3}));
    GetTessaryApp().SetDocument(document.get());
}

TEST_F(GdsCopyTest, GdsiiFilePutThereByHandIsKeptOnNo) {
    const std::string hand = "a GDSII file of the user";
    // Put there before the first save of the project.
    WriteFile(Project("chip.gds"), hand);
    {
        platform::ScriptedMessages answers({IDNO});
        MakeTwoLayerProject();
        EXPECT_TRUE(Mentions(answers.Texts(), Project("chip.gds")));
        EXPECT_FALSE(document->IsModified());
    }
    EXPECT_EQ(ReadProject("chip.gds"), hand);
    EXPECT_TRUE(std::filesystem::exists(Project("chip_polygon.txt")));

    // Put in place of the project's own file after a save.
    EXPECT_TRUE(Mentions(ReopenAndSave(IDYES), Project("chip.gds")));
    EXPECT_EQ(GdsLayers("chip.gds"), (std::vector<int>{1, 3}));
    WriteFile(Project("chip.gds"), hand);
    EXPECT_TRUE(Mentions(ReopenAndSave(IDNO), Project("chip.gds")));
    EXPECT_EQ(ReadProject("chip.gds"), hand);
}

TEST_F(GdsCopyTest, SaveAsIntoAnEmptyFolderWritesTheWholeProjectAtOnce) {
    MakeTwoLayerProject();
    const std::string other = root.Text() + "other/";
    std::filesystem::create_directories(other);
    {
        ScriptedFileChoices choice({other + "renamed.cut"});
        ASSERT_TRUE(document->OnFileSaveAs());
    }
    EXPECT_TRUE(messages.Texts().empty());
    // The copy has polygon text of its own, named after it; the GDSII file of the new name
    // is written from it with the rest, and the project file marks exactly that file.
    const auto saved = testsupport::EntriesIn(other);
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "renamed_polygon.txt");
    for (const char* name : {"renamed.cut", "renamed_polygon.txt", "renamed.gds", "temp.in"})
        EXPECT_EQ(saved.count(name), 1u) << name;
    EXPECT_EQ(GdsLayersAt(other + "renamed.gds"), (std::vector<int>{1, 3}));
    const std::string mark = MarkLine(saved.at("renamed.cut"));
    EXPECT_EQ(
        mark.rfind("#gds_file_written " + std::to_string(saved.at("renamed.gds").size()) + " ", 0),
        0u)
        << mark;
    // The first save with the new name comes from the old project; the copy then saves
    // as it is, asking nothing and changing nothing.
    EXPECT_TRUE(OpenAndSave(other + "renamed.cut").empty());
    for (const auto& [name, bytes] : saved)
        EXPECT_EQ(ReadFile(other + name), bytes) << name;
}

TEST_F(GdsCopyTest, SaveAsIntoAFolderWithAnotherProjectsGdsiiFileAsksFirst) {
    MakeTwoLayerProject();
    const std::string foreign = "the GDSII file of another project";
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        const std::string other = root.Text() + "other" + std::to_string(answer) + "/";
        std::filesystem::create_directories(other);
        WriteFile(other + "chip.gds", foreign);
        ScriptedFileChoices choice({other + "chip.cut"});
        platform::ScriptedMessages answers({answer});
        ASSERT_TRUE(document->OnFileSaveAs());
        EXPECT_TRUE(Mentions(answers.Texts(), other + "chip.gds was not written by this project"));
        const std::string cut = ReadFile(other + "chip.cut");
        if (answer == IDNO) {
            // Kept, and the project file marks no GDSII file: the next save asks again.
            EXPECT_EQ(ReadFile(other + "chip.gds"), foreign);
            EXPECT_EQ(MarkLine(cut), "");
            EXPECT_EQ(OpenAndSave(other + "chip.cut").size(), 1u);
        } else {
            EXPECT_EQ(GdsLayersAt(other + "chip.gds"), (std::vector<int>{1, 3}));
            EXPECT_NE(MarkLine(cut), "");
            EXPECT_TRUE(OpenAndSave(other + "chip.cut").empty());
        }
    }
}

TEST_F(GdsCopyTest, WhatTheGdsiiFileLeavesOutIsShownInOneMessage) {
    // Layer 40000 is no GDSII layer; the hole of layer 5 lies in no polygon.
    ASSERT_TRUE(document->editedLayout.ReadGdsTextFrom(
        "polygon, 4, 1\n0 0\n1 0\n1 1\n0 1\n\n"
        "polygon, 4, 5\n0 0\n1 0\n1 1\n0 1\n\n"
        "polygon, 4, 5 #-1 #0 #0 #1 -hole\n5 5\n6 5\n6 6\n5 6\n\n"
        "polygon, 4, 40000\n0 0\n1 0\n1 1\n0 1\n\n"
        "polygon, 3, 40000\n2 0\n3 0\n3 1\n\n"));
    document->cutFile.AddMissingLayers({1, 5, 40000});
    document->SetModifiedFlag();
    ScriptedFileChoices choice({Project("chip.cut")});
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_FALSE(document->IsModified());
    const std::string gds = Project("chip.gds");
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The GDSII file " + gds +
                                       " leaves out part of the layout:\n"
                                       "layer 5: 1 hole (inside no polygon of the layer)\n"
                                       "layer 40000: 2 polygons (the layer number is outside "
                                       "the GDSII layers 0 to 32767)"});
    EXPECT_EQ(messages.Requests().at(0).kind, platform::MessageKind::Ok);
    EXPECT_EQ(GdsLayers("chip.gds"), (std::vector<int>{1, 5}));
}

} // namespace
