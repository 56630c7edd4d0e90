// The layer list and the layout view in the main window, used as a new user would: mouse
// and keys on the real widgets, a stand-in converter in the program folder, and the files
// the project leaves on disk.
#include "app/dialogs/generate_cut_dialog.h"
#include "app/dialogs/layer_general.h"
#include "app/dialogs/layout_dialogs.h"
#include "app/document/cutfile/file_choice.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/command_table.h"
#include "app/model/program_constants.h"
#include "app/views/korvex_view.h"
#include "app/views/layer_grid_widget.h"
#include "app/views/left_view.h"
#include "app/views/main_frame.h"
#include "app/views/preview_dialog.h"
#include "app/views/side_panes.h"
#include "app/views/view_dialogs_qt.h"
#include "platform/message_box.h"
#include "tests/gui/modal_answer.h"
#include "tests/gui/project_frame_test.h"
#include "tests/support/hang_guard.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::ReadFile;

namespace {

// Opens the layers.cut project in a main window before each test. The helpers turn layout
// coordinates and grid cells into pixels for real mouse events, and read results back from the
// widgets, the project and the files in the temporary folder.
class LayerListGuiTest : public ProjectFrameTest {
protected:
    void SetUp() override {
        ProjectFrameTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // checked here before the project is opened.
        if (HasFatalFailure())
            return;
        WriteProgram("oltrane", "echo run >> \"$0.runs\"\npwd >> \"$0.pwd\"\n"
                                "cat > /dev/null\necho 'z_structure 1' > zmesh.zst\n");
        // The cut file and its polygon file are both needed in the folder before the project is
        // opened.
        for (const char* name : {"layers.cut", "layers_polygon.txt"})
            CopyFixture(name);
        OpenProject("layers.cut");
    }

    CKORVEXView* View() const { return frame.GetLayoutView(); }
    CLayerGridWidget* Grid() const { return frame.GetLeftView()->GetLayerGrid(); }
    // Uses the view's transform at the moment of the call, so a pixel worked out before a zoom or
    // a stretch does not hold after it.
    QPoint Pixel(double x, double y) const {
        int sx, sy;
        View()->WorldToScreen(x, y, sx, sy);
        return {sx, sy};
    }
    // The picture must have been grabbed under the view's present transform, or the coordinates
    // point at another place in it.
    QColor Colour(const QImage& picture, double x, double y) const {
        return picture.pixelColor(Pixel(x, y));
    }
    void ClickButton(int id) {
        QPushButton* button = frame.GetLeftView()->FindButton(id);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The centre of a grid cell (grid row from 1) in the grid's viewport.
    QPoint CellCentre(int row, int column) const {
        // Grid rows count from 1 because row 0 is the header, while the model counts from 0: grid
        // row 3 is model row 2.
        return Grid()->visualRect(Grid()->model()->index(row - 1, column)).center();
    }
    void ClickCell(int row, int column) {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          CellCentre(row, column));
    }
    void DoubleClickCell(int row, int column) {
        ClickCell(row, column);
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           CellCentre(row, column));
    }
    int ConverterRuns() const {
        const std::string runs = ReadFile(folder / "bin/oltrane.runs");
        // Each run appends one line, so the newlines give the number of runs since the test began.
        return int(std::count(runs.begin(), runs.end(), '\n'));
    }
    std::vector<int> RowLayers() const {
        std::vector<int> layers;
        // GetRowCount includes the header row, so four layers give rows 1 to 4 and a count of 5.
        for (int row = 1; row < Grid()->GetRowCount(); ++row)
            layers.push_back(Grid()->GetItemData(row, ILayerGrid::NUMBER));
        return layers;
    }
};

} // namespace

