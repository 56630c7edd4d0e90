// A layer without polygons (its last polygon deleted, given to another layer, or a layer
// added without one) is a layer of the project like any other: Save and Open keep its
// place, label, colour and steps, and an unedited Open + Save writes every file again.
#include "app/editing/command_table.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/views_fakes.h"
#include "tests/support/folder_entries.h"

#include <filesystem>
#include <map>

using namespace command;

namespace {

const std::filesystem::path DEMO =
    std::filesystem::path(testsupport::FixtureFolder()) / "../examples/demo";

class EmptyLayersTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        views = std::make_unique<CTestViews>(*document, list, editor);
        for (const auto& entry : std::filesystem::directory_iterator(DEMO))
            std::filesystem::copy_file(entry.path(), Project(entry.path().filename().string()));
        ASSERT_TRUE(document->OnOpenDocument(Project("demo.cut")));
    }
    void TearDown() override {
        document->SetViews(nullptr);
        DocumentTest::TearDown();
    }

    int RowOf(int layer) const {
        const std::vector<int> rows = list.fakeGrid.RowLayers();
        const auto found = std::find(rows.begin(), rows.end(), layer);
        return found == rows.end() ? 0 : int(found - rows.begin()) + 1;
    }
    // The label, colour and steps of layer 2, as the user gives them.
    void DressLayerTwo() {
        const int row = RowOf(2);
        list.fakeGrid.SetItemText(row, ILayerGrid::LABEL, "poly gate \"A\"");
        list.ApplyCellEdit(row, ILayerGrid::LABEL);
        views->dialogs.colourAnswers = {COLORREF(0x123456)};
        list.OnGridDoubleClick(row, ILayerGrid::COLOUR);
        document->AppendLayerStep(2, "deposit poly thick=0.1");
        document->RecordChange();
    }
    void DeleteOnlyPolygonOf(int layer) {
        editor.SelectPolygon(layer, 0);
        messages.Answer(platform::IDOK);
        editor.RunCommand(DELETE_POLYGON);
        ASSERT_TRUE(document->editedLayout.layers.at(layer).polygons.empty());
    }
    // Saves, then reopens and saves `cycles` times: each save writes what the first wrote.
    void ExpectFixedPoint(int cycles = 2) {
        ASSERT_TRUE(document->OnFileSave());
        const auto first = testsupport::EntriesIn(projectFolder);
        for (int cycle = 0; cycle < cycles; ++cycle) {
            document->OnNewDocument(); // Close
            ASSERT_TRUE(document->OnOpenDocument(Project("demo.cut")));
            document->SetModifiedFlag();
            ASSERT_TRUE(document->OnFileSave());
            for (const auto& [name, bytes] : testsupport::EntriesIn(projectFolder))
                EXPECT_EQ(bytes, first.count(name) ? first.at(name) : "<new>")
                    << name << ", cycle " << cycle;
        }
    }
    // Layer 2 as the reopened project shows it: a row without polygons, hidden, with its
    // label, colour, steps and mask-layer line.
    void ExpectLayerTwoKept() {
        const int row = RowOf(2);
        ASSERT_NE(row, 0);
        const CLayoutLayer& layer = document->editedLayout.layers.at(2);
        EXPECT_TRUE(layer.polygons.empty());
        EXPECT_FALSE(list.fakeGrid.GetCheck(row, ILayerGrid::NUMBER));
        EXPECT_EQ(list.fakeGrid.GetItemText(row, ILayerGrid::LABEL), "poly gate \"A\"");
        EXPECT_EQ(list.fakeGrid.GetItemBackground(row, ILayerGrid::COLOUR), COLORREF(0x123456));
        EXPECT_EQ(document->GetLayerStepTexts().at(2),
                  std::vector<std::string>{"deposit poly thick=0.1"});
        EXPECT_NE(ReadProject("demo.cut").find("# begin_layer 2 n change_material poly  /air"),
                  std::string::npos);
    }

    CTestLayerList list;
    CTestEditor editor;
    std::unique_ptr<CTestViews> views;
};

} // namespace

