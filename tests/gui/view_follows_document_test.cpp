// What the layout view highlights and what the process-step pane shows stay with what the
// commands act on: the current polygon is always a selected one, a new or opened project
// starts with nothing selected, and after Undo, Redo and deletions the pane shows only
// what exists, so that no save brings back what was undone.
#include "app/editing/command_table.h"
#include "app/editing/step_pane.h"
#include "tests/gui/layout_editor_fixture.h"
#include "tests/gui/step_form_fake.h"

#include <filesystem>
#include <functional>

using namespace command;
using namespace stepctl;

namespace {

std::string DeleteQuestion(const std::string& count) {
    return "The selected polygons will be deleted from its layer, are you sure?\n\n" + count +
           " will be deleted.";
}

class ViewFollowsDocumentTest : public LayoutEditorTest {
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
    // Layer 1: a plate; layer 2: a square on it; layer 3: two squares apart from both. The
    // layout as it stands is the base of the history.
    void MakeLayout() {
        AddLayer(*document, 1, {Rectangle(0, 0, 40, 40)});
        AddLayer(*document, 2, {Rectangle(10, 10, 20, 20)});
        AddLayer(*document, 3, {Rectangle(60, 10, 70, 20), Rectangle(80, 10, 90, 20)});
        document->StartFreshHistory();
        list.RefreshLayerGrid();
    }
    // A click on the square of layer 2, where "Layer select" offers the plate and the square.
    void ChooseInLayerSelect(const PolygonRef& choice, unsigned modifiers = 0) {
        Dialogs().layerSelectAnswers.push_back(choice);
        Click(At(15, 15, 0, modifiers));
    }
    CFakeStepForm form;
    CStepPane pane{form};
};

} // namespace

TEST(PolygonSelectionTest, TheCurrentPolygonStaysOnlyWhileItIsSelected) {
    CPolygonSelection selection;
    EXPECT_FALSE(selection.Highlighted());
    selection.SelectOnly({2, 0});
    EXPECT_EQ(selection.Highlighted(), (PolygonRef{2, 0}));

    // Added to: the current polygon is the one highlighted of the two.
    selection.Toggle({3, 1});
    EXPECT_EQ(selection, (Selection{{2, 0}, {3, 1}}));
    EXPECT_EQ(selection.Highlighted(), (PolygonRef{2, 0}));
    // Replaced by polygons among which it is: it stays.
    selection.Replace({{1, 0}, {2, 0}});
    EXPECT_EQ(selection.Current(), (PolygonRef{2, 0}));
    // Replaced by others: it is forgotten, and of several none is highlighted.
    selection.Replace({{1, 0}, {3, 1}});
    EXPECT_FALSE(selection.Current());
    EXPECT_FALSE(selection.Highlighted());
    // Coming back does not make it current again.
    selection.Toggle({2, 0});
    EXPECT_FALSE(selection.Highlighted());

    // Removed by a toggle: forgotten; the one polygon left is highlighted as the only one.
    selection.SelectOnly({2, 0});
    selection.Toggle({1, 0});
    selection.Toggle({2, 0});
    EXPECT_EQ(selection, (Selection{{1, 0}}));
    EXPECT_FALSE(selection.Current());
    EXPECT_EQ(selection.Highlighted(), (PolygonRef{1, 0}));

    selection.SelectOnly({2, 0});
    selection.clear();
    EXPECT_FALSE(selection.Current());
    EXPECT_FALSE(selection.Highlighted());
}

TEST_F(ViewFollowsDocumentTest, ANewOrOpenedProjectStartsWithNothingSelected) {
    // Layers 1 to 4, among them a plate and a stripe across it.
    for (const char* name : {"layers.cut", "layers_polygon.txt"})
        std::filesystem::copy_file(testsupport::FixtureFolder() + "gui/fixtures/" + name,
                                   Project(name));
    testsupport::WriteFile(Project("empty.cut"), "gdstxt_file \r\nquit\r\n");
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"open", [&]() { ASSERT_TRUE(document->OnOpenDocument(Project("layers.cut"))); }},
        {"new and close", [&]() { document->OnNewDocument(); }},
        {"an open that fails after the reset",
         [&]() { EXPECT_FALSE(document->OnOpenDocument(Project("empty.cut"))); }},
    };
    for (const auto& [name, run] : cases) {
        ASSERT_TRUE(document->OnOpenDocument(Project("layers.cut")));
        ShowFourPixelsAUnit();
        Dialogs().layerSelectAnswers.push_back(PolygonRef{2, 0});
        Click(At(27, 50));
        ASSERT_EQ(editor.selection, (Selection{{2, 0}})) << name;
        ASSERT_EQ(editor.selection.Highlighted(), (PolygonRef{2, 0})) << name;

        run();
        EXPECT_TRUE(editor.selection.empty()) << name;
        EXPECT_FALSE(editor.selection.Highlighted()) << name;
        // Delete has nothing to act on: no question, nothing deleted.
        const std::size_t asked = messages.Texts().size();
        EXPECT_FALSE(editor.OnKeyUp(ViewKey::Delete)) << name;
        EXPECT_EQ(messages.Texts().size(), asked) << name;
    }
}