TEST_F(LayerListGuiTest, UndoAndRedoStayWithinTheProjectShown) {
    const auto fire = [this](unsigned id) {
        frame.FireCommand(id);
        // Lets queued updates of the actions and panes run before the test looks at them.
        QApplication::processEvents();
    };
    const auto enabled = [this](unsigned id) { return frame.FindAction(id)->isEnabled(); };
    // Draws a rectangle with the mouse; the layer sheet takes it with OK.
    const auto drawRectangle = [this](double x0, double y0, double x1, double y1) {
        // Has to exist before the drawing ends: the layer sheet is modal, and without an answer
        // the mouse event would not return.
        const testsupport::ModalAnswer<CLayerGeneral> accept(
            [](CLayerGeneral& sheet) { sheet.accept(); });
        frame.FireCommand(command::DRAW_RECTANGLE);
        QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, Pixel(x0, y0));
        // The left button is given as held, so the view takes the move as part of the drag.
        QMouseEvent move(QEvent::MouseMove, Pixel(x1, y1), View()->mapToGlobal(Pixel(x1, y1)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(View(), &move);
        QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, Pixel(x1, y1));
        QApplication::processEvents();
    };
    // Counts over all layers, so it does not matter which layer a drawn rectangle lands on.
    const auto polygonCount = [this]() {
        std::size_t count = 0;
        for (const auto& [number, layer] : project.editedLayout.layers)
            count += layer.polygons.size();
        return count;
    };

    // Right after opening there is nothing to undo; Undo and a save change no file.
    const std::string cutPath = folder.Text() + "layers.cut";
    // The save before the comparison makes the reference texts the program's own output. The later
    // save must then give the same bytes, which the fixture's files as copied might not.
    ASSERT_TRUE(project.OnFileSave());
    const std::string cut = ReadFile(cutPath), text = ReadFile(folder / "layers_polygon.txt");
    ASSERT_TRUE(project.OnOpenDocument(cutPath));
    fire(0);
    EXPECT_FALSE(enabled(command::EDIT_UNDO));
    EXPECT_FALSE(enabled(command::EDIT_REDO));
    const std::size_t opened = polygonCount();
    fire(command::EDIT_UNDO);
    EXPECT_EQ(polygonCount(), opened);
    ASSERT_TRUE(project.OnFileSave());
    EXPECT_EQ(ReadFile(cutPath), cut);
    EXPECT_EQ(ReadFile(folder / "layers_polygon.txt"), text);

    // Project A edited, New without saving, a shape drawn: Undo and Redo know only it.
    drawRectangle(20, 20, 40, 40);
    EXPECT_EQ(polygonCount(), opened + 1);
    // Answers the question about the unsaved rectangle, which New asks because the project is
    // modified.
    messages.Answer(platform::IDNO);
    fire(command::FILE_NEW);
    EXPECT_TRUE(project.IsLayoutEmpty());
    EXPECT_FALSE(enabled(command::EDIT_UNDO));
    drawRectangle(2, 2, 8, 7);
    ASSERT_EQ(polygonCount(), 1u);
    // One Undo must empty the layout and use up the history. If edits of the project before New
    // were still there, Undo would stay enabled.
    fire(command::EDIT_UNDO);
    EXPECT_TRUE(project.IsLayoutEmpty());
    EXPECT_FALSE(enabled(command::EDIT_UNDO));
    fire(command::EDIT_REDO);
    EXPECT_EQ(polygonCount(), 1u);
    // Nothing is left to redo, so this second call must not add the rectangle again.
    fire(command::EDIT_REDO);
    EXPECT_EQ(polygonCount(), 1u);
    {
        // The new project has no path yet, so saving asks for one and takes this name.
        ScriptedFileChoices choice({folder.Text() + "drawn.cut"});
        ASSERT_TRUE(project.OnFileSave());
    }
    ASSERT_TRUE(project.OnOpenDocument(folder.Text() + "drawn.cut"));
    EXPECT_EQ(polygonCount(), 1u);
}

