// The per-layer text export: file text, file names, refused names and the written files.
#include "app/document/import/layer_text_export.h"

#include "app/document/cutfile/file_choice.h"
#include "document_fixture.h"
#include "platform/message_box.h"

#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace {

CPolyline Polygon(std::initializer_list<std::pair<double, double>> points) {
    CPolyline polygon;
    for (auto [x, y] : points)
        polygon.push_back({x, y});
    return polygon;
}

CLayerMap TwoLayers() {
    CLayerMap layout;
    layout.layers[3].polygons = {Polygon({{0, 0}, {2.5, 0}, {2.5, 1}}), Polygon({{-1, 7}})};
    layout.layers[12].polygons = {Polygon({{1000, 2000}})};
    return layout;
}

TEST(LayerTextExport, FormatsVerticesWithEightBlanksAndAnEmptyLineAfterEachPolygon) {
    const CLayerMap layout = TwoLayers();
    EXPECT_EQ(FormatLayerText(layout.layers.at(3), 1.0f, false),
              "0        0\n2.5        0\n2.5        1\n\n-1        7\n\n");
    EXPECT_EQ(FormatLayerText(layout.layers.at(12), 0.001f, true), "1        -2\n\n");
    EXPECT_EQ(FormatLayerText(CLayoutLayer(), 1.0f, false), "");
    CLayoutLayer fine;
    fine.polygons = {Polygon({{1.23456789, 123456789}})};
    EXPECT_EQ(FormatLayerText(fine, 1.0f, false), "1.23457        1.23457e+08\n\n");
}

// The unit factor scales every coordinate: it is a positive number the export can hold.
TEST(LayerTextExport, FactorsThatScaleAndFactorsRefused) {
    for (const std::string taken : {"1", "0.001", " 2.5 ", "1e5", "+3"})
        EXPECT_EQ(LayerTextFactorProblem(taken), "") << taken;
    for (const std::string refused :
         {"0", "-1", "", "x", "1 2", "nan", "inf", "1e400", "1e39", "1e-45"})
        EXPECT_NE(LayerTextFactorProblem(refused), "") << refused;
    const std::string why = LayerTextFactorProblem("0");
    EXPECT_EQ(why.rfind("unit_factor must be from ", 0), 0u) << why;
    EXPECT_NE(why.find(", not 0: "), std::string::npos) << why;
}

TEST(LayerTextExport, NamesAndRefusedNames) {
    EXPECT_EQ(LayerTextFileName("GDS_layer", 12), "GDS_layer12.txt");
    EXPECT_EQ(LayerTextFileName("out.TXT", 12), "out.TXT");
    EXPECT_EQ(LayerTextFileName("a%s", 1), "a%s1.txt");

    const struct {
        std::string name;
        std::size_t layers;
        bool refused;
    } cases[] = {
        {"", 1, true},      {"GDS_layer", 5, false}, {"out.TXT", 1, false}, {"out.txt", 2, true},
        {"sub/x", 1, true}, {".", 1, true},          {"..", 1, true},       {"..x", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!CheckLayerTextName(c.name, c.layers).empty(), c.refused) << c.name;
    EXPECT_EQ(CheckLayerTextName("", 1), "Please type the output filename!");
}

TEST(LayerTextExport, WritesOneFilePerPresentLayerAndReportsUncreatableFiles) {
    testsupport::TempFolder folder;
    const CLayerMap layout = TwoLayers();
    LayerTextExport request;
    request.layers = {3, 12, 40};
    request.folder = folder.Path().string();
    // An old file is replaced whole; layer 40 is not in the layout and gives no file.
    testsupport::WriteFile(folder / "GDS_layer3.txt", std::string(500, 'x'));
    EXPECT_TRUE(WriteLayerTexts(layout, request).empty());
    EXPECT_EQ(testsupport::ReadFile(folder / "GDS_layer3.txt"),
              FormatLayerText(layout.layers.at(3), 1.0f, false));
    EXPECT_EQ(testsupport::ReadFile(folder / "GDS_layer12.txt"), "1000        2000\n\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "GDS_layer40.txt"));

    // A folder in place of one file: that path is reported, the other file is still written.
    std::filesystem::remove(folder / "GDS_layer3.txt");
    std::filesystem::create_directory(folder / "GDS_layer3.txt");
    std::filesystem::remove(folder / "GDS_layer12.txt");
    const auto failed = WriteLayerTexts(layout, request);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].first, (folder / "GDS_layer3.txt").string());
    EXPECT_EQ(failed[0].second, "it is a folder");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "GDS_layer12.txt"));

    // A missing folder: every file is reported.
    request.folder = (folder / "missing").string();
    EXPECT_EQ(WriteLayerTexts(layout, request).size(), 2u);
    // No folder: nothing is written or reported.
    request.folder.clear();
    EXPECT_TRUE(WriteLayerTexts(layout, request).empty());
}

} // namespace

