/*
 * Drives the whole main window the way a user does, through commands, keys, mouse events, menus
 * and dialogs, and checks the document, the panes, the messages and the files left behind. The
 * fixture gives each test a temporary folder, a document and a shown frame, and registers that
 * document with the shared application object. Message texts are collected by a scripted handler,
 * and modal dialogs are answered by a callback set up before the command that opens them, because
 * that command does not return until the dialog is closed. Small shell scripts take the place of
 * the external programs.
 */
#include "app/dialogs/about_dialog.h"
#include "app/dialogs/cut_plane_dialogs.h"
#include "app/dialogs/frame_dialogs.h"
#include "app/dialogs/mesh_dialogs.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/command_table.h"
#include "app/views/korvex_view.h"
#include "app/views/left_view.h"
#include "app/views/main_frame.h"
#include "app/views/message_box_qt.h"
#include "app/views/preview_dialog.h"
#include "app/views/side_panes.h"
#include "app/views/view_dialogs_qt.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "tests/gui/modal_answer.h"
#include "tests/support/folder_entries.h"
#include "tests/support/hang_guard.h"
#include "tests/support/test_files.h"

#include "tessary_version.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace testsupport;

#include <filesystem>
#include <functional>
#include <regex>

namespace {

// Tests run side by side on one X server without a window manager and take its focus from
// each other: the frame is made Qt's active window right before keys go to it, with no
// event processed in between.
void MakeActive(QWidget& window) {
    QApplication::setActiveWindow(&window);
}

class MainFrameTest : public testing::Test {
protected:
    void SetUp() override {
        // The application and the frame both get a profile inside the temporary folder before the
        // frame is shown, so the placement written on closing lands there and one test does not
        // start from the settings of another.
        GetTessaryApp().SetProfilePath(profile);
        GetTessaryApp().SetDocument(&project);
        frame.SetProfilePath(profile);
        frame.setGeometry(100, 50, 1200, 800);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    // The folder is declared before the profile path, which is built from it, and the document
    // before the frame, which keeps a pointer to it. Destruction runs the other way, so the frame
    // goes while its document still exists.
    TempFolder folder;
    std::string profile = folder.Text() + "Tessary.ini";
    // Runs before the members are destroyed, so the application object, which lives on into the
    // next test, is not left with a pointer to a dead document.
    void TearDown() override { GetTessaryApp().SetDocument(nullptr); }

    CKORVEXDoc project{GetTessaryApp()};
    CMainFrame frame{&project};
};

// Puts a 4 by 4 square into the edited layout and lists its number in the cut file as well, so
// both know the layer. A layer already stored under that number is replaced. The modified flag is
// not set here; tests that need it set it themselves.
void AddSquareLayer(CKORVEXDoc& project, int number) {
    CLayoutLayer layer;
    layer.SetLayerNumber(number);
    CPolyline square;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 4.0}, {0.0, 4.0}})
        square.emplace_back(x, y);
    layer.AddPolygon(square);
    project.editedLayout.layers[number] = layer;
    project.cutFile.AddMissingLayers({number});
}

} // namespace

TEST_F(MainFrameTest, ToolbarButtonsCarryTheirCommandIdsInOrder) {
    const auto* toolbar = frame.findChild<QToolBar*>("toolbar128");
    ASSERT_NE(toolbar, nullptr);
    std::vector<unsigned> ids;
    // Separators are recorded as 0, the value the command table uses for them, so the comparison
    // covers the grouping of the buttons as well as their order.
    for (QAction* action : toolbar->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toUInt());
    EXPECT_EQ(ids, MainToolbar());
    EXPECT_EQ(frame.FindAction(32784)->toolTip().toStdString(), "Fit to window");
    EXPECT_FALSE(frame.FindAction(32805)->icon().isNull());
}

TEST_F(MainFrameTest, MenuBarShowsMenu128) {
    QStringList titles;
    for (QAction* action : frame.menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles,
              (QStringList{"&File", "&Edit", "Action", "&View", "&Options", "&Zoom", "&Help"}));
}