TEST_F(LayerListGuiTest, ButtonsCarryTheirTextsTipsAndColours) {
    const struct {
        int id;
        const char* text;
        const char* tooltip;
    } buttons[] = {
        {1167, "Import GDS        ", "Import *.gds into current document!"},
        {1168, "Simulation Area  ", "Please select simulation area!"},
        {1171, "Default area      ", "Set simulation area as the drawing's max range!"},
        {1124, "Basic mesh        ", "Please define basic mesh!"},
        {1125, "Segmented mesh", "Please define the segmented mesh!"},
        {1127, "Add cut planes  ", "Please add cut with mouse in simulation area"},
        {32910, "Z planes             ",
         "Please save your present project since 2D cut will modify your current 3D project "
         "folder."},
        {1169, "2D mask location  ", "Please select the cut line!"},
        {1052, "Grid properties ", "Renumber highlight layers number!"},
        {1004, "On all layers        ", "Show all layers!"},
        {1005, "Off all layers          ", "Hide all layers!"},
        {1051, "On/off cut lines  ", "Show or hide cut plane lines!"},
        {1252, "Preview", "Preview"},
        {1007, "2D save and cut", "Cut mask into planes!"},
        {1006, "3D save and cut", "Cut mask into planes!"},
    };
    // Texts are compared with their trailing blanks, which are part of the button captions.
    for (const auto& [id, text, tooltip] : buttons) {
        const QPushButton* button = frame.GetLeftView()->FindButton(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->text().toStdString(), text) << id;
        EXPECT_EQ(button->toolTip().toStdString(), tooltip) << id;
        EXPECT_TRUE(button->isVisible()) << id;
    }
    // The three coloured buttons show their colour beside the text.
    const struct {
        int id;
        QColor colour;
    } coloured[] = {
        {1006, QColor(87, 141, 213)}, {1252, QColor(34, 177, 76)}, {1007, QColor(128, 128, 192)}};
    for (const auto& [id, colour] : coloured) {
        QPushButton* button = frame.GetLeftView()->FindButton(id);
        // Eight pixels from the left at half height misses the text, so the plain colour can be
        // compared exactly.
        const QColor shown = button->grab().toImage().pixelColor(8, button->height() / 2);
        EXPECT_EQ(shown, colour) << id << " " << shown.name().toStdString();
    }
    QStringList headers;
    for (int column = 0; column < ILayerGrid::COLUMN_COUNT; ++column)
        headers << Grid()->horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers, (QStringList{"No.       ", "Label", "Color", "Fill", "Purpose        ",
                                    "Polarity", "Bend"}));
    EXPECT_EQ(RowLayers(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(LayerListGuiTest, AClickSelectsAPolygonAndDeleteRemovesIt) {
    const QImage before = View()->grabFramebuffer();
    // (121, 31) lies inside the square on layer 4 and (110, 31) on its left edge. A selection
    // entry is a layer number and a polygon index, so {4, 0} is the first polygon of layer 4.
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, Pixel(121, 31));
    EXPECT_EQ(View()->selection, (CLayoutEditor::Selection{{4, 0}}));
    EXPECT_EQ(frame.GetRightView()->layerNumber, 4);
    EXPECT_EQ(frame.GetRightView()->polygonIndex, 0);
    const QImage after = View()->grabFramebuffer();
    // The left edge of the blue square turns red; its inside keeps the layer's colour.
    const QColor edgeBefore = Colour(before, 110, 31), edgeAfter = Colour(after, 110, 31);
    // The edge is judged by how its colour channels compare, with a margin, and not by one exact
    // colour, since a thin line can blend with what lies under it.
    EXPECT_GT(edgeAfter.red(), edgeAfter.blue()) << edgeAfter.name().toStdString();
    EXPECT_GT(edgeAfter.red(), edgeBefore.red() + 50);
    EXPECT_EQ(Colour(after, 121, 31), Colour(before, 121, 31));

    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The selected polygons will be deleted from its layer, are "
                                       "you sure?\n\n1 polygon will be deleted."});
    EXPECT_TRUE(project.editedLayout.layers.at(4).polygons.empty());
    EXPECT_TRUE(project.IsModified());
    // White means that the view has already dropped the polygon, without a save or a reload.
    EXPECT_EQ(Colour(View()->grabFramebuffer(), 121, 31), QColor(Qt::white));

    // "3D save and cut" saves, leaves the emptied layer unused and runs the converter once
    // in the project folder.
    ClickButton(1006);
    // Still the one message from the delete: saving and cutting asked nothing more.
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_FALSE(project.IsModified());
    const std::string cut = ReadFile(folder / "layers.cut");
    EXPECT_NE(cut.find("substrate hori_mesh=10 vert_mesh=10 thick=5 mater=silicon"),
              std::string::npos)
        << cut;
    EXPECT_NE(cut.find("hori_mesh_ratio small_size=0.3"), std::string::npos);
    EXPECT_NE(cut.find("vert_mesh_ratio small_size=0.3"), std::string::npos);
    // The emptied layer stays in the cut file as a commented line, so its number and polarity are
    // not lost.
    EXPECT_NE(cut.find("# begin_layer 4 n"), std::string::npos) << cut;
    const std::string polygons = ReadFile(folder / "layers_polygon.txt");
    // A polygon line gives the vertex count and then the layer. The count is followed by a comma,
    // so ", 4 #" can match only a polygon on layer 4, not one with four vertices.
    EXPECT_EQ(polygons.find(", 4 #"), std::string::npos) << polygons;
    EXPECT_EQ(ConverterRuns(), 1);
    // The converter's own pwd output, with its newline, must name the project folder and not the
    // program folder.
    EXPECT_EQ(ReadFile(folder / "bin/oltrane.pwd"), folder.Path().string() + "\n");
}

