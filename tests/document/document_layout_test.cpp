// Layout files read into the document, the view switches and what the windows are told.
#include "document_fixture.h"

#include <sys/stat.h>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// This header form is separated by spaces and may end in a layer name: four vertices on layer 2
// called metal, then three on layer 5 without a name.
const std::string TWO_POLYGONS = "polygon 4 2 metal\n0 0\n10 0\n10 1\n0 1\n\n"
                                 "polygon 3 5\n0 0\n1 0\n0 1\n\n";

// Records what the document asks of its windows.
class RecordingViews : public IDocumentViews {
public:
    // Counted, so that a test can tell one request from none or several.
    void StoreLayersInDocument() override { ++stores; }
    void RefreshLayerGrid() override {}
    std::set<int> GetAllMaskLayers() override { return {}; }
    void ResetLayoutView() override {}
    void InvalidateLayoutView(bool) override {}
    void SetDrawingExtents(double xmin, double xmax, double ymin, double ymax, double xs,
                           double ys) override {
        // Kept in the order xmin, xmax, ymin, ymax, which differs from the usual pairing of
        // corners.
        extents = {xmin, xmax, ymin, ymax};
        xStretch = xs;
        yStretch = ys;
    }
    void ClearProcessPanel() override {}
    void SetConverterMode(bool) override {}

    int stores = 0;
    std::vector<double> extents;
    double xStretch = 0.0, yStretch = 0.0;
};

} // namespace

// The upper-case extension shows that case does not matter. A result of 1 means that the file was
// read, 0 that it was refused.
TEST_F(DocumentTest, LayoutFilesAreReadByTheirExtension) {
    WriteFile(Project("A.TXT"), TWO_POLYGONS);
    EXPECT_EQ(document->ImportLayoutFile(Project("A.TXT")), 1);
    EXPECT_EQ(document->editedLayout.layers.at(2).name, "metal");
    EXPECT_EQ(document->editedLayout.layers.count(5), 1u);
    EXPECT_EQ(document->editedLayout.fileName, Project("A.TXT"));

    // The file exists, so the refusal comes from its type and gives the first message below.
    WriteFile(Project("a.cut"), "");
    EXPECT_EQ(document->ImportLayoutFile(Project("a.cut")), 0);
    // A file that cannot be read is named, with the reason.
    EXPECT_EQ(document->ImportLayoutFile(Project("none.txt")), 0);
    // A folder with a text extension passes the type check and has to be caught when it is read.
    std::filesystem::create_directory(Project("folder.txt"));
    EXPECT_EQ(document->ImportLayoutFile(Project("folder.txt")), 0);
    // The whole list is compared, so the successful import must have shown nothing and each
    // failure exactly one message, in this order.
    EXPECT_EQ(
        messages.Texts(),
        (std::vector<std::string>{
            "The file type is not supported by this program, please "
            "try *.gds or *.cut or the gds txt file *.txt!",
            "Can't open the Tessary file!\n" + Project("none.txt") + ": No such file or directory",
            "Can't open the Tessary file!\n" + Project("folder.txt") + ": it is a folder"}));

    // With the import-target flag, blocks go to the imported layout.
    document->importTarget = true;
    EXPECT_TRUE(document->ParsePolygonBlock("polygon 3 9\n0 0\n1 0\n0 1\n"));
    EXPECT_EQ(document->importedLayout.layers.count(9), 1u);
    EXPECT_EQ(document->editedLayout.layers.count(9), 0u);
    // The keyword must match as a whole word; merely starting with "polygon" is not enough.
    EXPECT_FALSE(document->ParsePolygonBlock("polygons 3 9\n0 0\n"));
}

