// Every edit of a project, through the layer list, the process-step pane, the process-input
// window, the layout view and its sheets, is one undo step that Undo takes back and Redo
// brings again, also after a save; and what a hidden layer holds is never acted on.
#include "app/editing/command_table.h"
#include "app/editing/process_input_rules.h"
#include "app/editing/step_pane.h"
#include "tests/gui/layout_editor_fixture.h"
#include "tests/gui/step_form_fake.h"

#include <algorithm>
#include <functional>

using namespace command;
using namespace stepctl;

namespace {

class UndoStepsTest : public LayoutEditorTest {
protected:
    void SetUp() override {
        LayoutEditorTest::SetUp();
        pane.SetDocument(document.get());
        pane.SetLayoutView(&editor);
        pane.SetLayerList(&list);
        pane.SetDialogs(&views->dialogs);
        pane.InitialUpdate();
        editor.pane = &pane;
    }
    // Layer 1: a plate; layer 2: a square on it; layer 3: two squares apart from both;
    // saved as chip.cut and opened again, so that the opened project is the base of the
    // history.
    void OpenProject() {
        AddLayer(*document, 1, {Rectangle(0, 0, 40, 40)});
        AddLayer(*document, 2, {Rectangle(10, 10, 20, 20)});
        AddLayer(*document, 3, {Rectangle(60, 10, 70, 20), Rectangle(80, 10, 90, 20)});
        list.RefreshLayerGrid();
        document->SetModifiedFlag();
        ScriptedFileChoices choice({Project("chip.cut")});
        ASSERT_TRUE(document->OnFileSave());
        ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
        ShowFourPixelsAUnit();
        ASSERT_FALSE(document->CanUndo());
    }
    int Row(int layer) const {
        const std::vector<int> layers = list.fakeGrid.RowLayers();
        return int(std::find(layers.begin(), layers.end(), layer) - layers.begin()) + 1;
    }
    // What a save writes now: the project file, the polygon text and the process deck.
    std::string Saved() {
        EXPECT_TRUE(document->OnFileSave());
        EXPECT_FALSE(document->IsModified());
        return ReadProject("chip.cut") + ReadProject("chip_polygon.txt") + ReadProject("temp.in");
    }
    CFakeStepForm form;
    CStepPane pane{form};
};

} // namespace

TEST_F(UndoStepsTest, EachEditIsOneStepThatUndoTakesBackAndRedoBringsAgainAfterASave) {
    OpenProject();
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"hide a layer in the list", [&]() { list.OnGridClick(Row(1), ILayerGrid::NUMBER); }},
        {"tick Bend",
         [&]() {
             list.fakeGrid.Toggle(Row(2), ILayerGrid::BEND);
             list.OnGridClick(Row(2), ILayerGrid::BEND);
         }},
        {"a label typed into the list",
         [&]() {
             list.fakeGrid.SetItemText(Row(2), ILayerGrid::LABEL, "poly");
             list.ApplyCellEdit(Row(2), ILayerGrid::LABEL);
         }},
        {"a polarity typed into the list",
         [&]() {
             list.fakeGrid.SetItemText(Row(1), ILayerGrid::POLARITY, "p");
             list.ApplyCellEdit(Row(1), ILayerGrid::POLARITY);
         }},
        {"a row moved down",
         [&]() {
             list.fakeGrid.ClearSelection();
             list.fakeGrid.SelectRow(Row(1));
             list.RunCommand(MOVE_HIGHLIGHT_DOWN);
             list.fakeGrid.ClearSelection();
         }},
        {"the default area",
         [&]() {
             list.OnButton(layerbutton::DEFAULT_AREA);
             ShowFourPixelsAUnit(); // the button fitted the view to the layout
         }},
        {"an etch step saved from the pane",
         [&]() {
             pane.LoadLayer(1, 0);
             form.SetPurpose(1);
             pane.OnPurposeChange();
             const char* const row[] = {"oxide", "0.5", "90"};
             for (int column = 0; column < 3; ++column)
                 form.SetStepCell(1, column, row[column]);
             ASSERT_TRUE(pane.OnSaveLayerProperty());
         }},
        {"a label typed into the pane",
         [&]() {
             pane.LoadLayer(2, 0);
             form.texts[LABEL] = "gate";
             pane.OnLabelKillFocus();
         }},
        {"a step added through the process-input window",
         [&]() {
             auto steps = LoadProcessSteps(*document, 2, true);
             steps.steps.push_back(Zentri::Command::Create3DInput("deposit oxide thick=0.2"));
             ASSERT_TRUE(CommitProcessStepsAsEdit(*document, 2, true, steps));
         }},
        {"a polygon moved",
         [&]() {
             Click(At(65, 15));
             Dialogs().moveAnswers.push_back(MoveShapesAnswer{5, 5});
             editor.RunCommand(MOVE_SHAPES);
         }},
        {"a polygon deleted with the key",
         [&]() {
             Click(At(85, 15));
             messages.Answer(platform::IDOK);
             ASSERT_TRUE(editor.OnKeyUp(ViewKey::Delete));
         }},
        {"a rectangle drawn as a new layer",
         [&]() {
             editor.OnToolCommand(DRAW_RECTANGLE);
             Dialogs().sheetAnswers.push_back(5);
             Drag(At(100, 40), At(110, 50));
         }},
        {"all layers off", [&]() { list.OnButton(layerbutton::ALL_LAYERS_OFF); }},
        {"a layer deleted in the list",
         [&]() {
             list.fakeGrid.ClearSelection();
             list.fakeGrid.SelectRow(Row(2));
             messages.Answer(platform::IDOK);
             list.RunCommand(DELETE_LAYERS);
         }},
    };
    std::vector<std::string> states = {Saved()};
    for (const auto& [name, edit] : edits) {
        const std::size_t steps = UndoSteps();
        edit();
        EXPECT_TRUE(document->IsModified()) << name;
        EXPECT_EQ(UndoSteps(), steps + 1) << name;
        states.push_back(Saved());
        EXPECT_NE(states.back(), states[states.size() - 2]) << name;
        EXPECT_EQ(UndoSteps(), steps + 1) << name << ": the save added a step";
    }
    // Each Undo after a save takes back one edit; the project opened is where it stops.
    for (std::size_t back = states.size() - 1; back-- > 0;) {
        ASSERT_TRUE(document->CanUndo()) << edits[back].name;
        document->Undo();
        EXPECT_TRUE(document->IsModified()) << edits[back].name;
        EXPECT_EQ(Saved(), states[back]) << "Undo of " << edits[back].name;
    }
    EXPECT_FALSE(document->CanUndo());
    for (std::size_t forth = 1; forth < states.size(); ++forth) {
        ASSERT_TRUE(document->CanRedo()) << edits[forth - 1].name;
        document->Redo();
        EXPECT_EQ(Saved(), states[forth]) << "Redo of " << edits[forth - 1].name;
    }
    EXPECT_FALSE(document->CanRedo());
}