namespace {

TEST(LayerTextExport, OkFlowRefusesNamesAsksForAFolderAndReportsFailures) {
    testsupport::TempFolder folder;
    const CLayerMap layout = TwoLayers();
    LayerTextExport request;
    request.layers = {3, 12};

    { // A ".txt" name for two layers: refused, nothing asked or written, the dialog stays.
        platform::ScriptedMessages messages;
        ScriptedFileChoices choices({folder.Text()});
        request.baseName = "out.txt";
        EXPECT_FALSE(RunLayerTextExport(layout, request, false, ""));
        EXPECT_EQ(messages.Texts().size(), 1u);
        EXPECT_TRUE(choices.Requests().empty());
        request.baseName = "GDS_layer";
    }
    { // The picked folder gets the files.
        platform::ScriptedMessages messages;
        ScriptedFileChoices choices({folder.Text()});
        EXPECT_TRUE(RunLayerTextExport(layout, request, false, ""));
        ASSERT_EQ(choices.Requests().size(), 1u);
        EXPECT_EQ(choices.Requests()[0].kind, FileChoiceKind::Folder);
        EXPECT_EQ(choices.Requests()[0].title, "Please Pick a Directory");
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_TRUE(std::filesystem::exists(folder / "GDS_layer3.txt"));
        EXPECT_TRUE(std::filesystem::exists(folder / "GDS_layer12.txt"));
    }
    { // Cancelled picker: the message, nothing written, the dialog closes.
        platform::ScriptedMessages messages;
        ScriptedFileChoices choices;
        request.baseName = "other";
        EXPECT_TRUE(RunLayerTextExport(layout, request, false, ""));
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please select output path first!"});
        EXPECT_FALSE(std::filesystem::exists(folder / "other3.txt"));
    }
    { // Project folder with a folder in place of a file: reported.
        platform::ScriptedMessages messages;
        std::filesystem::create_directory(folder / "other12.txt");
        EXPECT_TRUE(RunLayerTextExport(layout, request, true, folder.Text()));
        EXPECT_TRUE(std::filesystem::exists(folder / "other3.txt"));
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Can't create the file " + folder.Text() +
                                           "other12.txt!\nit is a folder"});
    }
}

} // namespace

// Export from a saved project: no name that a project owns is ever written, and another
// existing file is replaced only on Yes.

namespace {

class ProjectLayerExportTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MakeTwoLayerProject(); // layer 3 carries the label "gate" in the polygon text
        // Another project in the same folder, whose polygon text has a name of its own.
        testsupport::WriteFile(Project("other.cut"), "gdstxt_file theirs.txt\r\n");
        testsupport::WriteFile(Project("theirs.txt"), "their layout\n");
        testsupport::WriteFile(Project("other.txt"), "the user's notes\n");
    }
    // Export of layer 1 as `name` into the project folder, with `answers`.
    bool Export(const std::string& name, std::vector<int> answers = {}) {
        LayerTextExport request;
        request.layers = {1};
        request.baseName = name;
        platform::ScriptedMessages scripted(answers);
        const bool closed = RunLayerTextExport(document->editedLayout, request, true, projectFolder,
                                               document->GetKnownProject());
        texts = scripted.Texts();
        return closed;
    }
    std::vector<std::string> texts;
};

TEST_F(ProjectLayerExportTest, AFileOfAProjectIsRefusedWithTheReason) {
    const auto files = testsupport::EntriesIn(projectFolder);
    const struct {
        std::string name, role, project;
    } cases[] = {
        {"chip_polygon.txt", "the polygon text", "chip.cut"},
        {"chip_polygon_processed.txt", "the processed copy of the polygon text", "chip.cut"},
        {"theirs.txt", "the polygon text", "other.cut"},
        {"theirs_processed.txt", "the processed copy of the polygon text", "other.cut"},
        {"temp.in.txt", "", ""}, // no file of a project: written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.role.empty()) {
            EXPECT_TRUE(Export(c.name));
            EXPECT_TRUE(texts.empty());
            std::filesystem::remove(Project(c.name));
            continue;
        }
        EXPECT_FALSE(Export(c.name));
        EXPECT_EQ(texts, std::vector<std::string>{"The file " + Project(c.name) + ", " + c.role +
                                                  " of the project " + Project(c.project) +
                                                  ", is not replaced by an export. Please type "
                                                  "another output file name!"});
    }
    EXPECT_EQ(testsupport::EntriesIn(projectFolder), files);
    // The project opens with its layers and the label its polygon text carries.
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    EXPECT_EQ(document->editedLayout.layers.size(), 2u);
    EXPECT_EQ(document->editedLayout.layers.at(3).name, "gate");
}

