// A merging import changes only what it imports: the project keeps its unit, so every
// polygon, range and cut of it keeps its size in micrometres, and the imported layers take
// that unit. A factor that cannot keep the imported data imports nothing.
#include "app/document/cutfile/number_text.h"
#include "app/document/import/import_dialog.h"
#include "app/document/import/import_merge.h"
#include "document_fixture.h"
#include "fake_import_host.h"

#include <cmath>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

const std::filesystem::path DEMO =
    std::filesystem::path(testsupport::FixtureFolder()) / "../examples/demo";

// Two rectangles in micrometres: layer 2 beside the gate, a new layer 7.
const std::string TWO_RECTANGLES = "polygon, 4, 2, imported #-1 #255 #0\n30 0\n34 0\n34 2\n30 2\n\n"
                                   "polygon, 4, 7, new #-1 #65280 #0\n0 0\n4 0\n4 2.5\n0 2.5\n\n";

class ImportKeepsProjectTest : public DocumentTest {
protected:
    // The demo with its .cut's unit factor replaced by `unitFactor`.
    void OpenDemoWithUnit(const std::string& unitFactor) {
        for (const auto& entry : std::filesystem::directory_iterator(DEMO))
            std::filesystem::copy_file(entry.path(), Project(entry.path().filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
        std::string cut = ReadProject("demo.cut");
        cut.replace(cut.find("unit_factor 1"), 13, "unit_factor " + unitFactor);
        WriteFile(Project("demo.cut"), cut);
        ASSERT_TRUE(document->OnOpenDocument(Project("demo.cut")));
    }
    void Import(IImportDialog& dialog) {
        WriteFile(Project("two.txt"), TWO_RECTANGLES);
        messages.Answer(platform::IDYES); // merge with the layout
        ScriptedFileChoices choice({Project("two.txt")});
        document->OnImportCommand(ID_IMPORT_GDS_TXT_DATA, dialog);
    }
    // Every vertex of a layer times `factor`, as text.
    std::string Physical(int layer, double factor) const {
        std::string text;
        for (const CPolyline& polygon : document->editedLayout.layers.at(layer).polygons)
            for (const auto& vertex : polygon)
                text += std::to_string(vertex.x * factor) + "," +
                        std::to_string(vertex.y * factor) + " ";
        return text;
    }
    std::string DocumentState() const {
        std::string state = document->editedLayout.FormatGdsText();
        for (const CMaskLayer& layer : document->cutFile.GetLayers())
            state += std::to_string(layer.layerNumber) + (layer.used ? "u " : "n ");
        float x0, x1;
        document->cutFile.GetXRange(x0, x1);
        return state + std::to_string(document->cutFile.GetUnitFactor()) + " " +
               std::to_string(x0) + " " + std::to_string(x1);
    }
};

} // namespace

TEST_F(ImportKeepsProjectTest, AMergeKeepsTheProjectUnitAndEverySize) {
    const struct {
        std::string projectUnit;
        double dialogFactor;
    } cases[] = {{"0.5", 1}, {"0.5", 0.001}, {"2", 1}, {"1e30", 1}, {"1e-30", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.projectUnit + " " + std::to_string(c.dialogFactor));
        document->OnNewDocument();
        OpenDemoWithUnit(c.projectUnit);
        // The unit as the converter reads it from the .cut file.
        const double u = AsWritten(document->cutFile.GetUnitFactor());
        const std::string gate = Physical(2, u), contacts = Physical(3, u);
        float x0, x1, y0, y1;
        document->cutFile.GetXRange(x0, x1);
        document->cutFile.GetYRange(y0, y1);

        ScriptedImportDialog dialog;
        dialog.change = [&](ImportDialogAnswer& answer) { answer.unitFactor = c.dialogFactor; };
        Import(dialog);
        ASSERT_EQ(document->editedLayout.layers.at(7).polygons.size(), 1u);
        EXPECT_EQ(document->cutFile.GetUnitFactor(), float(u));
        EXPECT_EQ(Physical(3, u), contacts);
        // The gate and the imported rectangle beside it, each at its size in micrometres.
        const double f = c.dialogFactor;
        std::string beside;
        for (auto [x, y] : {std::pair{30.0, 0.0}, {34.0, 0.0}, {34.0, 2.0}, {30.0, 2.0}})
            beside += std::to_string(x * f) + "," + std::to_string(y * f) + " ";
        EXPECT_EQ(Physical(2, u), gate + beside);
        const auto& rectangle = document->editedLayout.layers.at(7).polygons[0];
        EXPECT_NEAR(rectangle[2].x * u, 4 * f, 4 * f * 1e-6);
        EXPECT_NEAR(rectangle[2].y * u, 2.5 * f, 2.5 * f * 1e-6);
        float after0, after1, after2, after3;
        document->cutFile.GetXRange(after0, after1);
        document->cutFile.GetYRange(after2, after3);
        EXPECT_EQ(std::vector<float>({after0, after1, after2, after3}),
                  std::vector<float>({x0, x1, y0, y1}));

        // Saved and reopened, the project says the same.
        ASSERT_TRUE(document->OnFileSave());
        EXPECT_NE(ReadProject("demo.cut").find("unit_factor " + FormatReal(u) + "\r\n"),
                  std::string::npos);
        const std::string imported = Physical(7, u);
        ASSERT_TRUE(document->OnOpenDocument(Project("demo.cut")));
        EXPECT_EQ(Physical(7, u), imported);
        EXPECT_EQ(Physical(3, u), contacts);
    }
}

TEST_F(ImportKeepsProjectTest, AFactorThatCannotKeepTheDataImportsNothing) {
    const struct {
        std::string projectUnit;
        double dialogFactor;
        std::string message;
    } cases[] = {
        {"1", 0, "The unit factor must be a positive number!"},
        {"1", -1, "The unit factor must be a positive number!"},
        {"1", std::nan(""), "The unit factor must be a positive number!"},
        {"1", 1e38, "With this unit factor the imported data reach 3.400000e+39 um"},
        {"1", 1e-300, "With this unit factor the imported data shrink onto one point!"},
        {"0", 1,
         "The project's unit factor (unit_factor 0 in its .cut file) is not a positive "
         "number: no coordinate can be brought into its unit."},
        {"-0.5", 1, "The project's unit factor (unit_factor -0.5 in its .cut file)"},
        // 34 um in units of 1e-38 um are more than a float holds.
        {"1e-38", 1, "With this unit factor the imported data reach"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.projectUnit + " " + std::to_string(c.dialogFactor));
        document->OnNewDocument();
        OpenDemoWithUnit(c.projectUnit);
        const std::string state = DocumentState();
        const std::size_t before = messages.Texts().size();
        ScriptedImportDialog dialog;
        dialog.change = [&](ImportDialogAnswer& answer) { answer.unitFactor = c.dialogFactor; };
        Import(dialog);
        ASSERT_EQ(messages.Texts().size(), before + 2); // the merge question, the refusal
        const std::string message = messages.Texts().back();
        EXPECT_TRUE(message.starts_with(c.message)) << message;
        EXPECT_TRUE(message.ends_with("\nNothing is imported.")) << message;
        EXPECT_EQ(DocumentState(), state);
        EXPECT_FALSE(document->IsModified());
        EXPECT_FALSE(document->CanUndo());
    }
}

// What was changed in the cut file since the last save stays, and the point-density
// reduction thins only the imported polygons.
TEST_F(ImportKeepsProjectTest, AMergeChangesNothingItDoesNotImport) {
    OpenDemoWithUnit("1");
    document->cutFile.SetXRange(2, 18);
    document->cutFile.FindLayer(3)->polarity = 'n';
    CPolyline pentagon; // a vertex on a straight edge
    for (auto [x, y] : {std::pair{0.0, 0.0}, {5.0, 0.0}, {10.0, 0.0}, {10.0, 1.0}, {0.0, 1.0}})
        pentagon.emplace_back(x, y);
    document->editedLayout.layers.at(1).AddPolygon(pentagon);
    document->RecordChange();
    ScriptedImportDialog dialog;
    dialog.change = [](ImportDialogAnswer& answer) { answer.maxAngle = 170; };
    WriteFile(Project("pentagon.txt"), "polygon, 5, 7\n0 0\n5 0\n10 0\n10 1\n0 1\n\n");
    messages.Answer(platform::IDYES);
    ScriptedFileChoices choice({Project("pentagon.txt")});
    document->OnImportCommand(ID_IMPORT_GDS_TXT_DATA, dialog);
    ASSERT_EQ(document->editedLayout.layers.count(7), 1u);
    EXPECT_EQ(document->editedLayout.layers.at(7).polygons.at(0).size(), 4u);
    EXPECT_EQ(document->editedLayout.layers.at(1).polygons.back().size(), 5u);
    float x0, x1;
    document->cutFile.GetXRange(x0, x1);
    EXPECT_EQ(std::make_pair(x0, x1), std::make_pair(2.0f, 18.0f));
    EXPECT_EQ(document->cutFile.FindLayer(3)->polarity, 'n');
    EXPECT_NE(document->cutFile.FindLayer(7), document->cutFile.GetLayers().end());
}

// The import alone, on the host interface: a project without a cut file gets the default
// one, in micrometres, and the data in micrometres.
TEST(ImportMergeUnit, WithoutACutFileTheDataIsInMicrometres) {
    testsupport::TempFolder folder;
    const std::string path = (folder / "two.txt").string();
    WriteFile(path, TWO_RECTANGLES);
    FakeImportHost host;
    ScriptedImportDialog dialog;
    dialog.change = [](ImportDialogAnswer& answer) { answer.unitFactor = 0.001; };
    host.SetImportTarget(true);
    ASSERT_EQ(ImportPolygonData(host, dialog, path), 1);
    EXPECT_EQ(host.cutFile.GetGdsTxtFile(), "_polygon.txt");
    EXPECT_EQ(host.cutFile.GetUnitFactor(), 1.0f);
    EXPECT_NEAR(host.edited.layers.at(7).polygons[0][2].x, 0.004, 1e-12);
}