TEST_F(UndoStepsTest, UndoAfterASaveTakesBackTheLastChange) {
    OpenProject();
    // Layer 3's second square deleted and saved: Undo brings it back, the next save
    // writes it, and a project opened from that save has it.
    Click(At(85, 15));
    messages.Answer(platform::IDOK);
    ASSERT_TRUE(editor.OnKeyUp(ViewKey::Delete));
    ASSERT_EQ(Layer(3).polygons.size(), 1u);
    const std::string deleted = Saved();
    document->Undo();
    EXPECT_EQ(Layer(3).polygons.size(), 2u);
    EXPECT_FALSE(document->CanUndo());
    EXPECT_NE(Saved(), deleted);
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    EXPECT_EQ(Layer(3).polygons.size(), 2u);

    // Three rectangles drawn, each saved: three Undos, each after a save, take all three
    // back, and then Undo and Redo are as they were right after opening.
    for (int layer : {6, 7, 8}) {
        editor.OnToolCommand(DRAW_RECTANGLE);
        Dialogs().sheetAnswers.push_back(layer);
        Drag(At(100, 40), At(110, 50));
        ASSERT_EQ(document->editedLayout.layers.count(layer), 1u);
        Saved();
    }
    for (int layer : {8, 7, 6}) {
        document->Undo();
        EXPECT_EQ(document->editedLayout.layers.count(layer), 0u) << layer;
        Saved();
    }
    EXPECT_FALSE(document->CanUndo());
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    EXPECT_EQ(document->editedLayout.layers.size(), 3u);
}

TEST_F(UndoStepsTest, AStepAddedThroughTheProcessInputWindowIsOneUndoStep) {
    OpenProject();
    auto steps = LoadProcessSteps(*document, 1, true);
    // An OK that changes nothing is no edit.
    ASSERT_TRUE(CommitProcessStepsAsEdit(*document, 1, true, steps));
    EXPECT_FALSE(document->CanUndo());
    EXPECT_FALSE(document->IsModified());

    steps.steps.push_back(Zentri::Command::Create3DInput("implant boron energy=100 dose=1e12"));
    ASSERT_TRUE(CommitProcessStepsAsEdit(*document, 1, true, steps));
    EXPECT_TRUE(document->IsModified());
    ASSERT_TRUE(document->CanUndo());
    document->Undo();
    EXPECT_TRUE(Layer(1).steps.steps.empty());
    ASSERT_TRUE(document->CanRedo());
    document->Redo();
    ASSERT_EQ(Layer(1).steps.steps.size(), 1u);
    const std::string saved = Saved();
    EXPECT_NE(saved.find("implant boron energy=100 dose=1e12"), std::string::npos);
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    ASSERT_EQ(Layer(1).steps.steps.size(), 1u);
    EXPECT_EQ(Layer(1).steps.steps[0]->Format(false), "implant boron energy=100 dose=1e12");

    // A layer the layout no longer has stores nothing and records nothing.
    EXPECT_FALSE(CommitProcessStepsAsEdit(*document, 9, true, steps));
    EXPECT_FALSE(document->CanUndo());
}

