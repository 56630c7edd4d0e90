// The process-step pane without a window: loading a picked polygon into the fields, and
// " Save layer property" writing them back into the document, on a form of plain maps.
#include "app/editing/step_pane.h"
#include "app/model/command_base.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/step_form_fake.h"
#include "tests/gui/views_fakes.h"

#include <array>
#include <cmath>

using namespace stepctl;

namespace {

CPolyline Points(std::initializer_list<std::pair<double, double>> points) {
    CPolyline polygon;
    for (const auto& [x, y] : points)
        polygon.emplace_back(x, y);
    polygon.closed = 1;
    return polygon;
}

class StepPaneTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        views = std::make_unique<CTestViews>(*document, list, editor);
        pane.SetDocument(document.get());
        pane.SetLayoutView(&editor);
        pane.SetLayerList(&list);
        pane.SetDialogs(&views->dialogs);
        pane.InitialUpdate();
        CLayoutLayer& layer = AddLayer(*document, 4, {Rectangle(1, 1, 3, 4)});
        layer.name = "poly";
        layer.SetColor(RGB(10, 20, 30));
        layer.steps.steps.push_back(Zentri::Command::Create3DInput("deposit oxide thick=0.2"));
        CMaskLayer& entry = *document->cutFile.FindLayer(4);
        entry.thickness = 0.3f;
        entry.SetInsert(true);
        entry.AddActionStep("etch", "InP", "", "30", "1.5", "", "");
        document->SetModifiedFlag(false);
        list.RefreshLayerGrid();
    }
    void TearDown() override {
        document->SetViews(nullptr);
        DocumentTest::TearDown();
    }
    CLayoutLayer& Layer() { return document->editedLayout.layers.at(4); }
    CMaskLayer& Entry() { return *document->cutFile.FindLayer(4); }
    std::vector<std::string> Fields() const {
        return {form.texts.at(FIELD_1), form.texts.at(FIELD_2), form.texts.at(FIELD_3),
                form.texts.at(FIELD_4)};
    }
    std::vector<std::string> StepNames() {
        std::vector<std::string> names;
        for (const auto& step : Entry().steps)
            names.push_back(step->GetName());
        return names;
    }
    std::size_t Snapshots() const { return document->undoHistory.Size(); }

    CTestLayerList list;
    CTestEditor editor;
    std::unique_ptr<CTestViews> views;
    CFakeStepForm form;
    CStepPane pane{form};
};

} // namespace

TEST_F(StepPaneTest, APickFillsThePane) {
    pane.LoadLayer(4, 0);
    EXPECT_EQ(pane.applyMode, 1);
    EXPECT_EQ(form.texts[LAYER_NUMBER], "Layer No.4");
    EXPECT_EQ(form.texts[LABEL], "poly");
    EXPECT_EQ(form.swatch, RGB(10, 20, 30));
    EXPECT_EQ(form.purpose, 1);
    EXPECT_EQ(form.gridPurpose, 1);
    EXPECT_EQ(form.GetStepCell(1, 0), "InP");
    EXPECT_EQ(form.GetStepCell(1, 1), "1.5");
    EXPECT_EQ(form.GetStepCell(1, 2), "30");
    EXPECT_EQ(form.GetStepCell(2, 0), "");
    EXPECT_EQ(form.texts[STATEMENTS], "deposit oxide thick=0.2\r\n");
    // The rectangle 2 x 3 at (1, 1).
    EXPECT_EQ(Fields(), (std::vector<std::string>{"2.000000", "3.000000", "1", "1"}));
    EXPECT_EQ(form.texts[FIELD_NAME_1], "Width");
    EXPECT_EQ(form.texts[FIELD_NAME_4], "Rect bottom");
    EXPECT_EQ(form.texts[GEOMETRY_GROUP], "Rectangle size");
    EXPECT_FALSE(form.shown[POINT_GRID]);
    // The etch column's materials: "", "any", "air", then the document's.
    ASSERT_FALSE(form.combos[0].empty());
    EXPECT_EQ(std::vector<std::string>(form.combos[0].begin(), form.combos[0].begin() + 3),
              (std::vector<std::string>{"", "any", "air"}));

    // A layer without a name shows "masklayer4"; clearing shows layer 0 again and a save
    // then does nothing.
    Layer().name.clear();
    pane.LoadLayer(4, 0);
    EXPECT_EQ(form.texts[LABEL], "masklayer4");
    pane.ClearPanel();
    EXPECT_EQ(pane.layerNumber, 0);
    EXPECT_EQ(pane.applyMode, 0);
    EXPECT_EQ(form.texts[LAYER_NUMBER], "Layer No.0");
    EXPECT_EQ(form.texts[LABEL], "masklayer0");
    EXPECT_EQ(form.swatch, CLEARED_SWATCH);
    EXPECT_EQ(form.purpose, 0);
    EXPECT_FALSE(pane.OnSaveLayerProperty());
    EXPECT_FALSE(document->IsModified());
}

