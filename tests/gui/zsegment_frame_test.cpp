// The main frame built for application modes 1 and 2: their panes and the widths the
// frame keeps them at.
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/frame_rules.h"
#include "app/model/program_constants.h"
#include "app/views/korvex_view.h"
#include "app/views/left_view.h"
#include "app/views/main_frame.h"
#include "app/views/simulator_forms.h"
#include "app/zsegment/gl2d_view.h"
#include "tests/support/hang_guard.h"
#include "tests/support/test_files.h"

#include <QSplitter>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Turns the computed widths into a QList so that they compare directly with QSplitter::sizes().
QList<int> Expected(const std::array<int, 3>& widths) {
    return {widths[0], widths[1], widths[2]};
}

// Each test builds its own frame on the shared project. The frame is local to the test body, so it
// is gone before TearDown runs and before the project is destroyed.
class ModeFrameTest : public testing::Test {
protected:
    // The z-segment view loads its macro library when it is made.
    void SetUp() override {
        // Empty files are enough here, but they must be in place before a test constructs its
        // frame.
        for (const char* name : {"veritane.mac", "more.mac"})
            testsupport::WriteFile(folder.Text() + name, "");
        // This is a global that outlives the fixture, which is why TearDown clears it again.
        MACRO_LIBRARY_FOLDER = folder.Text();
    }
    // Call this right after building the frame. An ASSERT that fails in here returns only from
    // this helper, so the test body carries on.
    void Show(CMainFrame& frame) {
        frame.SetProfilePath(folder.Text() + "Tessary.ini");
        frame.setGeometry(60, 40, 1203, 801);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    void TearDown() override {
        // The project member is still alive at this point, so the application lets go of it before
        // it is destroyed.
        GetTessaryApp().SetDocument(nullptr);
        MACRO_LIBRARY_FOLDER.clear();
    }

    testsupport::TempFolder folder;
    CKORVEXDoc project{GetTessaryApp()};
};

} // namespace

TEST_F(ModeFrameTest, ModeOneShowsTheZSegmentViewAsItsThirdPane) {
    CMainFrame frame(&project, 1);
    Show(frame);
    QSplitter* splitter = frame.Splitter();
    ASSERT_EQ(splitter->count(), 3);
    EXPECT_EQ(splitter->widget(0), frame.GetLeftView());
    EXPECT_EQ(splitter->widget(1), frame.GetLayoutView());
    auto* view = qobject_cast<CGL2dView*>(splitter->widget(2));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame.FindGL2dView(), view);
    EXPECT_EQ(project.GetViews()->FindGL2dView(), view);
    EXPECT_EQ(frame.GetRightView(), nullptr);
    EXPECT_EQ(frame.InnerSplitter(), nullptr);

    // Computed afresh at each poll, because the grid's right edge and the splitter's width can
    // still change while the resize settles.
    const auto expected = [&]() {
        const QRect grid = frame.GetLeftView()->GetGrid()->geometry();
        return Expected(SplitterWidths(Mode1Columns(grid.x() + grid.width(), 0, frame.width()),
                                       splitter->width(), 4));
    };
    frame.resize(1100, 700);
    EXPECT_TRUE(QTest::qWaitFor([&]() { return splitter->sizes() == expected(); },
                                testsupport::HANG_GUARD_MS))
        << splitter->sizes()[0] << " " << splitter->sizes()[1] << " " << splitter->sizes()[2];
    // The layout view leaves 300 pixels; the last pane takes them less the two bars.
    EXPECT_EQ(splitter->sizes()[2], 300 - 2 * 4);
}

TEST_F(ModeFrameTest, ModeTwoShowsFourPanesAtHalfAndQuarterWidthsAndHalfHeights) {
    CMainFrame frame(&project, 2);
    Show(frame);
    QSplitter* splitter = frame.Splitter();
    ASSERT_EQ(splitter->count(), 3);
    QSplitter* inner = frame.InnerSplitter();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(splitter->widget(0), inner);
    EXPECT_EQ(inner->orientation(), Qt::Vertical);
    ASSERT_EQ(inner->count(), 2);
    EXPECT_EQ(inner->widget(0), frame.GetLayoutView());
    EXPECT_EQ(inner->widget(1), frame.GetLeftView());
    EXPECT_NE(qobject_cast<CFabrionView*>(splitter->widget(1)), nullptr);
    EXPECT_NE(qobject_cast<CDevoraView*>(splitter->widget(2)), nullptr);
    EXPECT_EQ(splitter->widget(1), frame.GetFabrionView());
    EXPECT_EQ(splitter->widget(2), frame.GetDevoraView());
    // children() counts QObjects of every kind, so a layout would fail this as well as a child
    // widget.
    EXPECT_TRUE(frame.GetFabrionView()->children().isEmpty());
    EXPECT_EQ(frame.FindGL2dView(), nullptr);
    EXPECT_EQ(frame.GetRightView(), nullptr);

    const auto columns = [&]() {
        return Expected(SplitterWidths(Mode2Columns(frame.width()), splitter->width(), 4));
    };
    // The inner splitter stacks two panes, so only the first two sizes are compared.
    const auto rows = [&]() {
        const auto sizes = SplitterWidths(Mode2Rows(frame.height()), inner->height(), 4);
        return QList<int>{sizes[0], sizes[1]};
    };
    frame.resize(1103, 705);
    // columns() follows the frame's current width, so panes still laid out for the old width of
    // 1203 would match it too. The check for 1103 keeps the wait from ending there.
    EXPECT_TRUE(
        QTest::qWaitFor([&]() { return frame.width() == 1103 && splitter->sizes() == columns(); },
                        testsupport::HANG_GUARD_MS))
        << splitter->sizes()[0] << " " << splitter->sizes()[1] << " " << splitter->sizes()[2];
    // Integer division drops the remainder: 1103 / 2 gives 551 and 1103 / 4 gives 275.
    EXPECT_EQ(splitter->sizes()[0], 1103 / 2);
    EXPECT_EQ(splitter->sizes()[1], 1103 / 4);
    EXPECT_TRUE(
        QTest::qWaitFor([&]() { return inner->sizes() == rows(); }, testsupport::HANG_GUARD_MS))
        << inner->sizes()[0] << " " << inner->sizes()[1];
    // The upper pane gets 705 / 2 = 352 pixels.
    EXPECT_EQ(inner->sizes()[0], 705 / 2);
}

// The frame is built without a mode argument here, so this covers the constructor's default.
TEST_F(ModeFrameTest, ModeZeroHasNoZSegmentView) {
    CMainFrame frame(&project);
    Show(frame);
    EXPECT_EQ(frame.FindGL2dView(), nullptr);
    EXPECT_NE(frame.GetRightView(), nullptr);
}