TEST_F(LayerListGuiTest, OfTwoStackedPolygonsDeleteRemovesOnlyTheOneChosen) {
    // At (27, 50) the stripe of layer 2 lies on the plate of layer 1: "Layer select" asks
    // which one is meant, and the stripe is chosen.
    QStringList rows;
    // Notes the rows offered and picks the second. The rows read as layer and polygon index, so
    // "2-0" is the first polygon of layer 2.
    const testsupport::ModalAnswer<CDlgLayerSelect> choose([&](CDlgLayerSelect& dialog) {
        for (auto* button : dialog.findChildren<QRadioButton*>())
            rows << button->text();
        QTest::mouseClick(dialog.findChild<QRadioButton*>("radio10202"), Qt::LeftButton);
        dialog.accept();
    });
    const QImage before = View()->grabFramebuffer();
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, Pixel(27, 50));
    EXPECT_EQ(rows, (QStringList{"1-0", "2-0"}));
    EXPECT_EQ(View()->selection, (CLayoutEditor::Selection{{2, 0}}));
    EXPECT_EQ(frame.GetRightView()->layerNumber, 2);
    // The stripe's outline is highlighted in red where it stands alone.
    View()->update();
    // (20, 65) is on the stripe's outline but away from the plate, so the plate's colour cannot
    // affect the reading.
    const QColor edge = Colour(View()->grabFramebuffer(), 20, 65);
    EXPECT_GT(edge.red(), edge.blue() + 50) << edge.name().toStdString();
    EXPECT_NE(edge, Colour(before, 20, 65));

    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The selected polygons will be deleted from its layer, are "
                                       "you sure?\n\n1 polygon will be deleted."});
    EXPECT_EQ(project.editedLayout.layers.at(1).polygons.size(), 1u);
    EXPECT_TRUE(project.editedLayout.layers.at(2).polygons.empty());
    EXPECT_EQ(project.editedLayout.layers.at(3).polygons.size(), 1u);

    ASSERT_TRUE(project.OnFileSave());
    const std::string text = ReadFile(folder / "layers_polygon.txt");
    // Four vertices on layer 1. The blank after the layer number keeps 1 from matching 10 or
    // higher.
    EXPECT_NE(text.find("polygon, 4, 1 "), std::string::npos) << text;
    EXPECT_EQ(text.find("polygon, 4, 2 "), std::string::npos) << text;
    ASSERT_TRUE(project.OnOpenDocument(folder.Text() + "layers.cut"));
    EXPECT_EQ(project.editedLayout.layers.at(1).polygons.size(), 1u);
    const auto& layers = project.editedLayout.layers;
    // After the reload, a layer without polygons may be absent or present but empty; both count as
    // removed.
    EXPECT_TRUE(!layers.contains(2) || layers.at(2).polygons.empty());
}