TEST_F(StepPaneTest, ShapesShowTheirOwnFields) {
    CPolyline circle, sector;
    circle.MakeCircle(1, 2, 3, 24);
    sector.MakeSector(0, 0, 0, 90, 2, 24);
    Layer().polygons = {Points({{0, 0}, {4, 0}, {5, 2}, {2, 3}, {-1, 1.23456}}), circle, sector};

    pane.LoadLayer(4, 0);
    EXPECT_TRUE(form.shown[POINT_GRID]);
    EXPECT_FALSE(form.shown[GEOMETRY_GROUP]);
    EXPECT_EQ(form.GetPointCell(5, 1), "-1.0000");
    EXPECT_EQ(form.GetPointCell(5, 2), "1.2346");
    EXPECT_EQ(form.GetPointCell(6, 1), "");

    pane.LoadLayer(4, 1);
    EXPECT_EQ(Fields(), (std::vector<std::string>{"1.000000", "2.000000", "3.000000", "24"}));
    EXPECT_EQ(form.texts[GEOMETRY_GROUP], "Circle central coordinate");
    EXPECT_FALSE(form.shown[ANGLE_GROUP]);

    pane.LoadLayer(4, 2);
    EXPECT_EQ(form.texts[FIELD_4], "24");
    EXPECT_TRUE(form.shown[ANGLE_GROUP]);
    EXPECT_EQ(form.texts[ANGLE_GROUP], "Sweep Angle (Counterclockwise)");
    EXPECT_EQ(form.texts[BEGIN_ANGLE], "0.000000");
}

// The mend: the entry keeps its insert step and thickness; only its etch and
// change-material steps come from the grid.
TEST_F(StepPaneTest, SaveKeepsTheInsertStepAndThickness) {
    pane.LoadLayer(4, 0);
    form.SetStepCell(1, 0, "GaAs");
    form.SetStepCell(2, 0, "  silicon ");
    form.SetStepCell(2, 1, "0.5");
    form.texts[LABEL] = "renamed";
    const std::size_t before = Snapshots();
    ASSERT_TRUE(pane.OnSaveLayerProperty());
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(Snapshots(), before + 1);
    EXPECT_EQ(Layer().name, "renamed");
    EXPECT_TRUE(Entry().HasInsert());
    EXPECT_FLOAT_EQ(Entry().thickness, 0.3f);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"insert", "etch", "etch"}));
    std::vector<std::string> lines;
    Entry().GetControlLines(lines);
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "etch_control layer=4 mater=silicon depth=0.5\n"),
        lines.end());
    EXPECT_EQ(list.fakeGrid.GetItemText(1, ILayerGrid::LABEL), "renamed");
    // The unchanged rectangle keeps its corners exactly.
    EXPECT_EQ(Layer().polygons[0], Rectangle(1, 1, 3, 4));

    // "general" saves no etch step and still keeps the insert step.
    form.purpose = 0;
    ASSERT_TRUE(pane.OnSaveLayerProperty());
    EXPECT_EQ(StepNames(), std::vector<std::string>{"insert"});
    EXPECT_EQ(Entry().GetStepType(), "general");
}

