// Preview View and Processed View are two editors of one project. A save from a view whose
// layout was taken before the other view's last save names what it would take back of that
// save and asks; No writes nothing. The layer list ticks the layers of the view shown, so
// that what a view draws is what "3D save and cut" converts. The shipped demo project is
// edited through the layer list and the layout view as a user edits it.
#include "app/document/two_views.h"
#include "app/editing/command_table.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/views_fakes.h"
#include "tests/support/folder_entries.h"

#include <filesystem>
#include <optional>

using namespace command;

namespace {

namespace fs = std::filesystem;

const fs::path DEMO = fs::path(testsupport::FixtureFolder()) / "../examples/demo";

class TwoViewsSaveTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        views = std::make_unique<CTestViews>(*document, list, editor);
        OpenDemo();
    }
    void TearDown() override {
        document->SetViews(nullptr);
        DocumentTest::TearDown();
    }

    void DeletePolygon(int layer, int index) {
        editor.SelectPolygon(layer, index);
        messages.Answer(platform::IDOK);
        editor.RunCommand(DELETE_POLYGON);
    }
    // The layer's row right-clicked, "Delete" chosen and confirmed.
    void DeleteLayer(int layer) {
        list.menuAnswer = DELETE_LAYERS;
        messages.Answer(platform::IDOK);
        list.OnGridRightClick(RowOf(layer), ILayerGrid::NUMBER);
    }
    int RowOf(int layer) const {
        const std::vector<int> rows = list.fakeGrid.RowLayers();
        const auto found = std::find(rows.begin(), rows.end(), layer);
        return found == rows.end() ? 0 : int(found - rows.begin()) + 1;
    }
    // The left x of each polygon of `layer` in the saved polygon text.
    std::vector<double> SavedLeftEdges(int layer) const {
        CLayerMap saved;
        EXPECT_TRUE(saved.ReadGdsText(Project("demo_polygon.txt")));
        std::vector<double> edges;
        if (saved.layers.count(layer) != 0)
            for (const CPolyline& polygon : saved.layers.at(layer).polygons) {
                double minX = 0, maxX = 0, minY = 0, maxY = 0;
                polygon.GetExtents(minX, maxX, minY, maxY);
                edges.push_back(minX);
            }
        return edges;
    }
    void OpenDemo() {
        for (const auto& entry : fs::directory_iterator(projectFolder))
            fs::remove_all(entry.path());
        for (const auto& entry : fs::directory_iterator(DEMO))
            fs::copy_file(entry.path(), Project(entry.path().filename().string()));
        ASSERT_TRUE(document->OnOpenDocument(Project("demo.cut")));
    }
    // Saves, giving `answer` to the save's question when there is one; the messages the
    // save showed.
    std::vector<std::string> Save(bool& saved, std::optional<int> answer = {}) {
        const std::size_t before = messages.Texts().size();
        if (answer)
            messages.Answer(*answer);
        saved = document->OnFileSave();
        const std::vector<std::string> texts = messages.Texts();
        return {texts.begin() + long(before), texts.end()};
    }

    CTestLayerList list;
    CTestEditor editor;
    std::unique_ptr<CTestViews> views;
};

} // namespace

// The left contact deleted in Preview View, unsaved; the right one deleted in Processed View
// and saved; Save in Preview View: the right contact does not come back unasked.
TEST_F(TwoViewsSaveTest, AContactSavedAsDeletedInOneViewComesBackOnlyAsTheUserAgrees) {
    DeletePolygon(3, 0);
    document->OnProcessedView();
    DeletePolygon(3, 1);
    bool saved = false;
    EXPECT_EQ(Save(saved), std::vector<std::string>{});
    ASSERT_TRUE(saved);
    EXPECT_EQ(SavedLeftEdges(3), std::vector<double>{4});
    const auto savedInProcessed = testsupport::EntriesIn(projectFolder);

    document->OnPreviewView();
    const std::vector<std::string> asked = Save(saved, platform::IDNO);
    EXPECT_FALSE(saved);
    ASSERT_EQ(asked.size(), 1u);
    const std::string& question = asked[0];
    EXPECT_NE(question.find("saved from the Processed View"), std::string::npos) << question;
    EXPECT_NE(question.find("brings back layer 3: the polygon in x 14 to 16, y 4 to 6"),
              std::string::npos)
        << question;
    // The view's own deletion is its edit, not something it takes back.
    EXPECT_EQ(question.find("x 4 to 6"), std::string::npos) << question;
    EXPECT_EQ(testsupport::EntriesIn(projectFolder), savedInProcessed);
    EXPECT_TRUE(document->IsModified());

    // Asked again, Yes saves the view as it is; both views show it from then on.
    EXPECT_EQ(Save(saved, platform::IDYES), asked);
    ASSERT_TRUE(saved);
    EXPECT_EQ(SavedLeftEdges(3), std::vector<double>{14});
    EXPECT_FALSE(document->IsModified());
    document->OnProcessedView();
    EXPECT_EQ(document->editedLayout.layers.at(3).polygons.size(), 1u);
    EXPECT_EQ(Save(saved), std::vector<std::string>{});
    EXPECT_TRUE(saved);
}