// An import into an untitled project makes the GDSII file the project: its conversion goes
// beside it, but only after a question that names the file it replaces, and only once the
// import is taken.
TEST_F(DocumentTest, GdsImportAsksBeforeReplacingItsPolygonText) {
    // The script logs its arguments beside itself and writes a unit square on layer 2 to its third
    // argument, whatever the input holds.
    WriteProgram("trovik", "printf '%s|' \"$@\" > \"$0.args\"\n"
                           "printf 'polygon 4 2\\n0 0\\n1 0\\n1 1\\n0 1\\n\\n' > \"$3\"\n");
    WriteFile(Project("my chip.Gds"), "gds");
    // The text's name is the GDSII file's stem plus a suffix, with the extension recognised in any
    // case. Other file types give an empty path.
    EXPECT_EQ(document->GetPolygonTextPath(Project("my chip.Gds")), Project("my chip_polygon.txt"));
    EXPECT_EQ(document->GetPolygonTextPath(Project("my chip.txt")), "");
    WriteFile(Project("my chip_polygon.txt"), "old text");
    document->importTarget = true;
    {
        // Declined first: the import returns 0 and the old text must be untouched.
        platform::ScriptedMessages answers({platform::IDNO});
        EXPECT_EQ(document->ImportLayoutFile(Project("my chip.Gds")), 0);
        EXPECT_EQ(answers.Texts(),
                  std::vector<std::string>{"By importing the new GDS file, the existing files "
                                           "will be replaced, are you sure to proceed?\n\nThe "
                                           "file replaced is " +
                                           Project("my chip_polygon.txt") + "."});
        EXPECT_EQ(ReadProject("my chip_polygon.txt"), "old text");
    }
    platform::ScriptedMessages answers({platform::IDYES});
    EXPECT_EQ(document->ImportLayoutFile(Project("my chip.Gds")), 1);
    EXPECT_EQ(ReadFile(programFolder + "trovik.args"),
              Project("my chip.Gds") + "|-o|my chip_polygon.txt|");
    EXPECT_EQ(document->importedLayout.layers.count(2), 1u);
    // The layout is already imported, but the new text is held back. The old file stays on disk
    // until SettleConvertedText(true) puts the conversion in its place.
    EXPECT_EQ(ReadProject("my chip_polygon.txt"), "old text");
    document->SettleConvertedText(true);
    const std::string converted = ReadProject("my chip_polygon.txt");
    EXPECT_EQ(converted, "polygon 4 2\n0 0\n1 0\n1 1\n0 1\n\n");

    // A converter that writes nothing: reported, nothing imported, the text kept.
    WriteProgram("trovik", "exit 1\n");
    // The same recorder is still in force, so it gets a further answer for the third import.
    answers.Answer(platform::IDYES);
    EXPECT_EQ(document->ImportLayoutFile(Project("my chip.Gds")), 0);
    // The failed import left nothing pending, so settling must keep the text of the earlier
    // conversion.
    document->SettleConvertedText(true);
    EXPECT_EQ(ReadProject("my chip_polygon.txt"), converted);
    EXPECT_NE(answers.Texts().back().find("trovik"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Project("trovik.log")));
}

// A FIFO where the conversion's polygon text would go: refused with the reason before the
// question offers to replace it; the FIFO stays.
TEST_F(DocumentTest, GdsImportRefusesAFifoAtItsPolygonTextBeforeAsking) {
    // This converter would succeed, so the refusal can come only from what occupies the output
    // path.
    WriteProgram("trovik", "printf 'polygon 4 2\\n0 0\\n1 0\\n1 1\\n0 1\\n\\n' > \"$3\"\n");
    WriteFile(Project("chip.gds"), "gds");
    ASSERT_EQ(::mkfifo(Project("chip_polygon.txt").c_str(), 0666), 0);
    document->importTarget = true;
    platform::ScriptedMessages answers({platform::IDYES});
    EXPECT_EQ(document->ImportLayoutFile(Project("chip.gds")), 0);
    // A yes was ready, but the refusal is the sole message, so the question was never asked.
    EXPECT_EQ(answers.Texts(), std::vector<std::string>{
                                   "Can not write the polygon text " + Project("chip_polygon.txt") +
                                   " (it is a FIFO, device or socket, which is never "
                                   "replaced)!"});
    // The status is taken without opening the path, since opening a FIFO to read would block with
    // no writer.
    EXPECT_TRUE(
        std::filesystem::is_fifo(std::filesystem::symlink_status(Project("chip_polygon.txt"))));
    EXPECT_TRUE(document->importedLayout.layers.empty());
}

TEST_F(DocumentTest, ATruncatedPolygonTextOpensWithWhatItHolds) {
    MakeTwoLayerProject();
    std::string text = ReadProject("chip_polygon.txt");
    // The search starts at 10 to skip the header at the start of the text and finds the second
    // one. Keeping 12 characters from there leaves "polygon" and five more, so layer 1 is complete
    // and the next block breaks off in its header.
    text.resize(text.find("polygon", 10) + 12);
    WriteFile(Project("chip_polygon.txt"), text);
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    EXPECT_EQ(document->editedLayout.layers.count(1), 1u);
    // Opening a damaged text neither marks the project as changed nor writes the text back, so
    // what remains of the file is preserved.
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(ReadProject("chip_polygon.txt"), text);
}