TEST_F(ViewFollowsDocumentTest, DeleteRemovesOnlyTheSelectionAndTheHighlightIsOnIt) {
    MakeLayout();
    // "Layer select", then a window elsewhere: the two squares of layer 3 are selected and
    // the square of layer 2 is no longer highlighted.
    ChooseInLayerSelect({2, 0});
    ASSERT_EQ(editor.selection.Highlighted(), (PolygonRef{2, 0}));
    Drag(At(55, 30), At(95, 5));
    EXPECT_EQ(editor.selection, (Selection{{3, 0}, {3, 1}}));
    EXPECT_FALSE(editor.selection.Current());
    EXPECT_FALSE(editor.selection.Highlighted());
    messages.Answer(platform::IDOK);
    EXPECT_TRUE(editor.OnKeyUp(ViewKey::Delete));
    EXPECT_EQ(messages.Texts().back(), DeleteQuestion("2 polygons"));
    EXPECT_TRUE(Layer(3).polygons.empty());
    EXPECT_EQ(Layer(1).polygons.size(), 1u);
    EXPECT_EQ(Layer(2).polygons.size(), 1u);

    // A plain click elsewhere replaces the chosen square too.
    ChooseInLayerSelect({2, 0});
    Click(At(30, 30));
    EXPECT_EQ(editor.selection, (Selection{{1, 0}}));
    EXPECT_FALSE(editor.selection.Current());

    // Ctrl-click adds the plate: the chosen square stays highlighted; a second Ctrl-click
    // takes the square out, and with it the highlight of the square.
    ChooseInLayerSelect({2, 0});
    ChooseInLayerSelect({1, 0}, MouseInput::CTRL);
    EXPECT_EQ(editor.selection, (Selection{{1, 0}, {2, 0}}));
    EXPECT_EQ(editor.selection.Highlighted(), (PolygonRef{2, 0}));
    ChooseInLayerSelect({2, 0}, MouseInput::CTRL);
    EXPECT_EQ(editor.selection, (Selection{{1, 0}}));
    EXPECT_EQ(editor.selection.Highlighted(), (PolygonRef{1, 0}));
    ChooseInLayerSelect({2, 0}, MouseInput::CTRL);
    EXPECT_EQ(editor.selection, (Selection{{1, 0}, {2, 0}}));
    EXPECT_FALSE(editor.selection.Highlighted());

    // Esc ends the tool and leaves the selection: Delete removes the highlighted square.
    ChooseInLayerSelect({2, 0});
    EXPECT_TRUE(editor.OnKeyUp(ViewKey::Escape));
    EXPECT_EQ(editor.selection.Highlighted(), (PolygonRef{2, 0}));
    messages.Answer(platform::IDOK);
    EXPECT_TRUE(editor.OnKeyUp(ViewKey::Delete));
    EXPECT_EQ(messages.Texts().back(), DeleteQuestion("1 polygon"));
    EXPECT_TRUE(Layer(2).polygons.empty());
    EXPECT_EQ(Layer(1).polygons.size(), 1u);
}

TEST_F(ViewFollowsDocumentTest, ThePaneFollowsUndoAndRedoOfADrawnLayer) {
    MakeLayout();
    // A circle drawn as layer 4; the sheet's OK shows it in the pane.
    editor.OnToolCommand(DRAW_CIRCLE);
    Dialogs().sheetAnswers.push_back(4);
    Drag(At(100, 40), At(110, 40));
    ASSERT_EQ(Layer(4).polygons.size(), 1u);
    pane.LoadLayer(4, 0);
    EXPECT_EQ(form.texts[LAYER_NUMBER], "Layer No.4");
    EXPECT_EQ(form.texts[FIELD_NAME_3], "Circle radius");

    document->Undo();
    ASSERT_EQ(document->editedLayout.layers.count(4), 0u);
    ASSERT_TRUE(document->CanRedo());
    EXPECT_EQ(pane.layerNumber, 0);
    EXPECT_EQ(form.texts[LAYER_NUMBER], "Layer No.0");
    EXPECT_EQ(form.texts[LABEL], "masklayer0");
    EXPECT_EQ(form.texts[FIELD_NAME_3], "Rect left");
    // " Save layer property" with a label typed in does nothing: Redo stays.
    const std::size_t steps = UndoSteps();
    form.texts[LABEL] = "circle";
    EXPECT_FALSE(pane.OnSaveLayerProperty());
    // Nor does a pane still set to the undone layer, however it got there.
    pane.LoadLayer(4, 0);
    form.texts[LABEL] = "circle";
    EXPECT_FALSE(pane.OnSaveLayerProperty());
    EXPECT_TRUE(document->cutFile.FindLayer(4) == document->cutFile.GetLayers().end());
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_TRUE(document->CanRedo());

    document->Redo();
    ASSERT_EQ(Layer(4).polygons.size(), 1u);
    EXPECT_TRUE(Layer(4).polygons[0].isCircle);
    EXPECT_FALSE(document->CanRedo());

    // The layer deleted in the layer list leaves the pane; Undo brings it back, Redo
    // takes it again, and the pane never shows it where it is not.
    pane.LoadLayer(4, 0);
    list.fakeGrid.ClearSelection();
    list.fakeGrid.SelectRow(4);
    messages.Answer(platform::IDOK);
    list.RunCommand(DELETE_LAYERS);
    ASSERT_EQ(document->editedLayout.layers.count(4), 0u);
    EXPECT_EQ(form.texts[LAYER_NUMBER], "Layer No.0");
    document->Undo();
    ASSERT_EQ(Layer(4).polygons.size(), 1u);
    pane.LoadLayer(4, 0);
    EXPECT_EQ(form.texts[LAYER_NUMBER], "Layer No.4");
    document->Redo();
    EXPECT_EQ(document->editedLayout.layers.count(4), 0u);
    EXPECT_EQ(pane.layerNumber, 0);
    EXPECT_FALSE(pane.OnSaveLayerProperty());
    EXPECT_FALSE(document->CanRedo());
    EXPECT_TRUE(document->CanUndo());
}

