// Polygon text with a block whose layer number cannot be read or cannot be kept (layer 0,
// a negative layer), on every way the window reads polygon text: the import of a .txt
// (into a project, merging), the import of a .gds whose conversion wrote such a text, and
// the open of a project. Each refuses the text with a message naming file and line; no
// layer -1 or 0 reaches the document or the .cut, and the project stays as it was.
#include "app/document/import/import_dialog.h"
#include "app/document/import/import_merge.h"
#include "document_fixture.h"

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

const std::string GOOD_BLOCK = "polygon, 4, 5\n0 0\n1 0\n1 1\n0 1\n\n";

// The headers of the refused block, and the field each message names.
struct BadHeader {
    std::string header;
    std::string named;
};
const BadHeader BAD_HEADERS[] = {
    {"polygon 3 nan masklayer", "\"nan\" cannot be read as a layer number"},
    {"polygon 3 abc masklayer", "\"abc\" cannot be read as a layer number"},
    {"polygon 3  masklayer", "\"masklayer\" cannot be read as a layer number"},
    {"polygon 3 1e99 masklayer", "\"1e99\" cannot be read as a layer number"},
    {"polygon, 3, 99999999999", "\"99999999999\" cannot be read as a layer number"},
    {"polygon 3", "the polygon header gives no layer number"},
    // A layer the project cannot keep: no label, step or .cut line would survive a save.
    {"polygon, 3, 0, zero #-1 #255 #0", "layer 0 is refused: a layer number must be more than 0"},
    {"polygon 3 -7 masklayer", "layer -7 is refused: a layer number must be more than 0"},
};

// A good block, then the bad one at line 7.
std::string TextWith(const std::string& header) {
    return GOOD_BLOCK + header + "\n0 0\n4 0\n0 4\n\n";
}

std::string Refusal(const std::string& path, const std::string& named) {
    return "Line 7 of " + path + ": " + named + "; nothing of this file is read!";
}

class UnreadableLayerImportTest : public DocumentTest {
protected:
    // The layout and the cut file's layers of the document, as text.
    std::string DocumentState() const {
        std::string state = document->editedLayout.FormatGdsText();
        for (const CMaskLayer& layer : document->cutFile.GetLayers())
            state += std::to_string(layer.layerNumber) + (layer.used ? "u " : "n ");
        return state;
    }
};

TEST_F(UnreadableLayerImportTest, ImportingIntoAProjectChangesNothing) {
    MakeTwoLayerProject();
    const std::string state = DocumentState();
    const auto files = testsupport::EntriesIn(projectFolder);
    CInitialImportAnswers dialog;
    for (const auto& bad : BAD_HEADERS) {
        const std::string path = Project("import.txt");
        WriteFile(path, TextWith(bad.header));
        const std::size_t before = messages.Requests().size();
        messages.Answer(platform::IDYES); // merge with the layout
        ScriptedFileChoices choice({path});
        document->OnImportCommand(ID_IMPORT_GDS_TXT_DATA, dialog);
        ASSERT_EQ(messages.Texts().size(), before + 2) << bad.header;
        EXPECT_EQ(messages.Texts().back(), Refusal(path, bad.named));
        EXPECT_EQ(DocumentState(), state) << bad.header;
        EXPECT_TRUE(document->importedLayout.layers.empty());
        EXPECT_FALSE(document->IsModified());
        EXPECT_FALSE(document->importTarget);
    }
    // Saved again, every file of the project is as it was: no "-1 n" in the .cut.
    ScriptedFileChoices choice({Project("chip.cut")});
    std::filesystem::remove(Project("import.txt"));
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_TRUE(testsupport::EntriesIn(projectFolder) == files);
    EXPECT_EQ(ReadProject("chip.cut").find("-1 "), std::string::npos);
}

TEST_F(UnreadableLayerImportTest, AConvertedGdsiiFileIsRefusedLikeText) {
    // A stand-in converter that writes the polygon text it is asked for from source.txt.
    WriteProgram("trovik", "cat \"$(dirname \"$1\")/source.txt\" > \"$3\"\n");
    WriteFile(Project("chip.gds"), "gds");
    // (Layer 0 of the converter's text is left out of the import with a word, not refused.)
    for (const auto& bad : {BAD_HEADERS[0], BAD_HEADERS[3]}) {
        WriteFile(Project("source.txt"), TextWith(bad.header));
        const std::size_t before = messages.Texts().size();
        CInitialImportAnswers dialog;
        ScriptedFileChoices choice({Project("chip.gds")});
        document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
        // The refused text is trovik's conversion, read where only the import looks: the
        // message names the GDSII file the user chose.
        ASSERT_EQ(messages.Texts().size(), before + 1) << bad.header;
        EXPECT_EQ(messages.Texts().back(),
                  Refusal("the polygon text converted from " + Project("chip.gds"), bad.named));
        EXPECT_FALSE(std::filesystem::exists(Project("chip_polygon.txt")));
        EXPECT_TRUE(document->editedLayout.layers.empty());
        EXPECT_TRUE(document->importedLayout.layers.empty());
        EXPECT_TRUE(document->cutFile.GetLayers().empty());
        EXPECT_FALSE(document->IsModified());
    }
}

TEST_F(UnreadableLayerImportTest, AProjectWhosePolygonTextHasSuchABlockDoesNotOpen) {
    MakeTwoLayerProject();
    const std::string text = Project(document->cutFile.GetGdsTxtFile());
    for (const auto& bad : BAD_HEADERS) {
        WriteFile(text, TextWith(bad.header));
        const std::size_t before = messages.Requests().size();
        EXPECT_FALSE(document->OnOpenDocument(Project("chip.cut"))) << bad.header;
        ASSERT_EQ(messages.Texts().size(), before + 1) << bad.header;
        EXPECT_EQ(messages.Texts().back(), Refusal(text, bad.named));
        EXPECT_TRUE(document->editedLayout.layers.empty());
        EXPECT_TRUE(document->cutFile.GetLayers().empty());
    }
}

} // namespace