TEST_F(DocumentTest, GarbagePlaneFileGivesNoPlanes) {
    MakeTwoLayerProject();
    WriteFile(Project("zmesh.zst"), "z_structure uniform_zseg_from=x &&\n\x01\x02garbage");
    document->ReloadCutResults();
    // Either outcome is accepted: no lines at all, or a first line without segments. The order of
    // the test matters, as the first line may be read only if there is one.
    EXPECT_TRUE(document->cutPlanes.lines.empty() || document->cutPlanes.lines[0].segments.empty());
}

TEST_F(DocumentTest, FitAndSaveTellTheViews) {
    RecordingViews views;
    document->SetViews(&views);
    CLayoutLayer wide;
    wide.SetLayerNumber(1);
    CPolyline strip;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 1.0}, {0.0, 1.0}})
        strip.emplace_back(x, y);
    wide.AddPolygon(strip);
    document->editedLayout.layers[1] = wide;
    // The cut ranges cover just 1 by 1, so the extents expected below can come only from the
    // layout.
    document->cutFile.SetXRange(0.0f, 1.0f);
    document->cutFile.SetYRange(0.0f, 1.0f);
    document->FitViewToLayout();
    EXPECT_EQ(views.extents, (std::vector<double>{0, 100, 0, 1}));
    // The strip is 100 wide and 1 high. Its height is stretched by 10 to make it visible, its
    // width is not, and the extents stay in unstretched coordinates.
    EXPECT_DOUBLE_EQ(views.yStretch, 10.0);
    EXPECT_DOUBLE_EQ(views.xStretch, 1.0);

    ScriptedFileChoices choice({projectFolder + "wide.cut"});
    ASSERT_TRUE(document->OnFileSave());
    // One save asks the views for their layers once; fitting the view did not ask.
    EXPECT_EQ(views.stores, 1);
    // The views are destroyed before TearDown releases the document, so the document must let go
    // of the pointer first.
    document->SetViews(nullptr);
}

TEST_F(DocumentTest, ProcessedViewKeepsTheUnprocessedLayout) {
    MakeTwoLayerProject();
    CLayerMap processed;
    processed.fileName = projectFolder + "chip_polygon_processed.txt";
    // The project has no layer 8, so its presence tells which layout is shown.
    processed.layers[8].SetLayerNumber(8);
    document->processedLayout = processed;
    document->OnProcessedView();
    // The repeated call matters: if it stored the current layout again, the processed one would
    // replace the kept original and the preview could not bring it back.
    document->OnProcessedView();
    EXPECT_EQ(document->editedLayout.layers.count(8), 1u);
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "chip_polygon_processed.txt");
    document->OnPreviewView();
    EXPECT_EQ(document->editedLayout.layers.size(), 2u);
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "chip_polygon.txt");
    EXPECT_EQ(document->processedView, 0);
}

TEST_F(DocumentTest, FileOpenAsksForACutFile) {
    MakeTwoLayerProject();
    // Empties the document, so the two layers checked below must come from the file.
    document->OnNewDocument();
    ScriptedFileChoices choice({projectFolder + "chip.cut"});
    GetTessaryApp().OnFileOpen();
    EXPECT_EQ(document->editedLayout.layers.size(), 2u);
    EXPECT_EQ(choice.Requests().at(0).filter, "Cut Files(*.cut)|*.cut||");
    EXPECT_EQ(GetTessaryApp().GetProjectDir(), projectFolder);
    // The single scripted choice is used up, which acts as a cancelled dialog.
    GetTessaryApp().OnFileOpen(); // cancelled: nothing changes
    EXPECT_EQ(document->editedLayout.layers.size(), 2u);
}

TEST_F(DocumentTest, LayerVisibilityFollowsTheCutFile) {
    MakeTwoLayerProject();
    document->cutFile.FindLayer(3)->used = false;
    // Copies the used flag of each mask layer to the visibility of the layout layer with the same
    // number.
    document->ApplyMaskLayerVisibility();
    EXPECT_TRUE(document->editedLayout.layers.at(1).visible);
    EXPECT_FALSE(document->editedLayout.layers.at(3).visible);
    document->cutFile.AddMissingLayers({9});
    // The list names the layers to use. Layer 9, which the layout lacks, is dropped; layer 1,
    // which it has, stays but is switched off; layer 3 is switched on again.
    document->UpdateCutFileLayers({3});
    EXPECT_EQ(document->cutFile.GetLayers().size(), 2u);
    EXPECT_FALSE(document->cutFile.FindLayer(1)->used);
    EXPECT_TRUE(document->cutFile.FindLayer(3)->used);
    EXPECT_EQ(document->GetMaxLayerNumber(), 3);
}
