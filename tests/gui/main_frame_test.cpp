#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/views/command_table.h"
#include "app/views/korvex_view.h"
#include "app/views/left_view.h"
#include "app/views/main_frame.h"
#include "app/views/preview_dialog.h"
#include "app/views/side_panes.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "tests/support/test_files.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace testsupport;

#include <filesystem>
#include <regex>

namespace {

class MainFrameTest : public testing::Test {
protected:
    void SetUp() override {
        GetTessaryApp().SetProfilePath(profile);
        GetTessaryApp().SetDocument(&project);
        frame.SetProfilePath(profile);
        frame.setGeometry(100, 50, 1200, 800);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    TempFolder folder;
    std::string profile = folder.Text() + "Tessary.ini";
    void TearDown() override { GetTessaryApp().SetDocument(nullptr); }

    CKORVEXDoc project;
    CMainFrame frame{&project};
};

} // namespace

TEST_F(MainFrameTest, ToolbarButtonsCarryTheirCommandIdsInOrder) {
    const auto* toolbar = frame.findChild<QToolBar*>("toolbar128");
    ASSERT_NE(toolbar, nullptr);
    std::vector<unsigned> ids;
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
    EXPECT_TRUE(QTest::qWaitFor([&]() { return frame.CoordinatePane()->width() == 120; }, 3000));

    CKORVEXView* view = frame.GetLayoutView();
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
    const QRect grid = frame.GetLeftView()->GetGrid()->geometry();
    const int scrollBar = frame.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The process-step pane asks for its step grid's right edge plus 3.
    const int right = frame.GetRightView()->GetPreferredWidth();
    EXPECT_GT(right, 200);
    const auto expected = [&]() {
        const int left = grid.x() + grid.width() + 3;
        return QList<int>{left, frame.width() - scrollBar - left - right,
                          frame.Splitter()->width() - 2 * 4 - (frame.width() - scrollBar - right)};
    };
    frame.resize(1100, 700);
    // The window system delivers the new size in its own time.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return frame.Splitter()->sizes() == expected(); }, 3000))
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
    EXPECT_NEAR(view->Transform().zoomX, 0.88, 1e-12);
    EXPECT_NEAR(view->Transform().zoomY, 0.8, 1e-12);
    EXPECT_TRUE(frame.FindAction(command::ZOOM_X)->isChecked());
    frame.FireCommand(command::FIT_TO_WINDOW);
    EXPECT_EQ(view->GetZoomDirection(), 3);
    EXPECT_NEAR(view->Transform().zoomX, 0.8, 1e-12);
}

TEST_F(MainFrameTest, EscReleaseClearsTheLayerSelectionAndIsConsumed) {
    QTableWidget* grid = frame.GetLeftView()->GetGrid();
    grid->setRowCount(2);
    grid->selectRow(1);
    ASSERT_FALSE(grid->selectedItems().isEmpty() &&
                 grid->selectionModel()->selectedRows().isEmpty());
    QTest::keyRelease(frame.statusBar(), Qt::Key_Escape);
    EXPECT_TRUE(grid->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(MainFrameTest, EscReleasedInTheLayoutViewOnlyEndsItsTool) {
    QTableWidget* grid = frame.GetLeftView()->GetGrid();
    grid->setRowCount(2);
    grid->selectRow(1);
    CKORVEXView* view = frame.GetLayoutView();
    frame.FireCommand(command::DRAW_POLYGON);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    ASSERT_EQ(view->drawingPolygon.size(), 2u);
    QTest::keyRelease(view, Qt::Key_Escape);
    EXPECT_TRUE(view->drawingPolygon.empty());
    EXPECT_EQ(view->editMode, editmode::SELECT);
    EXPECT_FALSE(grid->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(MainFrameTest, ClosingWritesThePlacement) {
    const QRect normal = frame.normalGeometry();
    frame.close();
    const platform::Profile written(profile);
    const std::string rect = written.GetString("Window size", "Rect");
    EXPECT_TRUE(std::regex_match(rect, std::regex(R"(-?\d{3,} -?\d{3,} -?\d{3,} -?\d{3,})")))
        << rect;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%04d %04d %04d %04d", normal.x(), normal.y(),
                  normal.x() + normal.width(), normal.y() + normal.height());
    EXPECT_EQ(rect, expected);
    EXPECT_EQ(written.GetInt("Window size", "icon", -1), 0);
    EXPECT_EQ(written.GetInt("Window size", "max", -1), 0);
}

TEST_F(MainFrameTest, ClosingMaximisedWritesMax) {
    frame.showMaximized();
    QApplication::processEvents();
    frame.close();
    EXPECT_EQ(platform::Profile(profile).GetInt("Window size", "max", -1), 1);
}

TEST_F(MainFrameTest, AnOpenedProjectShowsEachLayerInItsColourAtItsPlace) {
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
    frame.FireCommand(command::PREVIEW);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Empty Project!"});
    // A project with a layer whose Save As is cancelled.
    CLayoutLayer layer;
    CPolyline square;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 4.0}, {0.0, 4.0}})
        square.emplace_back(x, y, 0.0);
    layer.AddPolygon(square);
    project.editedLayout.layers[1] = layer;
    project.cutFile.AddMissingLayers({1});
    project.SetModifiedFlag();
    frame.FireCommand(command::PREVIEW);
    EXPECT_EQ(messages.Texts().back(), "Please save the project first!");
    EXPECT_EQ(view->PreviewDialog(), nullptr);

    // A saved project whose install root holds no simulator: it is cut, the copy step runs,
    // then the first tick names the missing program.
    std::filesystem::create_directories(folder / "install/bin");
    const std::string converter = (folder / "install/bin/oltrane").string();
    testsupport::WriteFile(converter, "#!/bin/sh\necho 'z_structure 1' > zmesh.zst\n");
    std::filesystem::permissions(converter, std::filesystem::perms::owner_all);
    GetTessaryApp().SetExeDir((folder / "install/bin/").string());
    ASSERT_TRUE(project.OnSaveDocument(folder.Text() + "chip.cut"));
    const std::size_t before = messages.Texts().size();
    frame.FireCommand(command::PREVIEW_BUTTON);
    ASSERT_NE(view->PreviewDialog(), nullptr);
    EXPECT_TRUE(view->PreviewDialog()->isVisible());
    EXPECT_TRUE(std::filesystem::exists(folder / "zmesh.zst"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Preview/chip.cut"));
    EXPECT_TRUE(QTest::qWaitFor([&]() { return messages.Texts().size() == before + 1; }, 5000));
    EXPECT_NE(messages.Texts().back().find("fabrion"), std::string::npos);
    GetTessaryApp().SetExeDir({});
}