TEST_F(MainFrameTest, StatusBarShowsThePromptAndTheMousePosition) {
    const auto labels = frame.statusBar()->findChildren<QLabel*>();
    QStringList texts;
    for (const QLabel* label : labels)
        texts << label->text();
    EXPECT_TRUE(texts.contains("Wheel to zoom, right drag to pan, all units are in um"));
    EXPECT_EQ(frame.CoordinatePane()->text().toStdString(), "(0um, 0um)");
    // The pane gets its final width only when the status bar has been laid out, so the test
    // handles events until then, up to a time limit.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return frame.CoordinatePane()->width() == 120; },
                                testsupport::HANG_GUARD_MS));

    CKORVEXView* view = frame.GetLayoutView();
    // Integer division gives a whole pixel, the same one that is passed to ScreenToWorld below, so
    // the expected text and the shown one describe one and the same point.
    const QPointF centre(view->width() / 2, view->height() / 2);
    QMouseEvent move(QEvent::MouseMove, centre, view->mapToGlobal(centre), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    double x, y;
    view->ScreenToWorld(view->width() / 2, view->height() / 2, x, y);
    char expected[64];
    std::snprintf(expected, sizeof expected, "(%.3f, %.3f)um", x, y);
    EXPECT_EQ(frame.CoordinatePane()->text().toStdString(), expected);
}

TEST_F(MainFrameTest, PanesFollowTheWidthRules) {
    // The grid's place is read once, before the resize, since the left pane's width follows from
    // the grid and not from the frame's size.
    const QRect grid = frame.GetLeftView()->GetGrid()->geometry();
    const int scrollBar = frame.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The process-step pane asks for its step grid's right edge plus 3.
    const int right = frame.GetRightView()->GetPreferredWidth();
    EXPECT_GT(right, 200);
    // Worked out again at each poll, because the frame and the splitter change size while the test
    // waits. The last entry is what remains of the splitter after two handles of 4 pixels and the
    // first two panes. With a frame and a splitter 1100 wide, a scroll bar of 16, left 200 and
    // right 250, the sizes are 200, 634 and 258.
    const auto expected = [&]() {
        const int left = grid.x() + grid.width() + 3;
        return QList<int>{left, frame.width() - scrollBar - left - right,
                          frame.Splitter()->width() - 2 * 4 - (frame.width() - scrollBar - right)};
    };
    frame.resize(1100, 700);
    // The window system delivers the new size in its own time.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return frame.Splitter()->sizes() == expected(); },
                                testsupport::HANG_GUARD_MS))
        << frame.Splitter()->sizes()[0] << " " << frame.Splitter()->sizes()[1] << " "
        << frame.Splitter()->sizes()[2];
    EXPECT_EQ(frame.width(), 1100);
}

TEST_F(MainFrameTest, ZoomCommandsAndFitToWindow) {
    CKORVEXView* view = frame.GetLayoutView();
    frame.FireCommand(command::DRAW_RECTANGLE);
    EXPECT_EQ(view->editMode, 0x200u);
    frame.FireCommand(command::ZOOM_X);
    frame.FireCommand(command::ZOOM_IN);
    EXPECT_EQ(view->editMode, 0x1u); // zooming leaves the drawing tool
    // One step multiplies by 1.1, so 0.8 becomes 0.88. With the zoom limited to x, the y factor
    // must stay at 0.8.
    EXPECT_NEAR(view->Transform().zoomX, 0.88, 1e-12);
    EXPECT_NEAR(view->Transform().zoomY, 0.8, 1e-12);
    EXPECT_TRUE(frame.FindAction(command::ZOOM_X)->isChecked());
    // Besides the zoom factors, the fit puts back the zoom direction that the x-only command had
    // changed.
    frame.FireCommand(command::FIT_TO_WINDOW);
    EXPECT_EQ(view->GetZoomDirection(), 3);
    EXPECT_NEAR(view->Transform().zoomX, 0.8, 1e-12);
}

TEST_F(MainFrameTest, EscReleaseClearsTheLayerSelectionAndIsConsumed) {
    QTableWidget* grid = frame.GetLeftView()->GetGrid();
    // No project is open, so rows are made by hand to have something to select.
    grid->setRowCount(2);
    grid->selectRow(1);
    // The new cells hold no items, and selectedItems lists only cells that have one. The selected
    // rows are therefore looked at too, and the check fails only if both lists are empty.
    ASSERT_FALSE(grid->selectedItems().isEmpty() &&
                 grid->selectionModel()->selectedRows().isEmpty());
    // The key goes to the status bar, which is neither the grid nor the layout view, so the frame
    // has to pick it up from one of its child widgets.
    QTest::keyRelease(frame.statusBar(), Qt::Key_Escape);
    EXPECT_TRUE(grid->selectionModel()->selectedIndexes().isEmpty());
}