TEST_F(LayerListGuiTest, ShiftUpMovesALayerAndTheSavedProjectKeepsTheOrder) {
    ClickCell(3, ILayerGrid::LABEL);
    EXPECT_EQ(frame.GetLeftView()->GetSelectedMaskLayers(), std::set<int>{3});
    QTest::keyClick(Grid(), Qt::Key_Up); // Up alone only moves the focus
    EXPECT_EQ(RowLayers(), (std::vector<int>{1, 2, 3, 4}));
    // The Up key has moved the focus off row 3, so the row is clicked again before the move is
    // tried.
    ClickCell(3, ILayerGrid::LABEL);
    QTest::keyClick(Grid(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(RowLayers(), (std::vector<int>{1, 3, 2, 4}));
    // The selection follows the layer to its new row: layer 3 is now in row 2 and is still the one
    // selected.
    EXPECT_EQ(frame.GetLeftView()->GetSelectedMaskLayers(), std::set<int>{3});
    EXPECT_TRUE(project.IsModified());

    // A drag from the last row to the first moves that layer alone.
    QTest::mousePress(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      CellCentre(4, ILayerGrid::LABEL));
    // The move event needs the left button given as held; without it the grid would see a hover
    // and not a drag.
    QMouseEvent move(QEvent::MouseMove, CellCentre(1, ILayerGrid::LABEL),
                     Grid()->viewport()->mapToGlobal(CellCentre(1, ILayerGrid::LABEL)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Grid()->viewport(), &move);
    QTest::mouseRelease(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                        CellCentre(1, ILayerGrid::LABEL));
    // Layer 4 goes from the end of 1, 3, 2, 4 to the front, and the others keep their order.
    EXPECT_EQ(RowLayers(), (std::vector<int>{4, 1, 3, 2}));

    ClickButton(1006);
    const std::string cut = ReadFile(folder / "layers.cut");
    // The line break is part of the search, so a begin_layer line with a layer after it, such as
    // the commented form of an unused layer, is not taken for the block's start.
    const std::size_t block = cut.find("begin_layer\r\n");
    ASSERT_NE(block, std::string::npos) << cut;
    // Moved, not edited: each layer line keeps the text it was read with.
    EXPECT_EQ(cut.substr(block, cut.find("end_layer", block) - block),
              "begin_layer\r\n4 n\r\n1 n\r\n3 n\r\n2 p\r\n")
        << cut;
}

TEST_F(LayerListGuiTest, UndoOfTheDeleteKeyBringsTheLayerRowBack) {
    const std::string cutPath = folder.Text() + "layers.cut";
    ASSERT_TRUE(project.OnFileSave());
    const std::string cut = ReadFile(cutPath), text = ReadFile(folder / "layers_polygon.txt");
    // Polarity and colour are kept from before the delete, because an undo that only restored the
    // number would still give the right row order.
    const std::string polarity = Grid()->GetItemText(3, ILayerGrid::POLARITY);
    const COLORREF colour = Grid()->GetItemBackground(3, ILayerGrid::COLOUR);

    ClickCell(3, ILayerGrid::LABEL);
    QTest::keyClick(Grid(), Qt::Key_Delete);
    EXPECT_EQ(messages.Texts().back(), "The selected layer will be deleted!");
    EXPECT_EQ(RowLayers(), (std::vector<int>{1, 2, 4}));
    // Undo, redo and undo again: the rows go to four, to three and back to four, so the step has
    // to work repeatedly in both directions.
    for (unsigned id : {command::EDIT_UNDO, command::EDIT_REDO, command::EDIT_UNDO}) {
        frame.FireCommand(id);
        QApplication::processEvents();
        const std::vector<int> rows =
            id == command::EDIT_UNDO ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{1, 2, 4};
        EXPECT_EQ(RowLayers(), rows);
    }
    EXPECT_EQ(Grid()->GetItemText(3, ILayerGrid::POLARITY), polarity);
    EXPECT_EQ(Grid()->GetItemBackground(3, ILayerGrid::COLOUR), colour);
    EXPECT_TRUE(Grid()->GetCheck(3, ILayerGrid::NUMBER));
    ASSERT_TRUE(project.OnFileSave());
    // The saved files must be the same bytes as before the delete, so the undo also restored the
    // layer's line and its polygons.
    EXPECT_EQ(ReadFile(cutPath), cut);
    EXPECT_EQ(ReadFile(folder / "layers_polygon.txt"), text);
}

TEST_F(LayerListGuiTest, CtrlClicksSelectRowsThatMoveToTheTopTogether) {
    ClickCell(2, ILayerGrid::LABEL);
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      CellCentre(4, ILayerGrid::PURPOSE));
    // After the Ctrl click on row 4 the reported set covers rows 2 to 4, layer 3 included.
    EXPECT_EQ(frame.GetLeftView()->GetSelectedMaskLayers(), (std::set<int>{2, 3, 4}));
    QTest::keyClick(Grid(), Qt::Key_Left, Qt::ShiftModifier);
    // Shift and Left takes just the two clicked rows to the top: 2 and 4 lead in their old order,
    // then 1 and 3 follow.
    EXPECT_EQ(RowLayers(), (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(frame.GetLeftView()->GetSelectedMaskLayers(), (std::set<int>{2, 4}));
}

TEST_F(LayerListGuiTest, CellsShowHideFillRecolourAndRelabel) {
    // One reference is read after every step, which works only while the edits change the layer in
    // place and do not replace it.
    const CLayoutLayer& layer = project.editedLayout.layers.at(3);
    // Model row 2 is grid row 3, which shows layer 3.
    const QRect cell = Grid()->visualRect(Grid()->model()->index(2, ILayerGrid::NUMBER));
    // On the box itself and beside it, a click shows or hides the layer.
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.left() + 10, cell.center().y()));
    EXPECT_FALSE(layer.visible);
    EXPECT_FALSE(Grid()->GetCheck(3, ILayerGrid::NUMBER));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.right() - 3, cell.center().y()));
    EXPECT_TRUE(layer.visible);
    EXPECT_TRUE(Grid()->GetCheck(3, ILayerGrid::NUMBER));

    // The colour cell opens the colour dialog.
    const testsupport::ModalAnswer<QColorDialog> colours([](QColorDialog& dialog) {
        dialog.setCurrentColor(QColor(10, 200, 30));
        dialog.accept();
    });
    // The answer for the colour dialog is already in place, as the double click does not return
    // while that dialog is open.
    DoubleClickCell(3, ILayerGrid::COLOUR);
    EXPECT_EQ(layer.GetColor(), RGB(10, 200, 30));

    // The polarity combo offers "p" and "n" and takes typed text by its first letter.
    Grid()->editItem(Grid()->item(2, ILayerGrid::POLARITY));
    auto* combo = Grid()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "p");
    EXPECT_EQ(combo->itemText(1), "n");
    // "px" is not one of the two choices; its first letter decides, so the layer gets 'p'. Tab
    // ends the edit and hands the text over.
    combo->setEditText("px");
    QTest::keyClick(combo, Qt::Key_Tab);
    EXPECT_EQ(project.cutFile.FindLayer(3)->polarity, 'p');

    // A label typed into the grid names the layer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DoubleClickCell(3, ILayerGrid::LABEL);
    QLineEdit* editor = Grid()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "via ");
    // The accented letter is sent as the text of a key event with no known key code; the editor
    // inserts that text.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                       QString::fromUtf8("\xC3\xA9"));
    QApplication::sendEvent(editor, &accented);
    QTest::keyClick(editor, Qt::Key_Tab);
    // The name is held as UTF-8, so the accented letter is the two bytes C3 A9.
    EXPECT_EQ(layer.name, "via \xC3\xA9");
}