TEST_F(StepPaneTest, SaveOnAReopenedProjectKeepsThePolarityAndShrinksTheExtents) {
    // Layer 4 is "insert 4 p" in the project file; the layout layer starts as 'n'.
    Entry().polarity = 'p';
    Layer().polarity = 'n';
    list.RefreshLayerGrid();
    ScriptedFileChoices choice({Project("chip.cut")});
    ASSERT_TRUE(document->OnFileSave());
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    EXPECT_EQ(Layer().polarity, 'p');
    list.RefreshLayerGrid();

    pane.LoadLayer(4, 0);
    EXPECT_EQ(Fields(), (std::vector<std::string>{"2.000000", "3.000000", "1", "1"}));
    form.texts[FIELD_1] = "1"; // the rectangle 2 wide becomes 1 wide
    ASSERT_TRUE(pane.OnSaveLayerProperty());
    EXPECT_EQ(Entry().polarity, 'p');
    double x0, x1, y0, y1;
    Layer().GetExtents(x0, x1, y0, y1);
    EXPECT_EQ(std::vector<double>({x0, x1, y0, y1}), std::vector<double>({1, 2, 1, 4}));
    float fx0, fx1, fy0, fy1;
    document->GetLayoutExtents(fx0, fx1, fy0, fy1);
    EXPECT_EQ(fx1, 2.0f); // "Default area" and Fit follow the shrunk layer

    ASSERT_TRUE(document->OnFileSave());
    const std::string cut = ReadProject("chip.cut");
    EXPECT_NE(cut.find("insert 4 p "), std::string::npos) << cut;
    EXPECT_EQ(cut.find("insert 4 n "), std::string::npos) << cut;
}

TEST_F(StepPaneTest, ChangeMaterialShowsSixColumnsAndSavesThem) {
    Entry().AddActionStep("change_material", "silicon", "air", "", "0.2", "", "");
    Entry().steps.erase(Entry().steps.begin() + 1); // the etch step goes
    pane.LoadLayer(4, 0);
    EXPECT_EQ(form.purpose, 2);
    ASSERT_EQ(form.combos.size(), 6u);
    EXPECT_EQ(form.combos[1].back(), "contact_9");
    EXPECT_EQ(form.combos[4], GetTessaryApp().GetDopantNames());
    EXPECT_EQ(form.GetStepCell(1, 0), "silicon");
    EXPECT_EQ(form.GetStepCell(1, 1), "air");
    EXPECT_EQ(form.GetStepCell(1, 2), "0.2");
    EXPECT_EQ(form.GetStepCell(1, 4), "");
    form.SetStepCell(1, 4, "boron");
    form.SetStepCell(1, 5, "1e18");
    ASSERT_TRUE(pane.OnSaveLayerProperty());
    pane.LoadLayer(4, 0);
    EXPECT_EQ(form.GetStepCell(1, 4), "boron");
    EXPECT_EQ(form.GetStepCell(1, 5), "1e18");
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"insert", "change_material"}));
}

// The point grid: a sixth row adds a vertex, emptied rows remove theirs (never (0, 0)),
// untouched rows keep their exact coordinates; what cannot be a polygon is refused.
TEST_F(StepPaneTest, PointGridEditsAndRefusals) {
    Layer().polygons = {Points({{0, 0}, {4, 0}, {5, 2}, {2, 3}, {-1, 1.23456}})};
    pane.LoadLayer(4, 0);
    form.SetPointCell(6, 1, "-2");
    form.SetPointCell(6, 2, "1");
    form.SetPointCell(3, 1, "");
    form.SetPointCell(3, 2, " ");
    ASSERT_TRUE(pane.OnSaveLayerProperty());
    EXPECT_EQ(Layer().polygons[0], Points({{0, 0}, {4, 0}, {2, 3}, {-1, 1.23456}, {-2, 1}}));
    EXPECT_TRUE(messages.Texts().empty());

    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> xs; // row, text of x (y emptied alike)
        std::string message;
    } cases[] = {
        {"not a number", {{2, "4x"}}, "Point 2 needs a number for both x and y"},
        {"nan", {{2, "nan"}}, "Point 2 needs a number for both x and y"},
        {"inf", {{2, "inf"}}, "Point 2 needs a number for both x and y"},
        {"two left", {{1, ""}, {2, ""}, {3, ""}}, "at least 3 vertices"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        pane.LoadLayer(4, 0);
        const CPolyline before = Layer().polygons[0];
        document->SetModifiedFlag(false);
        for (const auto& [row, text] : test.xs) {
            form.SetPointCell(row, 1, text);
            if (text.empty())
                form.SetPointCell(row, 2, "");
        }
        EXPECT_FALSE(pane.OnSaveLayerProperty());
        EXPECT_NE(messages.Texts().back().find(test.message), std::string::npos)
            << messages.Texts().back();
        EXPECT_EQ(Layer().polygons[0], before);
        EXPECT_FALSE(document->IsModified());
    }
}