// Counterpart of the test above: when the layout view has the key, the unfinished polygon and the
// tool go, but the layer selection in the left pane must survive.
TEST_F(MainFrameTest, EscReleasedInTheLayoutViewOnlyEndsItsTool) {
    QTableWidget* grid = frame.GetLeftView()->GetGrid();
    grid->setRowCount(2);
    grid->selectRow(1);
    CKORVEXView* view = frame.GetLayoutView();
    frame.FireCommand(command::DRAW_POLYGON);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // A single click already leaves two vertices in the unfinished polygon, so this count shows
    // that the tool has started.
    ASSERT_EQ(view->drawingPolygon.size(), 2u);
    QTest::keyRelease(view, Qt::Key_Escape);
    EXPECT_TRUE(view->drawingPolygon.empty());
    EXPECT_EQ(view->editMode, editmode::SELECT);
    EXPECT_FALSE(grid->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(MainFrameTest, ClosingWritesThePlacement) {
    // Read before closing, as the values the frame is expected to write.
    const QRect normal = frame.normalGeometry();
    frame.close();
    const platform::Profile written(profile);
    const std::string rect = written.GetString("Window size", "Rect");
    // Padding to four places counts the minus sign, so -50 is written as -050. That is why three
    // digits are enough for the pattern.
    EXPECT_TRUE(std::regex_match(rect, std::regex(R"(-?\d{3,} -?\d{3,} -?\d{3,} -?\d{3,})")))
        << rect;
    char expected[64];
    // Right and bottom are position plus size, one more than QRect's own right() and bottom(). A
    // frame at (100, 50) of 1200 by 800 gives 0100 0050 1300 0850.
    std::snprintf(expected, sizeof expected, "%04d %04d %04d %04d", normal.x(), normal.y(),
                  normal.x() + normal.width(), normal.y() + normal.height());
    EXPECT_EQ(rect, expected);
    // The default of -1 tells a missing entry from a written 0.
    EXPECT_EQ(written.GetInt("Window size", "icon", -1), 0);
    EXPECT_EQ(written.GetInt("Window size", "max", -1), 0);
}

TEST_F(MainFrameTest, ClosingMaximisedWritesMax) {
    frame.showMaximized();
    // Lets the change of window state be handled before the frame is closed and asked for it.
    QApplication::processEvents();
    frame.close();
    EXPECT_EQ(platform::Profile(profile).GetInt("Window size", "max", -1), 1);
}

TEST_F(MainFrameTest, AnOpenedProjectShowsEachLayerInItsColourAtItsPlace) {
    // The polygon text is copied along with the cut file, into the same folder.
    for (const char* name : {"layers.cut", "layers_polygon.txt"})
        std::filesystem::copy_file(std::string(TESSARY_TEST_SOURCE_DIR) + "gui/fixtures/" + name,
                                   folder / name);
    ASSERT_TRUE(project.OnOpenDocument(folder.Text() + "layers.cut"));
    // Without the grid, whose lines move with the pane widths.
    project.ruler.grid.shown = 0;
    QApplication::processEvents();
    EXPECT_EQ(frame.GetLeftView()->GetGrid()->rowCount(), 4);
    EXPECT_EQ(frame.windowTitle().toStdString(), "layers.cut - Tessary");

    CKORVEXView* view = frame.GetLayoutView();
    // One picture serves all the probes below; the layout and the zoom do not change between them.
    const QImage picture = view->grabFramebuffer();
    const auto pixel = [&](double x, double y) {
        int sx, sy;
        view->WorldToScreen(x, y, sx, sy);
        return picture.pixelColor(sx, sy);
    };
    // Layer 4 is a blue square from (110, 20) to (130, 40), drawn half transparent over
    // the white background.
    EXPECT_EQ(pixel(121, 31), QColor(127, 127, 255));
    EXPECT_EQ(pixel(121, 51), QColor(Qt::white));
    EXPECT_EQ(pixel(105, 31), QColor(Qt::white));
    // Layer 2 (red) over nothing below y = 0.
    EXPECT_EQ(pixel(27, -5), QColor(255, 127, 127));
    // The whole layout and the simulation area fit in the view.
    int left, top, right, bottom;
    view->WorldRectToScreen(0, 130, -10, 70, left, top, right, bottom);
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_LE(right, view->width());
    EXPECT_LE(bottom, view->height());
}

TEST_F(MainFrameTest, PreviewAsksForASavedProjectAndNamesAMissingSimulator) {
    platform::ScriptedMessages messages;
    CKORVEXView* view = frame.GetLayoutView();
    std::filesystem::create_directories(folder / "install/bin");
    const std::string converter = (folder / "install/bin/oltrane").string();
    // The converter script writes the file a conversion is expected to leave, and the simulator
    // script just succeeds. The program folder is install/bin, while the simulator is looked for
    // one level up, in install itself.
    testsupport::WriteStandInProgram(converter, "echo 'z_structure 1' > zmesh.zst\n");
    const std::string simulator = (folder / "install/fabrion").string();
    testsupport::WriteStandInProgram(simulator, "exit 0\n");
    GetTessaryApp().SetExeDir((folder / "install/bin/").string());
    frame.FireCommand(command::PREVIEW);
    // Without layers the command ends here, before it asks for anything to be saved.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Empty Project!"});
    // A project with a layer whose Save As is cancelled.
    AddSquareLayer(project, 1);
    project.SetModifiedFlag();
    frame.FireCommand(command::PREVIEW);
    EXPECT_EQ(messages.Texts().back(), "Please save the project first!");
    EXPECT_EQ(view->PreviewDialog(), nullptr);

    // A saved project whose install root holds no simulator: the Preview names the missing
    // program and where it looks, before it converts or copies anything.
    ASSERT_TRUE(project.OnSaveDocument(folder.Text() + "chip.cut"));
    std::filesystem::remove(simulator);
    // Messages have piled up from the steps above, so the count is taken now to show that the next
    // command adds exactly one.
    const std::size_t before = messages.Texts().size();
    frame.FireCommand(command::PREVIEW_BUTTON);
    ASSERT_EQ(messages.Texts().size(), before + 1);
    EXPECT_TRUE(messages.Texts().back().starts_with(
        "The process simulator fabrion was not found: a Preview runs " + simulator + ", "))
        << messages.Texts().back();
    EXPECT_EQ(view->PreviewDialog(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder / "zmesh.zst"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Preview"));

    // A converter run that fails starts no preview.
    testsupport::WriteStandInProgram(simulator, "exit 0\n");
    testsupport::WriteFile(converter, "#!/bin/sh\necho 'no room for planes'\nexit 1\n");
    project.SetModifiedFlag();
    frame.FireCommand(command::PREVIEW_BUTTON);
    // What the converter printed must reach the user as part of the message, not just the fact
    // that it failed.
    EXPECT_NE(messages.Texts().back().find("no room for planes"), std::string::npos);
    EXPECT_EQ(view->PreviewDialog(), nullptr);
    // The application object is shared by the tests, and this program folder disappears with the
    // temporary one.
    GetTessaryApp().SetExeDir({});
}

TEST_F(MainFrameTest, TheWindowStaysAliveWhileAChildProgramRuns) {
    platform::ScriptedMessages messages;
    AddSquareLayer(project, 1);
    ASSERT_TRUE(project.OnSaveDocument(folder.Text() + "chip.cut"));
    // The converter goes on only once the window has handled an event during its run.
    std::filesystem::create_directories(folder / "bin");
    const std::string converter = (folder / "bin/oltrane").string();
    // The script waits for a file named go in its working folder, the project's. It gives up after
    // 30000 naps of 0.01 seconds, at least 300 seconds, so a blocked window makes the test fail
    // instead of hang.
    testsupport::WriteStandInProgram(converter,
                                     "i=0\n"
                                     "while [ ! -f go ] && [ $i -lt 30000 ]; do sleep 0.01; "
                                     "i=$((i+1)); done\n"
                                     "echo 'z_structure 1' > zmesh.zst\n");
    GetTessaryApp().SetExeDir((folder / "bin/").string());

    const QString idlePrompt = frame.PromptPane()->text();
    QString promptDuringRun;
    bool busyCursorDuringRun = false;
    bool closedDuringRun = true;
    // A timer of 0 fires at the next turn of an event loop. The test runs none itself before the
    // command, so the callback can run only in the loop the command keeps going while it waits for
    // the converter. It notes the prompt and the cursor before it writes the go file, since after
    // that the run may end and both are put back.
    QTimer::singleShot(0, [&]() {
        promptDuringRun = frame.PromptPane()->text();
        // Busy, but the run's box can still be clicked.
        busyCursorDuringRun = QApplication::overrideCursor() != nullptr &&
                              QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        closedDuringRun = frame.close(); // refused while the run goes on
        testsupport::WriteFile(folder / "go", "");
    });
    frame.FireCommand(command::CUT_INTO_PLANES);
    EXPECT_EQ(promptDuringRun, "Running oltrane, please wait...");
    EXPECT_TRUE(busyCursorDuringRun);
    EXPECT_FALSE(closedDuringRun);
    EXPECT_TRUE(frame.isVisible());
    // The prompt and the cursor must both return to their idle state once the run is over.
    EXPECT_EQ(frame.PromptPane()->text(), idlePrompt);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder / "zmesh.zst"));
    // The streamed text is evaluated only when the check fails, and then the list has a first
    // entry.
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    GetTessaryApp().SetExeDir({});
}

TEST_F(MainFrameTest, HelpTutorialWithoutATutorialSaysSo) {
    platform::ScriptedMessages messages;
    // The program folder exists but holds no tutorial, and the message must give the full path
    // that was tried.
    std::filesystem::create_directories(folder / "bin");
    GetTessaryApp().SetExeDir((folder / "bin/").string());
    frame.FireCommand(command::TUTORIAL);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The " + folder.Text() +
                                       "bin/tessary_tutorial.pdf does not exist!"});
    GetTessaryApp().SetExeDir({});
}