// " Save layer property" with the pane as it was loaded (an unnamed layer's shown name, the
// polygon's texts untouched) changes nothing: no undo step, the project not modified. A
// polygon's side moved is one step that Undo takes back.
TEST_F(UndoStepsTest, SaveLayerPropertyThatChangesNothingIsNoEdit) {
    OpenProject();
    const std::string opened = ReadProject("chip.cut") + ReadProject("chip_polygon.txt");
    for (int layer : {1, 2, 3}) {
        pane.LoadLayer(layer, 0);
        ASSERT_TRUE(pane.OnSaveLayerProperty()) << layer;
        EXPECT_FALSE(document->IsModified()) << layer;
        EXPECT_FALSE(document->CanUndo()) << layer;
    }
    const CPolyline square = Layer(2).polygons[0];
    pane.LoadLayer(2, 0);
    form.texts[FIELD_3] = "11"; // the rectangle's left side
    ASSERT_TRUE(pane.OnSaveLayerProperty());
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(Layer(2).polygons[0][0].x, 11.0);
    ASSERT_TRUE(document->CanUndo());
    document->Undo();
    EXPECT_FALSE(document->CanUndo());
    EXPECT_TRUE(std::equal(square.begin(), square.end(), Layer(2).polygons[0].begin(),
                           Layer(2).polygons[0].end()));
    Saved();
    EXPECT_EQ(ReadProject("chip.cut") + ReadProject("chip_polygon.txt"), opened);
}

TEST_F(UndoStepsTest, APolygonOfAHiddenLayerIsNotActedOn) {
    OpenProject();
    const std::size_t plate = Layer(1).polygons.size(), square = Layer(2).polygons.size();
    // Each way of selecting the square of layer 2 (alone or with the plate), then layer 2
    // hidden in the list: the square leaves the selection and is no longer current, and
    // Delete, Move and Copy act only on what is shown.
    const struct {
        const char* name;
        std::function<void()> select;
        Selection shownLeft;
    } cases[] = {
        {"a single click on the square alone",
         [&]() {
             editor.selection.clear();
             Dialogs().layerSelectAnswers.push_back(PolygonRef{2, 0});
             Click(At(15, 15));
         },
         {}},
        {"a window around the square and the plate",
         [&]() { Drag(At(-1, 41), At(41, -1)); },
         {{1, 0}}},
        {"\"Layer select\" after a Ctrl-click",
         [&]() {
             editor.selection.clear();
             Dialogs().layerSelectAnswers.push_back(PolygonRef{2, 0});
             Click(At(15, 15, 0, MouseInput::CTRL));
             Click(At(30, 30, 0, MouseInput::CTRL));
         },
         {{1, 0}}},
    };
    for (const auto& [name, select, shownLeft] : cases) {
        select();
        ASSERT_TRUE(editor.selection.Contains({2, 0})) << name;
        list.OnGridClick(Row(2), ILayerGrid::NUMBER);
        ASSERT_FALSE(Layer(2).visible) << name;
        EXPECT_EQ(editor.selection, shownLeft) << name;
        EXPECT_NE(editor.selection.Highlighted(), (PolygonRef{2, 0})) << name;

        Dialogs().moveAnswers = {MoveShapesAnswer{100, 100}};
        editor.RunCommand(MOVE_SHAPES);
        editor.OnKeyUp(ViewKey::Delete);
        EXPECT_EQ(Layer(2).polygons.size(), square) << name;
        EXPECT_EQ(Layer(2).polygons[0], Rectangle(10, 10, 20, 20)) << name;
        if (shownLeft.empty())
            EXPECT_EQ(Layer(1).polygons.size(), plate) << name;
        // Shown again for the next case; the plate, when it was selected, is gone.
        list.OnGridClick(Row(2), ILayerGrid::NUMBER);
        ASSERT_TRUE(Layer(2).visible) << name;
        document->OnOpenDocument(Project("chip.cut"));
        ShowFourPixelsAUnit();
    }

    // A layer that Undo hides: the selection made while it was shown acts on nothing.
    list.OnGridClick(Row(2), ILayerGrid::NUMBER);
    list.OnGridClick(Row(2), ILayerGrid::NUMBER);
    Dialogs().layerSelectAnswers.push_back(PolygonRef{2, 0});
    Click(At(15, 15));
    ASSERT_EQ(editor.selection, (Selection{{2, 0}}));
    document->Undo();
    ASSERT_FALSE(Layer(2).visible);
    EXPECT_FALSE(editor.OnKeyUp(ViewKey::Delete));
    editor.RunCommand(COPY_POLYGONS);
    EXPECT_FALSE(editor.HasCopiedPolygons());
    EXPECT_EQ(Layer(2).polygons.size(), square);
}
