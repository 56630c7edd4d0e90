// What an import takes in is polygons the project can use, shown where the user sees them:
// a file without one imports nothing and says why, polygons without an inside are left
// out and said, a hidden layer that takes polygons is shown, layer 0 of a GDSII file is
// named with the file the user chose, and an import that takes no layer leaves no undo
// step. Whole sequences through the document: import, Save, reopen.
#include "app/document/import/import_merge.h"
#include "app/geometry/gds_writer.h"
#include "document_fixture.h"
#include "fake_import_host.h"

#include <functional>

using platform::IDYES;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class ImportTakesPolygonsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        std::filesystem::copy_file(std::string(TESSARY_BIN_DIR) + "trovik",
                                   programFolder + "trovik");
    }

    // Imports `path` with `command` (Yes to the merge question when it is asked); the texts
    // of the messages it showed.
    std::vector<std::string> Import(int command, const std::string& path,
                                    const std::function<void(ImportDialogAnswer&)>& change = {}) {
        const std::size_t before = messages.Texts().size();
        if (!document->editedLayout.layers.empty())
            messages.Answer(IDYES);
        ScriptedImportDialog dialog;
        dialog.change = change;
        ScriptedFileChoices choice({path});
        document->OnImportCommand(command, dialog);
        const std::vector<std::string> texts = messages.Texts();
        return {texts.begin() + std::ptrdiff_t(before), texts.end()};
    }

    // The layout, the cut file's layers with their use, and the undo history's size.
    std::string DocumentState() const {
        std::string state = document->editedLayout.FormatGdsText();
        for (const CMaskLayer& layer : document->cutFile.GetLayers())
            state += std::to_string(layer.layerNumber) + (layer.used ? "u " : "n ");
        return state + " steps " + std::to_string(document->undoHistory.Size());
    }
};

TEST_F(ImportTakesPolygonsTest, AFileWithoutAPolygonImportsNothingAndSaysWhy) {
    const std::string noBlock = " holds no polygon (a block \"polygon, n, layer\" with its "
                                "vertex lines, or lines of two numbers x y ended by an empty "
                                "line): nothing is imported.";
    const struct {
        const char* name;
        std::string text;
        std::string said; // after the file's path
    } cases[] = {
        {"words", "hello world\n", noBlock},
        {"words without a line end", "hello world", noBlock},
        {"empty", "", noBlock},
        {"one number a line", "1\n2\n3\n", noBlock},
        {"a number and a word", "1 x\n2 y\n3 z\n\n", noBlock},
        {"one point", "polygon, 1, 5\n3 4\n\n",
         " holds no polygon with an inside (1 polygon of fewer than 3 points at different "
         "places): nothing is imported."},
        {"one point on layer 65535", "polygon, 1, 65535\n3 4\n\n",
         " holds no polygon with an inside (1 polygon of fewer than 3 points at different "
         "places): nothing is imported."},
        {"two points and a repeat, header-less", "1 2\n3 4\n1 2\n\n5 5\n\n",
         " holds no polygon with an inside (2 polygons of fewer than 3 points at different "
         "places): nothing is imported."},
    };
    // Into an untitled document and into a saved project alike.
    for (const bool project : {false, true}) {
        if (project)
            MakeTwoLayerProject();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (project ? " into a project" : ""));
            const std::string path = root.Text() + "import.txt";
            WriteFile(path, c.text);
            const std::string state = DocumentState();
            const bool modified = document->IsModified();
            const std::vector<std::string> said = Import(ID_IMPORT_GDS_TXT_DATA, path);
            ASSERT_FALSE(said.empty());
            EXPECT_EQ(said.back(), path + c.said);
            EXPECT_EQ(DocumentState(), state);
            EXPECT_EQ(document->IsModified(), modified);
            EXPECT_TRUE(document->importedLayout.layers.empty());
        }
        EXPECT_EQ(document->CanUndo(), project);
    }
}