namespace {

// Walks the menu tree depth first and appends the command ids it meets. Entries of another kind,
// such as submenus, add no id of their own, but their children are still visited.
void CollectMenuIds(const std::vector<MenuEntry>& entries, std::vector<unsigned>& ids) {
    for (const MenuEntry& entry : entries) {
        if (entry.kind == MenuEntry::Command)
            ids.push_back(entry.id);
        CollectMenuIds(entry.children, ids);
    }
}

} // namespace

TEST_F(MainFrameTest, EveryEnabledMenuAndToolbarCommandHasAHandler) {
    std::vector<unsigned> ids = MainToolbar();
    CollectMenuIds(MainMenu(), ids);
    // A set, because a command can stand both in a menu and on the toolbar, and its connection can
    // be taken away only once.
    std::set<unsigned> enabled;
    const auto collectEnabled = [&]() {
        // Going back to the select tool first lets both readings start from the same editing mode.
        frame.FireCommand(command::SELECT);
        for (unsigned id : ids) {
            // An id of 0 is a toolbar separator and has no action to look up.
            QAction* action = id != 0 ? frame.FindAction(id) : nullptr;
            if (action && action->isEnabled())
                enabled.insert(id);
        }
    };
    collectEnabled();
    // Again with layers, a path and a cut line: more commands are enabled.
    AddSquareLayer(project, 1);
    project.SetPathName(folder.Text() + "chip.cut", false);
    project.cutPlanes.lines.emplace_back();
    collectEnabled();
    EXPECT_TRUE(enabled.contains(command::CUT_FILE_PROPERTIES));
    EXPECT_FALSE(enabled.contains(command::FILE_MRU_FIRST));
    // A handler is a connection from the action to the frame; taking it away tells.
    for (unsigned id : enabled)
        EXPECT_TRUE(QObject::disconnect(frame.FindAction(id), &QAction::triggered, &frame, nullptr))
            << id;
}