TEST_F(StepPaneTest, CircleVertexNumbersAreTruncatedAndBounded) {
    CPolyline circle;
    circle.MakeCircle(0, 0, 1, 20);
    Layer().polygons = {circle};
    pane.LoadLayer(4, 0);
    form.texts[FIELD_4] = "12.9";
    ASSERT_TRUE(pane.OnSaveLayerProperty());
    EXPECT_EQ(Layer().polygons[0].size(), 12u);
    EXPECT_EQ(Layer().polygons[0].isCircle, 1);
    for (const char* count : {"-5", "2", "1e9", "nan"}) {
        Layer().polygons = {circle};
        pane.LoadLayer(4, 0);
        form.texts[FIELD_4] = count;
        EXPECT_FALSE(pane.OnSaveLayerProperty()) << count;
        EXPECT_EQ(Layer().polygons[0].size(), 20u) << count;
    }
    // A width that is no number refuses the save too.
    Layer().polygons = {Rectangle(0, 0, 1, 1)};
    pane.LoadLayer(4, 0);
    form.texts[FIELD_1] = "wide";
    EXPECT_FALSE(pane.OnSaveLayerProperty());
    EXPECT_NE(messages.Texts().back().find("\"Width\""), std::string::npos);
    form.texts[FIELD_1] = "5";
    ASSERT_TRUE(pane.OnSaveLayerProperty());
    EXPECT_EQ(Layer().polygons[0], Rectangle(0, 0, 5, 1));
    // A width that rounds to nothing in the GDSII file's nanometres is refused, the unit named.
    form.texts[FIELD_1] = "1e-9";
    EXPECT_FALSE(pane.OnSaveLayerProperty());
    EXPECT_EQ(messages.Texts().back(),
              "The polygon is 1e-09 wide: the project's GDSII file, whose database unit is "
              "0.001 um (0.001 units at unit_factor 1), would hold it without area.");
    EXPECT_EQ(Layer().polygons[0], Rectangle(0, 0, 5, 1));
    form.texts[FIELD_1] = "0.0006";
    EXPECT_TRUE(pane.OnSaveLayerProperty());
}

// The mend: the label's loss of focus marks the document modified and pushes one
// snapshot when the name changed; the colour swatch does when the colour changed.
TEST_F(StepPaneTest, LabelFocusAndColourSwatchChangeTheLayer) {
    pane.LoadLayer(4, 0);
    const std::size_t before = Snapshots();
    pane.OnLabelKillFocus();
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(Snapshots(), before);
    form.texts[LABEL] = "gate";
    pane.OnLabelKillFocus();
    EXPECT_EQ(Layer().name, "gate");
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(Snapshots(), before + 1);

    views->dialogs.colourAnswers = {RGB(1, 2, 3), std::nullopt, RGB(1, 2, 3)};
    pane.OnColorSwatch();
    EXPECT_EQ(Layer().GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(form.swatch, RGB(1, 2, 3));
    EXPECT_EQ(Snapshots(), before + 2);
    // Cancel, or OK on the colour the layer has, changes nothing: no undo step that
    // undoes nothing.
    document->SetModifiedFlag(false);
    pane.OnColorSwatch();
    pane.OnColorSwatch();
    EXPECT_EQ(views->dialogs.colourRequests,
              (std::vector<COLORREF>{RGB(10, 20, 30), RGB(1, 2, 3), RGB(1, 2, 3)}));
    EXPECT_EQ(Layer().GetColor(), RGB(1, 2, 3));
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(Snapshots(), before + 2);

    // A pane that shows no layer, or a layer deleted since, asks for no colour and says why.
    document->SetModifiedFlag(false);
    for (const bool deleted : {false, true}) {
        pane.LoadLayer(4, 0);
        if (deleted) {
            document->editedLayout.layers.erase(4);
            document->cutFile.GetLayers().clear();
        } else {
            pane.ClearPanel();
        }
        pane.OnColorSwatch();
    }
    EXPECT_EQ(views->dialogs.colourRequests.size(), 3u);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"No layer is shown in the pane: click a polygon of the "
                                        "layer first. The colour was not changed.",
                                        "Layer 4 no longer exists: the colour was not changed."}));
    EXPECT_FALSE(document->IsModified());
}