TEST_F(LayerListGuiTest, CutLinesButtonSwitchesThePlanesAndTheAddedCuts) {
    CCutLine line;
    line.red = 255;
    CCutSegment segment;
    segment.start = {0, 0.062, 0};
    segment.end = {0.1, 0.062, 0};
    line.segments.push_back(segment);
    project.cutPlanes.lines = {line};
    // Plane coordinates are divided by this factor to reach layout units: 0.062 / 0.001 = 62 and
    // 0.1 / 0.001 = 100. The line therefore runs at y = 62 from x = 0 to 100 and passes the test
    // point at (70, 62).
    project.cutPlanes.unitFactor = 0.001f;
    // The added cut at 65 is looked for at (60, 65), three units from the plane's line, so each
    // can be checked alone.
    project.cutFile.GetAddCuts().positions = {65};
    const QImage shown = View()->grabFramebuffer();
    EXPECT_NE(Colour(shown, 70, 62), QColor(Qt::white));
    EXPECT_NE(Colour(shown, 60, 65), QColor(Qt::white));
    ClickButton(1051);
    const QImage hidden = View()->grabFramebuffer();
    EXPECT_EQ(Colour(hidden, 70, 62), QColor(Qt::white));
    EXPECT_EQ(Colour(hidden, 60, 65), QColor(Qt::white));
}

TEST_F(LayerListGuiTest, ReorganizeMergesSavesAndCutsOnce) {
    // A rectangle from x = 90 to 105 that overlaps the polygon already on layer 1; merging must
    // leave a single outline.
    CPolyline overlap;
    for (const auto& [x, y] : {std::pair{90.0, 10.0}, {105.0, 10.0}, {105.0, 20.0}, {90.0, 20.0}})
        overlap.emplace_back(x, y);
    project.editedLayout.layers.at(1).AddPolygon(overlap);
    // The layer was changed directly and not through a command, so the project has to be told that
    // it is modified.
    project.SetModifiedFlag();
    frame.FireCommand(command::REORGANIZE_GDS);
    EXPECT_EQ(project.editedLayout.layers.at(1).polygons.size(), 1u);
    EXPECT_EQ(ConverterRuns(), 1);
    EXPECT_FALSE(project.IsModified());
    // The merged outline keeps the rectangle's right edge at x = 105, so the number must appear in
    // the saved polygons.
    EXPECT_NE(ReadFile(folder / "layers_polygon.txt").find("105"), std::string::npos);
}

TEST_F(LayerListGuiTest, PreviewOfAModifiedProjectSavesAndCutsFirst) {
    // The simulator stands in the install root, above the program folder.
    testsupport::WriteStandInProgram((folder / "fabrion").string(), "exit 0\n");
    project.editedLayout.layers.at(2).name = "poly";
    // The new name was written straight into the layer; the flag is what makes the preview save
    // first.
    project.SetModifiedFlag();
    ClickButton(1252);
    EXPECT_FALSE(project.IsModified());
    EXPECT_NE(ReadFile(folder / "layers_polygon.txt").find("poly"), std::string::npos);
    EXPECT_EQ(ConverterRuns(), 1);
    ASSERT_NE(View()->PreviewDialog(), nullptr);
    EXPECT_TRUE(View()->PreviewDialog()->isVisible());
    // The preview works in a subfolder of its own, with a copy of the cut file there.
    EXPECT_TRUE(std::filesystem::exists(folder / "Preview/layers.cut"));
    View()->PreviewDialog()->close();
}