// Polygons without an inside are left out and counted; the rest is imported as read,
// layer 65535 among them.
TEST_F(ImportTakesPolygonsTest, PolygonsWithoutAnInsideAreLeftOutAndSaid) {
    MakeTwoLayerProject();
    const std::string path = root.Text() + "import.txt";
    WriteFile(path, "polygon, 1, 5\n3 4\n\n"
                    "polygon, 3, 65535\n0 0\n2 0\n0 2\n\n"
                    "polygon, 4, 7\n0 0\n0 0\n1 1\n0 0\n\n");
    const std::vector<std::string> said = Import(ID_IMPORT_GDS_TXT_DATA, path);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], path + ": 2 polygons of fewer than 3 points at different places are left "
                              "out of the import.");
    const auto& layers = document->editedLayout.layers;
    EXPECT_EQ(layers.count(5), 0u);
    EXPECT_EQ(layers.count(7), 0u);
    ASSERT_EQ(layers.count(65535), 1u);
    EXPECT_EQ(layers.at(65535).polygons.size(), 1u);
    // One undo step takes the import back.
    EXPECT_TRUE(document->IsModified());
    document->Undo();
    EXPECT_EQ(layers.count(65535), 0u);
    EXPECT_EQ(layers.size(), 2u);
}

// Polygons imported onto a hidden layer show it, as a paste does, and say so; the layer
// is converted and stays shown over Save and reopen.
TEST_F(ImportTakesPolygonsTest, AHiddenLayerThatTakesPolygonsIsShown) {
    MakeTwoLayerProject();
    document->editedLayout.layers.at(3).SetVisible(false);
    document->cutFile.FindLayer(3)->used = false;
    // Layer 1 is emptied and hidden as well: an import onto it shows it too.
    document->editedLayout.layers.at(1).polygons.clear();
    document->editedLayout.layers.at(1).SetVisible(false);
    document->cutFile.FindLayer(1)->used = false;
    document->RecordChange();
    ScriptedFileChoices save({Project("chip.cut")});
    ASSERT_TRUE(document->OnFileSave());

    const std::string path = root.Text() + "import.txt";
    WriteFile(path, "polygon, 3, 3\n5 5\n6 5\n5 6\n\npolygon, 3, 1\n0 0\n1 0\n0 1\n\n"
                    "polygon, 3, 8\n0 0\n1 0\n0 1\n\n");
    const std::vector<std::string> said = Import(ID_IMPORT_GDS_TXT_DATA, path);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], "The imported polygons went onto hidden layers, which are shown now: 1, 3.");
    for (int layer : {1, 3, 8}) {
        SCOPED_TRACE(layer);
        EXPECT_TRUE(document->editedLayout.layers.at(layer).visible);
        EXPECT_EQ(document->cutFile.FindLayer(layer)->used, layer != 8); // a new layer: as ever
    }
    ASSERT_TRUE(document->OnFileSave());
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    EXPECT_TRUE(document->editedLayout.layers.at(3).visible);
    EXPECT_EQ(document->editedLayout.layers.at(3).polygons.size(), 2u);
    EXPECT_TRUE(document->editedLayout.layers.at(1).visible);

    // A hidden layer that the user leaves out of the import stays hidden, without a word.
    document->editedLayout.layers.at(8).SetVisible(true);
    document->editedLayout.layers.at(3).SetVisible(false);
    document->cutFile.FindLayer(3)->used = false;
    WriteFile(path, "polygon, 3, 3\n7 7\n8 7\n7 8\n\npolygon, 3, 8\n10 10\n11 10\n10 11\n\n");
    const std::vector<std::string> unchosen = Import(
        ID_IMPORT_GDS_TXT_DATA, path, [](ImportDialogAnswer& answer) { answer.layers = {8}; });
    EXPECT_EQ(unchosen, std::vector<std::string>{MERGE_QUESTION});
    EXPECT_FALSE(document->editedLayout.layers.at(3).visible);
}

// An import that takes no layer changes nothing and leaves no undo step to take back.
TEST_F(ImportTakesPolygonsTest, AnImportThatTakesNoLayerLeavesNoUndoStep) {
    const std::string path = root.Text() + "import.txt";
    WriteFile(path, "polygon, 3, 4\n0 0\n1 0\n0 1\n\n");
    for (const bool project : {false, true}) {
        SCOPED_TRACE(project);
        if (project)
            MakeTwoLayerProject();
        const std::string state = DocumentState();
        const bool canUndo = document->CanUndo();
        const std::vector<std::string> said =
            Import(ID_IMPORT_GDS_TXT_DATA, path,
                   [](ImportDialogAnswer& answer) { answer.layers.clear(); });
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back(), "No layer was chosen: nothing is imported.");
        EXPECT_EQ(DocumentState(), state);
        EXPECT_EQ(document->CanUndo(), canUndo);
        EXPECT_FALSE(document->IsModified());
    }
}