// A project's polygon text in a folder below its .cut is that project's too: an export into
// that folder under its name is refused, naming the project.
TEST_F(ProjectLayerExportTest, APolygonTextBelowItsProjectIsRefusedNamingTheProject) {
    const std::string sub = projectFolder + "sub/deeper/";
    std::filesystem::create_directories(sub);
    testsupport::WriteFile(Project("nested.cut"), "gdstxt_file sub/deeper/poly.txt\r\n");
    testsupport::WriteFile(sub + "poly.txt", "polygon 3 1\n0 0\n1 0\n1 1\n\n");
    LayerTextExport request;
    request.layers = {1};
    request.baseName = "poly.txt";
    platform::ScriptedMessages scripted({platform::IDYES});
    EXPECT_FALSE(RunLayerTextExport(document->editedLayout, request, true, sub,
                                    document->GetKnownProject()));
    EXPECT_EQ(scripted.Texts(),
              std::vector<std::string>{"The file " + sub +
                                       "poly.txt, the polygon text of the "
                                       "project " +
                                       Project("nested.cut") +
                                       ", is not replaced by an export. Please type another "
                                       "output file name!"});
    EXPECT_EQ(testsupport::ReadFile(sub + "poly.txt"), "polygon 3 1\n0 0\n1 0\n1 1\n\n");
}

TEST_F(ProjectLayerExportTest, TheNamesAProjectOwnsBesideItsPolygonText) {
    // .cut, .gds and temp.in cannot be export names (they do not end in .txt), but the
    // check knows them, for the folder of any other writer.
    const KnownProject open = document->GetKnownProject();
    for (const auto& [name, role] :
         std::vector<std::pair<std::string, std::string>>{{"chip.cut", "the project file"},
                                                          {"chip.gds", "the GDSII file"},
                                                          {"temp.in", "the process deck"},
                                                          {"other.cut", "the project file"},
                                                          {"other.gds", "the GDSII file"}}) {
        const auto owner = FindProjectOwning(Project(name), open);
        ASSERT_TRUE(owner) << name;
        EXPECT_EQ(owner->role, role) << name;
    }
    EXPECT_FALSE(FindProjectOwning(Project("other.txt"), open));
    // A .cut that is a FIFO is not read, and blocks nothing.
    ASSERT_EQ(mkfifo(Project("fifo.cut").c_str(), 0600), 0);
    EXPECT_FALSE(FindProjectOwning(Project("notes.txt"), open));
}

TEST_F(ProjectLayerExportTest, AnotherExistingFileIsReplacedOnlyOnYes) {
    EXPECT_FALSE(Export("other.txt", {platform::IDNO}));
    EXPECT_EQ(texts, std::vector<std::string>{"The file " + Project("other.txt") +
                                              " already exists. Replace it?"});
    EXPECT_EQ(ReadProject("other.txt"), "the user's notes\n");
    EXPECT_TRUE(Export("other.txt", {platform::IDYES}));
    EXPECT_EQ(ReadProject("other.txt"), "0        0\n4        0\n4        2.5\n0        2.5\n\n");
}

// A FIFO at the export's name is refused with the reason before any question offers to
// replace it, and stays.
TEST_F(ProjectLayerExportTest, AFifoAtTheNameIsRefusedBeforeAnyQuestion) {
    ASSERT_EQ(::mkfifo(Project("pipe.txt").c_str(), 0666), 0);
    EXPECT_FALSE(Export("pipe.txt", {platform::IDYES}));
    EXPECT_EQ(texts, std::vector<std::string>{
                         "Can not export to " + Project("pipe.txt") +
                         " (it is a FIFO, device or socket, which is never replaced): "
                         "please type another output file name!"});
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(Project("pipe.txt"))));
}

} // namespace