// The gate emptied in Processed View (its polygon or the whole layer deleted) and saved there,
// which unticks or removes it; back in Preview View, which still draws the gate: the layer
// list ticks it with its statements, and the save and the converter take it.
TEST_F(TwoViewsSaveTest, ALayerThatHoldsPolygonsInTheSavingViewIsTickedAndConverted) {
    GetTessaryApp().SetExeDir(testsupport::BinFolder());
    for (const bool wholeLayer : {false, true}) {
        SCOPED_TRACE(wholeLayer ? "layer deleted" : "polygon deleted");
        OpenDemo();
        DeletePolygon(3, 0);
        document->OnProcessedView();
        if (wholeLayer)
            DeleteLayer(2);
        else
            DeletePolygon(2, 0);
        ASSERT_TRUE(document->OnFileSave());
        EXPECT_EQ(SavedLeftEdges(2), std::vector<double>{});

        document->OnPreviewView();
        // An edit taken back returns to the view as it was shown, ticks included.
        DeletePolygon(1, 0);
        document->Undo();
        ASSERT_NE(RowOf(2), 0);
        EXPECT_TRUE(list.fakeGrid.GetCheck(RowOf(2), ILayerGrid::NUMBER));
        bool saved = false;
        const std::vector<std::string> asked = Save(saved, platform::IDYES);
        ASSERT_TRUE(saved);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("brings back layer 2: the polygon in x 9 to 11, y 0 to 10"),
                  std::string::npos)
            << asked[0];
        EXPECT_EQ(SavedLeftEdges(2), std::vector<double>{9});
        fs::remove(Project("demo_mask2.msk"));
        list.SaveAndCut(0);
        EXPECT_TRUE(fs::exists(Project("demo_mask2.msk")));

        // The gate keeps its mask statements, also where the other view deleted them.
        EXPECT_NE(ReadProject("demo.cut").find("\n2 n change_material poly  /air"),
                  std::string::npos);
        ASSERT_TRUE(document->OnOpenDocument(Project("demo.cut")));
        EXPECT_TRUE(document->cutFile.FindLayer(2)->used);
        EXPECT_TRUE(document->editedLayout.layers.at(2).visible);
    }
}

// What a save takes back of the other view's save, named by layer and place: polygons it
// removed or added (identical ones counted), layers it deleted or added, and a layer's
// settings; what both or neither changed is not named; a long list ends with a count.
TEST(TakenBackText, NamesWhatTheOtherViewsSaveChangedAndThisSaveUndoes) {
    auto layout = [](const std::map<int, std::vector<CPolyline>>& polygons,
                     const std::string& name = {}) {
        CLayerMap map;
        for (const auto& [number, list] : polygons) {
            CLayoutLayer& layer = map.layers[number];
            layer.SetLayerNumber(number);
            layer.name = name;
            for (const CPolyline& polygon : list)
                layer.AddPolygon(polygon);
        }
        return map;
    };
    const CPolyline a = Rectangle(0, 0, 1, 1), b = Rectangle(5, 0, 6, 2.5);
    struct Case {
        const char* what;
        CLayerMap base, saved, saving;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"moved", layout({{1, {a}}}), layout({{1, {b}}}), layout({{1, {a}}}),
         "brings back layer 1: the polygon in x 0 to 1, y 0 to 1\n"
         "removes layer 1: the polygon in x 5 to 6, y 0 to 2.5"},
        {"kept", layout({{1, {a}}}), layout({{1, {b}}}), layout({{1, {b, a}}}),
         "brings back layer 1: the polygon in x 0 to 1, y 0 to 1"},
        {"identical", layout({{1, {a, a, a}}}), layout({{1, {a}}}), layout({{1, {a, a, a, a}}}),
         "brings back layer 1: 2 identical polygons in x 0 to 1, y 0 to 1"},
        {"layer", layout({{1, {a}}, {2, {}}}), layout({{1, {a}}}), layout({{1, {a}}, {2, {}}}),
         "brings back layer 2, which that save deleted"},
        {"added layer", layout({}), layout({{4, {b}}}), layout({}),
         "removes layer 4, which that save added\n"
         "removes layer 4: the polygon in x 5 to 6, y 0 to 2.5"},
        {"label", layout({{1, {a}}}, "gate"), layout({{1, {a}}}, "poly"),
         layout({{1, {a}}}, "gate"), "sets back the label, look, tick or steps of layer 1"},
        {"same change", layout({{1, {a}}}), layout({{1, {b}}}), layout({{1, {b}}}), ""},
        {"own change", layout({{1, {a}}}), layout({{1, {a}}}, "poly"), layout({{1, {b}}}, "poly"),
         ""},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(twoviews::TakenBackText(CStoredLayout(c.base), CStoredLayout(c.saved), c.saving),
                  c.expected);
    }
    std::vector<CPolyline> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(Rectangle(i, 0, i + 1, 1));
    CLayerMap base = layout({{1, many}}), saved = layout({{1, {}}});
    const std::string text =
        twoviews::TakenBackText(CStoredLayout(base), CStoredLayout(saved), base);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(twoviews::NAMED_CHANGES));
    EXPECT_TRUE(text.ends_with("\nand 8 more")) << text;
}