// Layer 0 is the window's rule: the converter writes it, the import leaves it out and names
// the GDSII file the user chose; the other layers are imported, or nothing is and the
// message says layer 0 is why. A text the import puts beside the GDSII file holds no
// layer 0 either, so the project it makes opens again.
TEST_F(ImportTakesPolygonsTest, LayerZeroOfAGdsiiFileIsNamedWithTheFile) {
    const std::string box = "0 0\n4 0\n4 3\n0 3\n\n";
    const std::string both = root.Text() + "zero and two.gds";
    WriteFile(both, gdsii::BuildGdsStream("polygon, 4, 0\n" + box + "polygon, 4, 2\n" + box +
                                          "polygon, 4, 0\n" + box));
    const std::string zeroOnly = root.Text() + "zero.gds";
    WriteFile(zeroOnly, gdsii::BuildGdsStream("polygon, 4, 0\n" + box));
    const std::string leftOut = ": the polygons on layer 0 are left out (a layout's layers are "
                                "numbered from 1)";

    MakeTwoLayerProject();
    std::vector<std::string> said = Import(ID_IMPORT_GDSII_DATA, both);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], both + leftOut + "; the other layers are converted");
    EXPECT_EQ(document->editedLayout.layers.at(2).polygons.size(), 1u);
    EXPECT_EQ(document->editedLayout.layers.count(0), 0u);
    EXPECT_TRUE(document->IsModified());

    ScriptedFileChoices save({Project("chip.cut")});
    ASSERT_TRUE(document->OnFileSave());
    const std::string state = DocumentState();
    said = Import(ID_IMPORT_GDSII_DATA, zeroOnly);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1],
              zeroOnly + leftOut + "; it holds no polygon on another layer: nothing is imported.");
    EXPECT_EQ(DocumentState(), state);
    EXPECT_FALSE(document->IsModified());
}

// Into the untitled document the GDSII file becomes the project, its text beside it: that
// text holds no layer 0, so the project opens again.
TEST_F(ImportTakesPolygonsTest, ATextPutBesideTheGdsiiFileHoldsNoLayerZero) {
    const std::string box = "0 0\n4 0\n4 3\n0 3\n\n";
    const std::string gds = root.Text() + "zero and two.gds";
    WriteFile(gds, gdsii::BuildGdsStream("polygon, 4, 0\n" + box + "polygon, 4, 2\n" + box));
    const std::vector<std::string> said = Import(ID_IMPORT_GDSII_DATA, gds);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], gds + ": the polygons on layer 0 are left out (a layout's layers are "
                             "numbered from 1); the other layers are converted");
    EXPECT_EQ(document->editedLayout.layers.count(0), 0u);
    const std::string beside = root.Text() + "zero and two_polygon.txt";
    const std::string text = ReadFile(beside);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "polygon 4 2 masklayer2") << text;
    EXPECT_EQ(text.find("polygon 4 0 "), std::string::npos) << text;
    CLayerMap reopened;
    EXPECT_EQ(reopened.ReadGdsTextFile(beside, {}), GdsTextRead::Blocks);
    EXPECT_EQ(reopened.layers.size(), 1u);
}

// A GDSII file without any polygon imports nothing: the message gives the converter's
// reason, naming the file; the project stays as it was, with no undo step.
TEST_F(ImportTakesPolygonsTest, AGdsiiFileWithoutAPolygonImportsNothing) {
    const std::string empty = root.Text() + "empty.gds";
    WriteFile(empty, gdsii::BuildGdsStream(""));
    for (const bool project : {false, true}) {
        SCOPED_TRACE(project ? "into a project" : "into an untitled document");
        if (project) {
            MakeTwoLayerProject();
            ScriptedFileChoices save({Project("chip.cut")});
            ASSERT_TRUE(document->OnFileSave());
        }
        const std::string state = DocumentState();
        const bool canUndo = document->CanUndo();
        const std::vector<std::string> said = Import(ID_IMPORT_GDSII_DATA, empty);
        ASSERT_EQ(said.size(), project ? 2u : 1u);
        EXPECT_NE(said.back().find(empty + ": the file holds no polygon (boundary, box or "
                                           "path): nothing written"),
                  std::string::npos)
            << said.back();
        EXPECT_NE(said.back().find("nothing is imported"), std::string::npos) << said.back();
        EXPECT_EQ(DocumentState(), state);
        EXPECT_EQ(document->CanUndo(), canUndo);
        EXPECT_FALSE(document->IsModified());
        EXPECT_FALSE(std::filesystem::exists(root.Text() + "empty_polygon.txt"));
    }
}

} // namespace