// A label the save refuses is refused with its reason and never taken, neither by the save
// nor by the label's loss of focus, each saying why once; the field shows the layer's name
// again. The focus going to the save button leaves the label to the save, which says why.
TEST_F(StepPaneTest, RefusedLabelsSayWhyAndAreNotTaken) {
    const struct {
        std::string label;
        std::string message;
    } cases[] = {
        {"", "The label of layer 4 is empty: please enter a name. The layer property was not "
             "saved."},
        {"masklayer0", "The label masklayer0 names no layer: please enter another name for layer "
                       "4. The layer property was not saved."},
        // The converter would read every polygon of the layer as a hole.
        {"via -hole", "The label \"via -hole\" holds the word -hole, which the converter reads "
                      "in a polygon header as the mark of a hole: please enter another name. The "
                      "layer property was not saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        pane.LoadLayer(4, 0);
        document->SetModifiedFlag(false);
        const std::size_t before = Snapshots();
        form.texts[LABEL] = c.label;
        platform::ScriptedMessages messages;
        pane.OnLabelKillFocus(true);
        EXPECT_EQ(form.texts[LABEL], c.label);
        EXPECT_FALSE(pane.OnSaveLayerProperty());
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(form.texts[LABEL], "poly");
        form.texts[LABEL] = c.label;
        pane.OnLabelKillFocus();
        EXPECT_EQ(form.texts[LABEL], "poly");
        EXPECT_EQ(messages.Texts(), std::vector<std::string>(2, c.message));
        // The focus leaving the label again (to the message) finds the name: nothing more.
        pane.OnLabelKillFocus();
        EXPECT_EQ(messages.Texts().size(), 2u);
        EXPECT_EQ(Layer().name, "poly");
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(Snapshots(), before);
        // The next save writes the layer with its name.
        EXPECT_TRUE(pane.OnSaveLayerProperty());
        EXPECT_EQ(Layer().name, "poly");
    }
    // A pane that shows no layer says so.
    pane.ClearPanel();
    pane.layerNumber = 0;
    platform::ScriptedMessages messages;
    EXPECT_FALSE(pane.OnSaveLayerProperty());
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"No layer is shown in the pane: click a polygon of the "
                                       "layer first. The layer property was not saved."});
}

// After a layer's last polygon is deleted the pane keeps showing the layer's own colour,
// never one the document would hand to a new layer, and neither the colour dialog nor a
// save gives the layer another.
TEST_F(StepPaneTest, AnEmptiedLayerKeepsItsOwnColour) {
    AddLayer(*document, 5, {Rectangle(5, 5, 6, 6)}).SetColor(RGB(200, 0, 0));
    pane.LoadLayer(4, 0);
    Layer().polygons.clear();
    document->RecordChange();
    pane.OnPolygonsDeleted(4, {0});
    EXPECT_EQ(form.swatch, RGB(10, 20, 30));
    document->SetModifiedFlag(false);
    const std::size_t before = Snapshots();
    views->dialogs.colourAnswers = {RGB(10, 20, 30)};
    pane.OnColorSwatch();
    EXPECT_EQ(views->dialogs.colourRequests, std::vector<COLORREF>{RGB(10, 20, 30)});
    EXPECT_EQ(Snapshots(), before);
    EXPECT_TRUE(pane.OnSaveLayerProperty());
    EXPECT_EQ(Layer().GetColor(), RGB(10, 20, 30));
    EXPECT_EQ(document->editedLayout.layers.at(5).GetColor(), RGB(200, 0, 0));
}

// A label stored with " Save layer property", the focus going from the label to the
// button, is one undo step: one Undo takes it back, one Redo brings it again.
TEST_F(StepPaneTest, ALabelStoredBySaveIsOneUndoStep) {
    document->SaveUndoSnapshot(); // the layer as the history knows it
    pane.LoadLayer(4, 0);
    document->SetModifiedFlag(false);
    const std::size_t before = Snapshots();
    form.texts[LABEL] = "gate";
    pane.OnLabelKillFocus(true);
    EXPECT_TRUE(pane.OnSaveLayerProperty());
    EXPECT_EQ(Layer().name, "gate");
    EXPECT_EQ(Snapshots(), before + 1);
    document->Undo();
    EXPECT_EQ(Layer().name, "poly");
    document->Redo();
    EXPECT_EQ(Layer().name, "gate");
}