TEST_F(MainFrameTest, CloseKeepsAProjectWhoseSaveFails) {
    // Answers the save question with Yes, so that closing goes on to a save that cannot succeed.
    platform::ScriptedMessages messages({platform::IDYES});
    AddSquareLayer(project, 1);
    // A folder stands where the project's .cut file goes.
    std::filesystem::create_directories(folder / "chip.cut");
    project.SetPathName(folder.Text() + "chip.cut", false);
    project.SetModifiedFlag();
    // Ctrl+W is a shortcut, and Qt matches shortcuts only for the active window.
    MakeActive(frame);
    QTest::keyClick(&frame, Qt::Key_W, Qt::ControlModifier);
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts()[0], "Do you want to save your modify?");
    // A failed save must not cost the user the project: its path, its modified flag and its layer
    // are all still there.
    EXPECT_EQ(project.GetPathName(), folder.Text() + "chip.cut");
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(project.editedLayout.layers.size(), 1u);

    // No: the changes go and the project is empty; unchanged: no question at all.
    messages.Answer(platform::IDNO);
    // From here on only the growth of the list counts: one more question for the modified project,
    // none for the empty one.
    const std::size_t asked = messages.Texts().size();
    frame.FireCommand(command::FILE_CLOSE);
    EXPECT_EQ(messages.Texts().size(), asked + 1);
    EXPECT_TRUE(project.editedLayout.layers.empty());
    frame.FireCommand(command::FILE_CLOSE);
    EXPECT_EQ(messages.Texts().size(), asked + 1);
}