TEST_F(ViewFollowsDocumentTest, ThePaneShowsItsLayerAsUndoAndRedoLeaveIt) {
    MakeLayout();
    pane.LoadLayer(1, 0);
    form.texts[LABEL] = "plate";
    pane.OnLabelKillFocus();
    ASSERT_EQ(Layer(1).name, "plate");
    document->Undo();
    EXPECT_EQ(form.texts[LABEL], "masklayer1");
    EXPECT_EQ(form.texts[FIELD_1], "40.000000");
    document->Redo();
    EXPECT_EQ(form.texts[LABEL], "plate");

    // A polygon drawn into layer 1 and shown, then undone: the pane keeps the layer
    // without the polygon; a save changes the layer and touches no polygon.
    list.fakeGrid.SelectRow(1);
    editor.OnToolCommand(DRAW_RECTANGLE);
    Dialogs().sheetAnswers.push_back(1);
    Drag(At(50, 50), At(60, 45));
    ASSERT_EQ(Layer(1).polygons.size(), 2u);
    pane.LoadLayer(1, 1);
    EXPECT_EQ(form.texts[FIELD_1], "10.000000");
    document->Undo();
    ASSERT_EQ(Layer(1).polygons.size(), 1u);
    EXPECT_EQ(pane.layerNumber, 1);
    EXPECT_EQ(pane.polygonIndex, -1);
    EXPECT_EQ(form.texts[FIELD_1], "1.000000");
    form.texts[FIELD_1] = "7";
    EXPECT_TRUE(pane.OnSaveLayerProperty());
    EXPECT_EQ(Layer(1).polygons.size(), 1u);
    double x0, x1, y0, y1;
    Layer(1).polygons[0].GetExtents(x0, x1, y0, y1);
    EXPECT_EQ(x1, 40);
}

TEST_F(ViewFollowsDocumentTest, DeletedPolygonsMoveThePaneToItsPolygonsNewIndex) {
    AddLayer(*document, 1,
             {Rectangle(5, 5, 15, 15), Rectangle(25, 5, 35, 15), Rectangle(45, 5, 60, 15)});
    document->StartFreshHistory();
    pane.LoadLayer(1, 2);
    ASSERT_EQ(form.texts[FIELD_1], "15.000000");

    // The first polygon, selected with a window, deleted: the pane's polygon is now the
    // second one and the pane still shows it.
    Drag(At(2, 20), At(18, 2));
    messages.Answer(platform::IDOK);
    EXPECT_TRUE(editor.OnKeyUp(ViewKey::Delete));
    ASSERT_EQ(Layer(1).polygons.size(), 2u);
    EXPECT_EQ(pane.polygonIndex, 1);
    EXPECT_EQ(form.texts[FIELD_1], "15.000000");

    // Its own polygon deleted: the pane shows the layer alone, and a save of edited fields
    // changes no other polygon.
    Drag(At(42, 20), At(63, 2));
    messages.Answer(platform::IDOK);
    EXPECT_TRUE(editor.OnKeyUp(ViewKey::Delete));
    ASSERT_EQ(Layer(1).polygons.size(), 1u);
    EXPECT_EQ(pane.polygonIndex, -1);
    form.texts[FIELD_1] = "3";
    EXPECT_TRUE(pane.OnSaveLayerProperty());
    double x0, x1, y0, y1;
    Layer(1).polygons[0].GetExtents(x0, x1, y0, y1);
    EXPECT_EQ(std::vector<double>({x0, x1}), std::vector<double>({25, 35}));
}