namespace {

// The texts of the next popup menu, and whether each is enabled; then `choose` (a text) is
// triggered, or the menu is closed.
struct MenuSeen {
    QStringList texts;
    QStringList disabled;
    int separators = 0;
};

// Fills `seen` when the next menu opens. The caller must keep the returned object and `seen` alive
// until then, since the handler holds `seen` by reference; the text to choose is copied.
testsupport::ModalAnswer<QMenu> WatchNextMenu(MenuSeen& seen, const QString& choose) {
    return testsupport::ModalAnswer<QMenu>([&seen, choose](QMenu& menu) {
        QAction* chosen = nullptr;
        // A list of its own that grows while it is walked. The index loop allows this, where
        // iterators would be invalidated by the append.
        QList<QAction*> actions = menu.actions();
        for (int i = 0; i < actions.size(); ++i) {
            QAction* action = actions[i];
            if (action->isSeparator()) {
                ++seen.separators;
                continue;
            }
            if (action->menu()) { // a popup: its items follow in the list
                // Items of a submenu come after all items of the top level, and the submenu's own
                // title is not recorded.
                actions.append(action->menu()->actions());
                continue;
            }
            seen.texts << action->text();
            if (!action->isEnabled())
                seen.disabled << action->text();
            if (action->text() == choose)
                chosen = action;
        }
        if (chosen)
            menu.setActiveAction(chosen);
        // Return triggers the item made active above. If the text was not found, Escape closes the
        // menu, so the test goes on to its checks and does not wait for ever.
        QTest::keyClick(&menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
    });
}

} // namespace

TEST_F(LayerListGuiTest, LayerMenuLeavesOutItsRemovedItems) {
    MenuSeen seen;
    const auto menu = WatchNextMenu(seen, "Move Highlight Bottom");
    const QPoint cell = CellCentre(1, ILayerGrid::LABEL);
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    // The plain click selects the row first; the menu is then asked for with a context menu event
    // at the same point.
    QContextMenuEvent click(QContextMenuEvent::Mouse, cell, Grid()->viewport()->mapToGlobal(cell));
    QApplication::sendEvent(Grid()->viewport(), &click);
    EXPECT_EQ(seen.texts,
              (QStringList{"Delete", "Insert empty layer", "Export...", "Move Highlight Up",
                           "Move Highlight Down", "Move Highlight Top", "Move Highlight Bottom",
                           "layer-property"}));
    EXPECT_TRUE(seen.disabled.isEmpty());
    EXPECT_EQ(seen.separators, 2);
    // The chosen item ran: layer 1 went from the top to the end and the others moved up.
    EXPECT_EQ(RowLayers(), (std::vector<int>{2, 3, 4, 1}));
}

TEST_F(LayerListGuiTest, PolygonMenuRunsItsCommandAfterTheRightClick) {
    MenuSeen seen;
    const auto menu = WatchNextMenu(seen, "Delete polygon");
    QTest::mouseClick(View(), Qt::RightButton, Qt::NoModifier, Pixel(121, 31));
    EXPECT_EQ(View()->selection, (CLayoutEditor::Selection{{4, 0}}));
    EXPECT_EQ(seen.disabled, (QStringList{"Paste polygons", "Paste polygons to...", "Add new block",
                                          "Modify block"}));
    // The menu is closed but the polygon is still there, because the command is queued and does
    // not run inside the right click.
    EXPECT_EQ(project.editedLayout.layers.at(4).polygons.size(), 1u);
    // Waiting runs the event loop, which delivers the queued command. The limit ends the wait if
    // it does not come.
    EXPECT_TRUE(
        QTest::qWaitFor([&]() { return project.editedLayout.layers.at(4).polygons.empty(); },
                        testsupport::HANG_GUARD_MS));
}

TEST_F(LayerListGuiTest, OverlaysShowTheConverterPathAndThePolygonBeingDrawn) {
    CCutFile& cutFile = project.cutFile;
    cutFile.SetMixCoord(true);
    // Two ends on block 1 give a path at y = 65 from x = 40 to 90, so (70, 65) lies on it. It
    // stays white until a run is requested for that block.
    cutFile.AddCutSegmentEnd(1, 40, 65);
    cutFile.AddCutSegmentEnd(1, 90, 65);
    EXPECT_EQ(Colour(View()->grabFramebuffer(), 70, 65), QColor(Qt::white));
    cutFile.SetCutRunRequested(1);
    const QColor path = Colour(View()->grabFramebuffer(), 70, 65);
    EXPECT_GT(path.red(), path.green() + 50) << path.name().toStdString();

    frame.FireCommand(command::DRAW_POLYGON);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, Pixel(105, 60));
    // No button is held: between clicks the line to the next vertex follows the bare pointer. It
    // runs from x = 105 to 125, and the pixel read at 115 is halfway.
    QMouseEvent move(QEvent::MouseMove, Pixel(125, 60), View()->mapToGlobal(Pixel(125, 60)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(View(), &move);
    const QColor band = Colour(View()->grabFramebuffer(), 115, 60);
    EXPECT_LT(band.red(), 128) << band.name().toStdString();
}

TEST_F(LayerListGuiTest, BlockCommandsGoToTheCutLineGenerator) {
    // Starts switched off, so the last check can tell whether the cancelled start point turned it
    // on.
    project.cutFile.SetMixCoord(false);
    // The generator's dialog is cancelled as soon as it is up.
    const testsupport::ModalAnswer<CGenerateCut> cancel(
        [](CGenerateCut& dialog) { dialog.reject(); });
    MenuSeen seen;
    // Two answers are waiting at once, one for the menu and one for the dialog its command opens.
    // Both must be there before the right click.
    const auto menu = WatchNextMenu(seen, "Add start point");
    QTest::mouseClick(View(), Qt::RightButton, Qt::NoModifier, Pixel(105, 65));
    EXPECT_TRUE(seen.disabled.contains("Add new block"));
    // The menu command is queued, so the generator is called only while this wait runs the event
    // loop.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return !frame.Dialogs().GenerateCutCalls().empty(); },
                                testsupport::HANG_GUARD_MS));
    const CQtViewDialogs::GenerateCutCall& call = frame.Dialogs().GenerateCutCalls()[0];
    EXPECT_EQ(call.block, 1);
    EXPECT_EQ(call.mode, 0);
    // The point went to a whole pixel and back to layout units, so it may be off by a fraction of
    // a unit.
    EXPECT_NEAR(call.startX, 105, 0.5);
    EXPECT_NEAR(call.startY, 65, 0.5);
    // Cancelled, the start point leaves the project as it was.
    EXPECT_FALSE(project.cutFile.HasMixCoord());
}