TEST_F(MainFrameTest, KeysSwitchPanesAndZoomFromTheKeypad) {
    MakeActive(frame);
    CKORVEXView* view = frame.GetLayoutView();
    view->setFocus();
    ASSERT_TRUE(view->hasFocus());
    // The keypad modifier tells these keys from the plus and minus of the main keyboard. One step
    // up gives 0.88 and one down leads back to 0.8.
    QTest::keyClick(view, Qt::Key_Plus, Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_NEAR(view->Transform().zoomX, 0.88, 1e-12);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_NEAR(view->Transform().zoomX, 0.8, 1e-12);

    QTest::keyClick(view, Qt::Key_F6);
    EXPECT_FALSE(view->hasFocus());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The key goes to whichever widget F6 gave the focus to. Shift+F6 steps the opposite way, so
    // the pair must end in the layout view again.
    QTest::keyClick(focused, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(view->hasFocus());
}

TEST_F(MainFrameTest, ExtractGdsLayerWithoutLayersOnlyNotifies) {
    platform::ScriptedMessages messages;
    frame.FireCommand(command::EXTRACT_GDS_LAYER);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Please open *.cut file or import files first!"});
}

TEST_F(MainFrameTest, SettingsDialogsStoreTheirValuesOnOkOnly) {
    // Global settings: both boxes into the cut file, and the project is modified.
    const testsupport::ModalAnswer<CDlgGlobalSettings> settings([](CDlgGlobalSettings& dialog) {
        dialog.TaperConnect()->setChecked(true);
        dialog.NoAutocut()->setChecked(true);
        dialog.accept();
    });
    frame.FireCommand(command::GLOBAL_SETTINGS);
    EXPECT_TRUE(project.cutFile.GetTaperConnect());
    EXPECT_TRUE(project.cutFile.GetNoAutocut());
    EXPECT_TRUE(project.IsModified());

    // The flag is cleared first, so that a cancelled dialog that still marked the project as
    // modified would be noticed.
    project.SetModifiedFlag(false);
    const testsupport::ModalAnswer<CDlgGlobalSettings> cancel([](CDlgGlobalSettings& dialog) {
        // The dialog must open with the stored value. The box is then unchecked and the dialog
        // cancelled, which has to leave the cut file as it was.
        EXPECT_TRUE(dialog.TaperConnect()->isChecked());
        dialog.TaperConnect()->setChecked(false);
        dialog.reject();
    });
    frame.FireCommand(command::GLOBAL_SETTINGS);
    EXPECT_TRUE(project.cutFile.GetTaperConnect());
    EXPECT_FALSE(project.IsModified());

    // Axis scale: the view's stretch factors.
    const testsupport::ModalAnswer<CDlgZoomFactor> scale([](CDlgZoomFactor& dialog) {
        // The field numbers run against the axes: 1040 holds the x factor and 1039 the y factor.
        // Different values in them reveal a swap.
        dialog.findChild<QLineEdit*>("edit1040")->setText("2");
        dialog.findChild<QLineEdit*>("edit1039")->setText("0.5");
        dialog.accept();
    });
    frame.FireCommand(command::ZOOM_FACTOR);
    EXPECT_EQ(frame.GetLayoutView()->Transform().stretchX, 2);
    EXPECT_EQ(frame.GetLayoutView()->Transform().stretchY, 0.5);

    // A grid switched on in its dialog switches the ruler on. (Intervals far above 3 pixels
    // raise no question.)
    project.ruler.shown = false;
    project.ruler.grid.xSpacing = project.ruler.grid.ySpacing = 1e6;
    const testsupport::ModalAnswer<QDialog> grid([](QDialog& dialog) {
        dialog.findChild<QCheckBox*>("check1035")->setChecked(true);
        dialog.accept();
    });
    frame.FireCommand(command::GRID_PROPERTIES);
    EXPECT_TRUE(project.ruler.shown);
    EXPECT_TRUE(frame.FindAction(command::SHOW_GRID)->isChecked());
}

TEST_F(MainFrameTest, ModelessMeshAndZPlaneDialogsAreMadeOnce) {
    AddSquareLayer(project, 1);
    project.meshSegments.resize(2);
    // The layer list's "Segmented mesh" button opens it.
    QTest::mouseClick(frame.GetLeftView()->FindButton(1125), Qt::LeftButton);
    // The pointer is kept across hiding. The second command has to show this same dialog again,
    // now with three segments, instead of making another.
    CDlgMeshes* meshes = frame.Dialogs().Meshes();
    EXPECT_TRUE(meshes->isVisible());
    EXPECT_EQ(meshes->GetSegments().size(), 2u);
    meshes->hide();
    project.meshSegments.resize(3);
    frame.FireCommand(command::SEGMENTED_MESH);
    EXPECT_TRUE(meshes->isVisible());
    EXPECT_EQ(meshes->GetSegments().size(), 3u) << "the list is refreshed";
    project.cutPlanes.lines.emplace_back();
    QTest::mouseClick(frame.GetLeftView()->FindButton(32910), Qt::LeftButton);
    EXPECT_TRUE(frame.Dialogs().ZPlanes()->isVisible());
}

TEST_F(MainFrameTest, AboutShowsTheVersion) {
    std::string version, description;
    // Starts as true, so the last check fails if the callback never ran. Visibility is read inside
    // the callback, because a label in a closed dialog does not count as visible.
    bool hiddenLabel = true;
    const testsupport::ModalAnswer<CAboutDlg> about([&](CAboutDlg& dialog) {
        version = dialog.Control(1113)->text().toStdString();
        description = dialog.Control(1118)->text().toStdString();
        hiddenLabel = dialog.Control(1117)->isVisible();
        dialog.accept();
    });
    frame.FireCommand(command::APP_ABOUT);
    EXPECT_EQ(version, TESSARY_VERSION);
    EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+)"))) << version;
    EXPECT_NE(description.find("GDSII"), std::string::npos);
    EXPECT_FALSE(hiddenLabel);
}

TEST_F(MainFrameTest, RecentFilesHoldOnlyOpenedProjectsAndShowTheirNamesAsTheyAre) {
    const std::string fixtures = std::string(TESSARY_TEST_SOURCE_DIR) + "gui/fixtures/";
    std::filesystem::copy_file(fixtures + "layers_polygon.txt", folder / "layers_polygon.txt");
    // The name has two ampersands on purpose, since menus treat that character specially. The
    // second project is an empty file, which must fail to open and stay out of the list.
    std::filesystem::copy_file(fixtures + "layers.cut", folder / "a&&b.cut");
    WriteFile(folder / "broken.cut", "");
    const std::string opened = folder.Text() + "a&&b.cut";
    platform::ScriptedMessages messages;
    ASSERT_TRUE(project.OnOpenDocument(opened));
    EXPECT_FALSE(project.OnOpenDocument(folder.Text() + "broken.cut"));
    EXPECT_EQ(GetTessaryApp().GetRecentFiles(), std::vector<std::string>{opened});

    QMenu* fileMenu = frame.menuBar()->actions().front()->menu();
    ASSERT_NE(fileMenu, nullptr);
    // Sends the signal a menu gives before it opens, so the recent entries are filled in without a
    // popup on the screen.
    QMetaObject::invokeMethod(fileMenu, "aboutToShow");
    QList<QAction*> entries;
    for (QAction* action : fileMenu->actions())
        if (action->property("recentFile").isValid())
            entries << action;
    ASSERT_EQ(entries.size(), 1);
    // A doubled "&" shows as one; the single one before the number marks the shortcut.
    QString shown = entries[0]->text();
    // Undoes the menu's escaping. The text &1 a&&&&b.cut first has each pair turned into a
    // placeholder character, then loses the single shortcut mark, and then gets one ampersand for
    // each placeholder: 1 a&&b.cut.
    shown.replace("&&", QString(QChar(1))).remove('&').replace(QChar(1), '&');
    EXPECT_EQ(shown.toStdString(), "1 " + opened);
    entries[0]->trigger();
    EXPECT_EQ(project.GetPathName(), opened);
    EXPECT_EQ(messages.Texts().size(), 1u); // the broken project's only
}

// Every way of ending a modified project asks to save it, and Cancel (a scripted answer,
// Escape or the box's close button on the real box) keeps it open, modified, with its
// edit, and writes nothing.
TEST_F(MainFrameTest, CancellingTheSaveQuestionKeepsTheModifiedProjectAtEveryEnd) {
    const std::string fixtures = std::string(TESSARY_TEST_SOURCE_DIR) + "gui/fixtures/";
    std::filesystem::copy_file(fixtures + "layers_polygon.txt", folder / "layers_polygon.txt");
    std::filesystem::copy_file(fixtures + "layers.cut", folder / "layers.cut");
    std::filesystem::copy_file(fixtures + "layers.cut", folder / "other.cut");
    const std::string opened = folder.Text() + "layers.cut";
    {
        // Lives only while the project is opened, so that each way of ending it below gets a
        // handler and answers of its own.
        platform::ScriptedMessages quiet;
        ASSERT_TRUE(project.OnOpenDocument(opened));
    }
    // The unsaved edit that must survive: layer 9 is what expectKept looks for.
    AddSquareLayer(project, 9);
    project.SetModifiedFlag();
    // The folder's entries besides the profile.
    const auto projectEntries = [&] {
        // The profile is left out because the application may write its own settings there, which
        // says nothing about the project.
        testsupport::Entries entries = testsupport::EntriesIn(folder.Path());
        entries.erase("Tessary.ini");
        return entries;
    };
    const auto filesBefore = projectEntries();
    auto expectKept = [&](const std::string& end) {
        SCOPED_TRACE(end);
        EXPECT_EQ(project.GetPathName(), opened);
        EXPECT_TRUE(project.IsModified());
        EXPECT_EQ(project.editedLayout.layers.count(9), 1u);
        EXPECT_TRUE(frame.isVisible());
        EXPECT_EQ(projectEntries(), filesBefore);
    };
    auto dropOther = [&] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.Text() + "other.cut"))});
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the frame's handler: no drag is under way that the application
        // would route it through.
        static_cast<QObject&>(frame).event(&drop);
    };
    auto openRecent = [&] {
        // Gives the menu an entry for a project other than the open one. The loop returns right
        // after the trigger, so reaching its end means that no such entry was found.
        GetTessaryApp().AddToRecentFileList(folder.Text() + "other.cut");
        QMenu* fileMenu = frame.menuBar()->actions().front()->menu();
        QMetaObject::invokeMethod(fileMenu, "aboutToShow");
        for (QAction* action : fileMenu->actions())
            if (action->property("recentFile").toString().endsWith("other.cut")) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no recent file entry";
    };
    const std::vector<std::pair<std::string, std::function<void()>>> ends = {
        {"Close", [&] { frame.FireCommand(command::FILE_CLOSE); }},
        {"New", [&] { frame.FireCommand(command::FILE_NEW); }},
        {"Exit", [&] { frame.close(); }},
        {"recent file", openRecent},
        {"dropped file", dropOther}};
    for (const auto& [end, act] : ends) {
        // Each way of ending gets one scripted Cancel, and the texts must be exactly one question.
        // As nothing may change, the next round starts from the same modified project.
        platform::ScriptedMessages answers({platform::IDCANCEL});
        act();
        EXPECT_EQ(answers.Texts(), std::vector<std::string>{"Do you want to save your modify?"})
            << end;
        expectKept(end);
    }

    // The real box: Escape and its close button are Cancel.
    platform::MessageHandler previous = platform::SetMessageHandler(nullptr);
    InstallMessageBoxHandler();
    for (const bool escape : {true, false}) {
        bool shown = false;
        // The flag proves that a box did appear. Without it, a command that asked nothing and did
        // nothing would pass as well.
        const testsupport::ModalAnswer<QMessageBox> question([&](QMessageBox& box) {
            shown = true;
            if (escape)
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                box.close();
        });
        frame.FireCommand(command::FILE_CLOSE);
        EXPECT_TRUE(shown);
        expectKept(escape ? "Escape" : "close button");
    }
    // Puts the earlier handler back, so the real box does not stay installed for the tests that
    // follow.
    platform::SetMessageHandler(std::move(previous));
}
