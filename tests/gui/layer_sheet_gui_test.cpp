// The "Layer property" sheet in the main window, opened from the layer list and the layout
// view as a user would, and the project file that a save writes afterwards.
#include "app/dialogs/grid_ctrl.h"
#include "app/dialogs/layer_general.h"
#include "app/dialogs/layer_properties_page.h"
#include "app/dialogs/layout_dialogs.h"
#include "app/dialogs/polygon_properties_page.h"
#include "app/dialogs/process_input_dialog.h"
#include "app/views/korvex_view.h"
#include "app/views/layer_grid_widget.h"
#include "app/views/left_view.h"
#include "app/views/side_panes.h"
#include "tests/gui/modal_answer.h"
#include "tests/gui/project_frame_test.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>

using testsupport::ReadFile;

namespace {

// Opens the modal layer sheet through real clicks and layer-list commands, then checks the sheet,
// the document and the saved file. The fixture loads a project, picks a row in the layer grid, and
// runs the command while a waiting answer object hands the open sheet to a callback. Checks on the
// open sheet therefore live inside the callback, and checks on what it left behind come after the
// command returns. The last two tests skip the command: they put shapes into the edited layout
// themselves and build the dialog or page directly on them.
constexpr unsigned INSERT_EMPTY_LAYER = 32820;
constexpr unsigned LAYER_PROPERTY = 32846;

// A test that opens the sheet first selects a row and then calls RunWithSheet, since the command
// itself carries no layer number.
class LayerSheetGuiTest : public ProjectFrameTest {
protected:
    void SetUp() override {
        ProjectFrameTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it has to be checked here
        // before the project folder is used.
        if (HasFatalFailure())
            return;
        // Both files must be in the project folder before the project is opened.
        for (const char* name : {"layers.cut", "layers_polygon.txt"})
            CopyFixture(name);
        OpenProject("layers.cut");
    }