TEST_F(LayerListGuiTest, TheGeneratorCutsAgainAndDrawsWithTheViewKept) {
    // A start point first, then a section with three cuts through the dialog.
    const std::string cutPath = folder.Text() + "layers.cut";
    std::string text = ReadFile(cutPath);
    // "end_layer" has 9 characters and its line break 2, so 11 puts the new lines right after that
    // line.
    text.insert(text.find("end_layer") + 11,
                CGenerateCutModel::StartLine(40, 20, 90) + "\r\nend_topview_mixcoord\r\n");
    testsupport::WriteFile(cutPath, text);
    // Opened again so that the start point is read from the file, as for a project saved earlier.
    ASSERT_TRUE(project.OnOpenDocument(cutPath));
    View()->SetZoomDirection(1);
    View()->ZoomBy(1.5);
    View()->SetStretch(2, 1);
    // A copy from before the generator runs, to compare with the view after the project has been
    // rewritten.
    const CViewTransform kept = View()->Transform();

    const testsupport::ModalAnswer<CGenerateCut> fill([](CGenerateCut& dialog) {
        EXPECT_FALSE(dialog.Control(1224)->isEnabled()) << "the start point is read back";
        static_cast<QLineEdit*>(dialog.Control(1237))->setText("60");
        static_cast<QLineEdit*>(dialog.Control(1072))->setText("5");
        QTest::mouseClick(static_cast<QPushButton*>(dialog.Control(1122)), Qt::LeftButton);
        // The list must hold three cuts before OK; the last of them is found in the file below at
        // distance 45 of 60.
        EXPECT_EQ(dialog.List()->count(), 3);
        dialog.accept();
    });
    EXPECT_TRUE(frame.Dialogs().GenerateCut(0, AddBlock, 0, 0));
    EXPECT_NE(ReadFile(cutPath).find("straight_cut total_distance=60\r\n"), std::string::npos);
    // The last cut is directly followed by the block's end line, so the section was written inside
    // the block that already held the start point.
    EXPECT_NE(ReadFile(cutPath).find("cut distance=45.000000\r\nend_topview_mixcoord"),
              std::string::npos);
    EXPECT_EQ(ConverterRuns(), 1);
    EXPECT_EQ(View()->Transform().zoomX, kept.zoomX);
    EXPECT_EQ(View()->Transform().stretchX, 2);
    // The scene was drawn with the kept view: the layers show where they did.
    const QImage picture = View()->grabFramebuffer();
    // Samples every fourth pixel in both directions and counts those that are neither white nor
    // black, which the coloured layers leave. A view that had jumped away from the layout would
    // give none.
    int coloured = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            coloured += picture.pixelColor(x, y) != QColor(Qt::white) &&
                        picture.pixelColor(x, y) != QColor(Qt::black);
    EXPECT_GT(coloured, 0);
}

TEST(LayerListModeOne, TheFrameHandsTheModeToItsPanesAndTheDocument) {
    // Mode 1's z-segment view loads its macro library when it is made.
    testsupport::TempFolder macros;
    // Empty files are enough: the library has to be found, and its contents do not matter here.
    for (const char* name : {"veritane.mac", "more.mac"})
        testsupport::WriteFile(macros.Text() + name, "");
    // Set before the frame is made, because the folder is read during construction.
    MACRO_LIBRARY_FOLDER = macros.Text();
    CKORVEXDoc project{GetTessaryApp()};
    CMainFrame frame(&project, 1);
    // Cleared again at once, so later tests are not left with the path of a temporary folder that
    // is gone.
    MACRO_LIBRARY_FOLDER.clear();
    EXPECT_EQ(project.AppMode(), 1);
    CLeftView* list = frame.GetLeftView();
    // The frame is not shown, so isVisible would be false for every button; isHidden tells the
    // ones hidden on purpose.
    EXPECT_TRUE(list->FindButton(1006)->isHidden());
    EXPECT_EQ(list->FindButton(1004)->text().toStdString(), "On all masks");
    EXPECT_EQ(list->FindButton(1005)->text().toStdString(), "Off all masks");
    EXPECT_EQ(list->FindButton(1052)->text().toStdString(), "Grid properties");
    CKORVEXDoc other{GetTessaryApp()};
    // Without a mode the frame uses 0. A document of its own keeps the mode set by the first frame
    // from carrying over.
    CMainFrame product(&other);
    EXPECT_EQ(other.AppMode(), 0);
    EXPECT_FALSE(product.GetLeftView()->FindButton(1006)->isHidden());
}
