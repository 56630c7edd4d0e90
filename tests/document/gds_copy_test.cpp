// The GDSII file every save writes beside the project: which existing file it replaces
// without asking, and what it tells about the parts of the layout it leaves out.
#include "app/document/import/import_dialog.h"
#include "app/document/import/import_merge.h"
#include "app/geometry/gds_writer.h"
#include "document_fixture.h"
#include "tests/geometry/gds_record_reader.h"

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

    // The layers of the boundaries of a GDSII file.
    std::vector<int> GdsLayers(const std::string& name) const {
        std::vector<int> layers;
        for (const gdstest::Boundary& b : gdstest::ReadBoundaries(ReadProject(name)))
            layers.push_back(b.layer);
        return layers;
    }
};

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
        ScriptedFileChoices choice({Project("chip.cut")});
        ASSERT_TRUE(document->OnFileSaveAs());
    }
    ASSERT_EQ(ReadFile(source), imported);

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

TEST_F(GdsCopyTest, SaveAsWritesTheLayoutIntoTheGdsiiFileOfTheNewName) {
    MakeTwoLayerProject();
    {
        ScriptedFileChoices choice({Project("renamed.cut")});
        ASSERT_TRUE(document->OnFileSaveAs());
    }
    ASSERT_TRUE(document->OnFileSave());
    // The polygon text keeps its name; the GDSII file is written from it.
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "chip_polygon.txt");
    EXPECT_EQ(GdsLayers("renamed.gds"), (std::vector<int>{1, 3}));
    EXPECT_TRUE(messages.Texts().empty());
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