    CLayerGridWidget* Grid() const { return frame.GetLeftView()->GetLayerGrid(); }
    // Selects the grid row that shows `layer`.
    void SelectLayerRow(int layer) {
        // Row 0 of the grid's own numbering is the heading, so layers start at row 1. The Qt model
        // does not count the heading, which is why the cell below is looked up at row - 1: grid
        // row 4 is model row 3.
        for (int row = 1; row < Grid()->GetRowCount(); ++row)
            if (Grid()->GetItemData(row, ILayerGrid::NUMBER) == layer) {
                const QPoint cell =
                    Grid()->visualRect(Grid()->model()->index(row - 1, ILayerGrid::LABEL)).center();
                // visualRect gives viewport coordinates, so the click goes to the viewport and not
                // to the grid widget.
                QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
                return;
            }
        // FAIL returns from the enclosing function, so this helper has to stay void.
        FAIL() << "no row for layer " << layer;
    }
    // Runs a layer-list command; `onSheet` acts on the sheet once it is up (it must close it).
    void RunWithSheet(unsigned command, const std::function<void(CLayerGeneral&)>& onSheet) {
        // Set up before the command runs, because the modal sheet holds up RunCommand until it is
        // closed.
        const testsupport::ModalAnswer<CLayerGeneral> answer([&](CLayerGeneral& sheet) {
            onSheet(sheet);
            // A callback that only looks, or whose OK was refused, leaves the sheet open. It is
            // cancelled here so that the command can return.
            if (sheet.isVisible())
                sheet.reject();
        });
        frame.GetLeftView()->RunCommand(command);
        // Without this check a command that opened no sheet would skip the whole callback and the
        // test would still pass.
        EXPECT_TRUE(answer.Answered());
    }
    // Gives an empty list when the sheet has no tab widget, so the caller's comparison fails
    // instead of the test crashing.
    static QStringList TabTexts(CLayerGeneral& sheet) {
        QStringList texts;
        auto* tabs = sheet.findChild<QTabWidget*>();
        for (int i = 0; tabs && i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts;
    }
    // Clicks the real button, so the sheet's own checks run and may refuse. The caller tests
    // isVisible to learn which way it went.
    static void PressOk(CLayerGeneral& sheet) {
        auto* buttons = sheet.findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
};

} // namespace

// Compares two sheets: layer 1 has a tab for statements before it as well as its own, layer 3 only
// its own. Highlighting is checked while a sheet is open and again after it has closed.
TEST_F(LayerSheetGuiTest, LayerOneHasBothStatementPagesAndEveryLayerItsPolygonAndLayerPage) {
    SelectLayerRow(1);
    RunWithSheet(LAYER_PROPERTY, [](CLayerGeneral& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Layer property");
        EXPECT_EQ(TabTexts(sheet),
                  (QStringList{"Polygon properties", "Layer properties",
                               "Fabrion command(Before layer1)", "Fabrion command"}));
        // Opened on the layer page; the polygon page is made all the same.
        EXPECT_EQ(sheet.GetActivePage(), sheet.LayerPage());
        EXPECT_TRUE(sheet.PolygonPage()->IsMade());
        EXPECT_TRUE(sheet.BeforeLayer1Page()->IsMade());
        // This page is not made until it is activated, so a test that needs its widgets has to
        // call SetActivePage first.
        EXPECT_FALSE(sheet.LayerStatementPage()->IsMade());
        EXPECT_EQ(sheet.PolygonPage()->findChild<QLineEdit*>("edit1065")->text(), "1");
    });
    // The sheet was cancelled by RunWithSheet, so the highlight must go on Cancel as well as on
    // OK.
    EXPECT_FALSE(project.editedLayout.layers.at(1).highlighted);
    SelectLayerRow(3);
    RunWithSheet(LAYER_PROPERTY, [this](CLayerGeneral& sheet) {
        EXPECT_EQ(TabTexts(sheet),
                  (QStringList{"Polygon properties", "Layer properties", "Fabrion command"}));
        EXPECT_EQ(sheet.BeforeLayer1Page(), nullptr);
        // The layer is drawn highlighted while its sheet is open.
        EXPECT_TRUE(project.editedLayout.layers.at(3).highlighted);
    });
    EXPECT_FALSE(project.editedLayout.layers.at(3).highlighted);
}

// Fills in all three pages of one new layer, presses OK once, and follows the result through the
// layout, the cut file, the undo history, the panes and the text on disk.
TEST_F(LayerSheetGuiTest, OkOnANewLayerMakesItsLayerRecordAndOneUndoStepAndTheSaveKeepsThem) {
    const std::size_t undoSteps = project.undoHistory.Size();
    SelectLayerRow(4);
    RunWithSheet(INSERT_EMPTY_LAYER, [](CLayerGeneral& sheet) {
        // A triangle typed into the vertex grid, with a row left empty in between.
        CProPagePolygonProperties* polygonPage = sheet.PolygonPage();
        EXPECT_EQ(polygonPage->findChild<QLineEdit*>("edit1065")->text(), "5");
        // This is the button for a free polygon, the form in which the vertex grid is shown.
        EXPECT_TRUE(polygonPage->findChild<QRadioButton*>("radio1134")->isChecked());
        auto* vertices = polygonPage->findChild<CGridCtrl*>("grid1058");
        const char* const rows[][2] = {{"10", "10"}, {"", ""}, {"30", "10"}, {"20", "30"}};
        // Row 0 and column 0 of the vertex grid hold the headings and the point numbers, so x and
        // y go into columns 1 and 2 from row 1 on.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 2; ++column)
                vertices->SetItemText(row + 1, column + 1, rows[row][column]);
        // The layer etches oxide 0.5 deep.
        CDlgLayerProperties* layerPage = sheet.LayerPage();
        layerPage->findChild<QComboBox*>("combo1068")->setCurrentIndex(1);
        // Unlike the vertex grid, the step grid takes its first value in column 0; only its rows
        // start at 1.
        layerPage->StepGrid()->SetItemText(1, 0, "oxide");
        layerPage->StepGrid()->SetItemText(1, 1, "0.5");
        // One deposit statement from the default row.
        sheet.SetActivePage(sheet.LayerStatementPage());
        // The button is pressed with no field changed, so the statement found in the saved file
        // below, silicon 0.1 thick, comes from the defaults.
        QTest::mouseClick(sheet.LayerStatementPage()->findChild<QPushButton*>("button1046"),
                          Qt::LeftButton);
        PressOk(sheet);
        // Shows that OK itself closed the sheet; the fallback in RunWithSheet would otherwise
        // cancel it and lose the layer.
        EXPECT_FALSE(sheet.isVisible());
    });
    ASSERT_EQ(project.editedLayout.layers.count(5), 1u);
    const CLayoutLayer& layer = project.editedLayout.layers.at(5);
    ASSERT_EQ(layer.polygons.size(), 1u);
    EXPECT_EQ(layer.polygons[0].size(), 3u); // the empty row is no vertex
    EXPECT_EQ(layer.name, "masklayer5");
    // The layer lives in two places, the edited layout and the cut file, and OK has to add it to
    // both.
    EXPECT_TRUE(project.cutFile.FindLayer(5) != project.cutFile.GetLayers().end());
    // Polygon, layer record and statement together make one step, so a single Undo below can
    // remove them all.
    EXPECT_EQ(project.undoHistory.Size(), undoSteps + 1);
    EXPECT_TRUE(project.IsModified());
    // The layer list shows the new layer; the process-step pane edits it.
    bool listed = false;
    for (int row = 1; row < Grid()->GetRowCount(); ++row)
        listed = listed || Grid()->GetItemData(row, ILayerGrid::NUMBER) == 5;
    EXPECT_TRUE(listed);
    EXPECT_EQ(frame.GetRightView()->layerNumber, 5);

    ASSERT_TRUE(project.OnFileSave());
    const std::string cut = ReadFile(folder / "layers.cut");
    // The leading line break ties the match to the start of a line, so a layer such as 15 cannot
    // satisfy it.
    EXPECT_NE(cut.find("\n5 n etch"), std::string::npos) << cut;
    EXPECT_NE(cut.find("etch_control layer=5 mater=oxide depth=0.5"), std::string::npos) << cut;
    EXPECT_NE(cut.find("#fabrion_cmd_layer5 deposit silicon thick=0.1"), std::string::npos) << cut;
    // Undo after the save takes the whole OK back; Redo brings the layer with its record
    // and its statement.
    project.Undo();
    EXPECT_EQ(project.editedLayout.layers.count(5), 0u);
    EXPECT_TRUE(project.cutFile.FindLayer(5) == project.cutFile.GetLayers().end());
    project.Redo();
    ASSERT_EQ(project.editedLayout.layers.count(5), 1u);
    // The one step is the oxide etch typed into the step grid, so Redo restores the layer page's
    // data too.
    EXPECT_EQ(project.editedLayout.layers.at(5).steps.steps.size(), 1u);
    EXPECT_TRUE(project.cutFile.FindLayer(5) != project.cutFile.GetLayers().end());
}

// Covers two refusals: an emptied number field is reported while typing, and a readable but
// forbidden 0 is reported only on OK.
TEST_F(LayerSheetGuiTest, FieldsThatDoNotReadKeepTheSheetOpenAndApplyNothing) {
    const std::size_t layers = project.editedLayout.layers.size();
    SelectLayerRow(4);
    RunWithSheet(INSERT_EMPTY_LAYER, [this](CLayerGeneral& sheet) {
        auto* layerEdit = sheet.PolygonPage()->findChild<QLineEdit*>("edit1065");
        layerEdit->clear(); // the framework's message at once
        // 0 reads as an integer, so typing it adds no second message and the list below still
        // holds exactly one.
        QTest::keyClicks(layerEdit, "0");
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Please enter an integer.\nField: Layer number"});
        PressOk(sheet);
        // A refused OK must leave the sheet up for correction. RunWithSheet then cancels it, so
        // the checks below see neither a new layer nor a record numbered 0.
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(messages.Texts().back(), "Layer number must be more than 0!");
    });
    EXPECT_EQ(project.editedLayout.layers.size(), layers);
    EXPECT_EQ(project.cutFile.FindLayer(0), project.cutFile.GetLayers().end());
}

TEST_F(LayerSheetGuiTest, LayerSelectRowsShowTheirPolygonsAndEveryRowResponds) {
    // 30 candidates: one polygon in each of 30 layers.
    for (int number = 10; number < 40; ++number) {
        CLayoutLayer& layer = project.editedLayout.layers[number];
        layer.SetLayerNumber(number);
        // The percent sign, quotes and line break must not reach the row labels, which are built
        // from layer number and polygon index alone, as in 10-0.
        layer.name = "%s \"q\"\nline";
        CPolyline square;
        // The first element spells out the pair type, from which the type of the braced ones after
        // it is deduced. Adding the layer number to x keeps the squares apart: layer 10 covers x
        // 10 to 11, layer 39 covers 39 to 40.
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
            square.emplace_back(x + number, y);
        layer.AddPolygon(square);
    }
    std::vector<PolygonRef> candidates;
    for (int number = 10; number < 40; ++number)
        candidates.push_back({number, 0});
    CDlgLayerSelect dialog(candidates, frame.GetLayoutView(), &frame);
    dialog.show();
    const auto buttons = dialog.findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 30);
    EXPECT_EQ(buttons[0]->text(), "10-0");
    EXPECT_TRUE(buttons[0]->isChecked());
    // The thirtieth row is looked up by its object name and then clicked, to show that rows far
    // down the list respond like the first.
    QRadioButton* last = dialog.findChild<QRadioButton*>("radio10230");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), "39-0");
    last->click();
    EXPECT_EQ(dialog.GetChoice(), (PolygonRef{39, 0}));
    // The view's selection follows the clicked row at once, before the dialog is accepted.
    EXPECT_EQ(frame.GetLayoutView()->selection, (CLayoutEditor::Selection{{39, 0}}));
    dialog.accept();
    EXPECT_EQ(dialog.GetChoice(), (PolygonRef{39, 0}));
}