TEST_F(EmptyLayersTest, TheGateDeletedKeepsItsLayerThroughSaveCloseAndReopen) {
    DressLayerTwo();
    DeleteOnlyPolygonOf(2);
    ExpectFixedPoint(3);
    ExpectLayerTwoKept();
    EXPECT_EQ(list.fakeGrid.RowLayers(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(messages.Texts().size(), 1u) << messages.Texts().back(); // the delete's question

    // A polygon drawn into it again makes it an ordinary layer.
    CLayoutLayer& layer = document->editedLayout.layers.at(2);
    CPolyline square;
    for (auto [x, y] : {std::pair{9.0, 0.0}, {11.0, 0.0}, {11.0, 10.0}, {9.0, 10.0}})
        square.emplace_back(x, y);
    layer.AddPolygon(square);
    document->RecordChange();
    ExpectFixedPoint();
    EXPECT_EQ(document->editedLayout.layers.at(2).name, "poly gate \"A\"");
    EXPECT_EQ(ReadProject("demo.cut").find("#layer_without_polygons"), std::string::npos);
}

TEST_F(EmptyLayersTest, LayersEmptiedByMovesUndoAndRedoStayFixedPoints) {
    DressLayerTwo();
    // The gate's polygon given to layer 3 through the sheet's layer number.
    LayerSheetRequest request;
    request.kind = LayerSheetRequest::ExistingLayer;
    request.layer = 2;
    ApplyScriptedSheet(*document, request, 3);
    ASSERT_TRUE(document->editedLayout.layers.at(2).polygons.empty());
    ASSERT_EQ(document->editedLayout.layers.at(3).polygons.size(), 3u);
    // Layer 1 emptied, the delete undone and done again; the empty row moved to the top.
    DeleteOnlyPolygonOf(1);
    document->Undo();
    ASSERT_EQ(document->editedLayout.layers.at(1).polygons.size(), 1u);
    document->Redo();
    ASSERT_TRUE(document->editedLayout.layers.at(1).polygons.empty());
    list.fakeGrid.ClearSelection();
    list.fakeGrid.SelectRow(RowOf(2));
    list.RunCommand(MOVE_HIGHLIGHT_TOP);
    ASSERT_EQ(list.fakeGrid.RowLayers(), (std::vector<int>{2, 1, 3}));

    ExpectFixedPoint(3);
    ExpectLayerTwoKept();
    EXPECT_EQ(list.fakeGrid.RowLayers(), (std::vector<int>{2, 1, 3}));
    EXPECT_TRUE(document->editedLayout.layers.at(1).polygons.empty());
    EXPECT_NE(ReadProject("demo.cut").find("# begin_layer 1 p etch  silicon"), std::string::npos);

    // Undo after the reopen goes no further back than the opened project; an undone
    // label edit saves the project as it was.
    const auto saved = testsupport::EntriesIn(projectFolder);
    list.fakeGrid.SetItemText(RowOf(2), ILayerGrid::LABEL, "other");
    list.ApplyCellEdit(RowOf(2), ILayerGrid::LABEL);
    document->Undo();
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_EQ(testsupport::EntriesIn(projectFolder), saved);
}

TEST_F(EmptyLayersTest, TheLookOfALayerWithoutPolygonsReadsBackWhole) {
    const struct {
        std::string name;
        int stipple, fill;
    } looks[] = {{"", -1, 0},   {"gate", 3, 1}, {"poly gate", -1, 1},  {"a \"b\"\\c", 7, 0},
                 {"#x", -1, 0}, {"12", -1, 0},  {"line\nbreak", -1, 0}};
    for (const auto& look : looks) {
        CLayoutLayer layer;
        layer.SetLayerNumber(70000);
        layer.name = look.name;
        layer.stipple = look.stipple;
        layer.fillMode = look.fill;
        layer.SetColor(0xABCDEF);
        const std::string header = CLayerMap::FormatLayerLook(layer);
        EXPECT_EQ(header.find('\n'), std::string::npos) << header;
        CLayerMap map;
        map.layers[70000].SetLayerNumber(70000);
        ASSERT_TRUE(map.ApplyLayerLook(header)) << header;
        const CLayoutLayer& read = map.layers.at(70000);
        EXPECT_EQ(read.name, look.name) << header;
        EXPECT_EQ(read.stipple, look.stipple) << header;
        EXPECT_EQ(read.fillMode, look.fill) << header;
        EXPECT_EQ(read.GetColor(), COLORREF(0xABCDEF)) << header;
        // Never onto a layer with polygons, a missing layer or layer 0.
        map.layers[70000].AddPolygon(CPolyline());
        EXPECT_FALSE(map.ApplyLayerLook(header));
        EXPECT_FALSE(map.ApplyLayerLook("polygon, 0, 5, x #-1 #1 #0"));
        map.layers[0];
        EXPECT_FALSE(map.ApplyLayerLook("polygon, 0, 0, x #-1 #1 #0"));
    }
}