// Shows one arc, one circle and one rectangle in turn and compares the labels, groups and buttons
// for each; then edits the circle as a plain polygon.
TEST_F(LayerSheetGuiTest, PolygonPageShowsTheShapesFieldsAndDeletesVertexRows) {
    CPolyline arc;
    arc.MakeSector(0, 0, 0, 90, 2, 20);
    CPolyline circle;
    circle.MakeCircle(5, 5, 1, 36);
    CPolyline rectangle;
    for (const auto& [x, y] : {std::pair{1.0, 2.0}, {4.0, 2.0}, {4.0, 3.0}, {1.0, 3.0}})
        rectangle.emplace_back(x, y);
    // The order of adding fixes the indexes used below: arc 0, circle 1, rectangle 2.
    for (const CPolyline* polygon : {&arc, &circle, &rectangle})
        project.editedLayout.layers[7].AddPolygon(*polygon);
    project.editedLayout.layers[7].SetLayerNumber(7);

    const struct {
        int index;
        QString group;
        QStringList names;
        bool angles;
        QStringList enabled;
    } cases[] = {
        {0, "Arc Center", {"x", "y", "Circle radius", "Vertex number"}, true, {"Polygon", "Arc"}},
        {1,
         "Circle central coordinate",
         {"x", "y", "Circle radius", "Vertex number"},
         false,
         {"Polygon", "Circle"}},
        {2,
         "Rectangle size",
         {"Width", "Height", "Rect left", "Rect bottom"},
         false,
         {"Rectangle", "Polygon"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group.toStdString());
        CPropertySheet sheet("Layer property", &frame, false);
        auto* page = new CProPagePolygonProperties(project, 7, c.index);
        sheet.AddPage(page);
        sheet.show();
        // isVisible is true only when the parents are shown too, so the sheet has to be up before
        // the groups are tested.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        auto* group = page->findChild<QGroupBox*>("group1136");
        EXPECT_EQ(group->title(), c.group);
        EXPECT_TRUE(group->isVisible());
        QStringList names;
        for (int id : {1137, 1138, 1140, 1142})
            names << page->findChild<QLabel*>(QString("static%1").arg(id))->text();
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(page->findChild<QGroupBox*>("group1223")->isVisible(), c.angles);
        // The vertex grid stays hidden as long as the page shows the shape's own fields.
        EXPECT_FALSE(page->findChild<CGridCtrl*>("grid1058")->isVisible());
        QStringList enabled;
        for (auto* button : page->findChildren<QRadioButton*>())
            if (button->isEnabled())
                enabled << button->text();
        // Each shape may stay what it is or become a polygon; the order of the texts is that of
        // the buttons on the page.
        EXPECT_EQ(enabled, c.enabled);
    }

    // The circle shown as a polygon: its vertices in the grid; a cleared row is dropped.
    CPropertySheet sheet("Layer property", &frame, false);
    auto* page = new CProPagePolygonProperties(project, 7, 1);
    sheet.AddPage(page);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QTest::mouseClick(page->findChild<QRadioButton*>("radio1134"), Qt::LeftButton);
    auto* grid = page->findChild<CGridCtrl*>("grid1058");
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->GetItemText(0, 0), "Point");
    // The first vertex lies at the centre's x plus the radius, 5 + 1, shown with four decimals.
    EXPECT_EQ(grid->GetItemText(1, 1), "6.0000");
    EXPECT_EQ(grid->GetItemText(36, 0), "36");
    grid->selectRow(2);
    // The answer is queued before the key press, because the question is asked while the key is
    // being handled.
    messages.Answer(platform::IDOK);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(messages.Texts().back(), "The selected points will be deleted,are you sure?");
    EXPECT_EQ(grid->GetItemText(2, 1), "");
    EXPECT_EQ(grid->GetItemText(2, 2), "");
    // Deleting empties the cells but keeps the row and its number, so later points do not move up
    // in the grid.
    EXPECT_EQ(grid->GetItemText(2, 0), "2");
    sheet.accept();
    // The emptied row is left out when the sheet is accepted: 36 vertices less one.
    EXPECT_EQ(project.editedLayout.layers.at(7).polygons.at(1).size(), 35u);
}
