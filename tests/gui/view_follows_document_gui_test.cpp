// The main window shows only what its commands act on, used as a new user would: the
// highlight after "Layer select" and another project opened, and the process-step pane
// after a drawn circle is undone.
#include "app/dialogs/layer_general.h"
#include "app/dialogs/layout_dialogs.h"
#include "app/document/cutfile/file_choice.h"
#include "app/editing/command_table.h"
#include "app/views/korvex_view.h"
#include "app/views/side_panes.h"
#include "tests/gui/modal_answer.h"
#include "tests/gui/project_frame_test.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace stepctl;

namespace {

// Layers 1 to 4: a plate, a stripe across it, a square on the plate and a square apart.
class ViewFollowsDocumentGuiTest : public ProjectFrameTest {
protected:
    void SetUp() override {
        ProjectFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* name : {"layers.cut", "layers_polygon.txt"})
            CopyFixture(name);
        std::filesystem::copy_file(folder / "layers.cut", folder / "other.cut");
        OpenProject("layers.cut");
    }

    CKORVEXView* View() const { return frame.GetLayoutView(); }
    QPoint Pixel(double x, double y) const {
        int sx, sy;
        View()->WorldToScreen(x, y, sx, sy);
        return {sx, sy};
    }
    QColor ColourAt(double x, double y) const {
        View()->update();
        return View()->grabFramebuffer().pixelColor(Pixel(x, y));
    }
    void Fire(unsigned id) {
        frame.FireCommand(id);
        QApplication::processEvents();
    }
    // Runs `act` and answers the first modal dialog of type T with `answer`.
    template <typename T>
    void AnswerModal(const std::function<void(T&)>& answer, const std::function<void()>& act) {
        const testsupport::ModalAnswer<T> modal(answer);
        act();
        QApplication::processEvents();
    }
    // A left-button drag in the layout view from one layout point to another.
    void Drag(double x0, double y0, double x1, double y1) {
        QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, Pixel(x0, y0));
        QMouseEvent move(QEvent::MouseMove, Pixel(x1, y1), View()->mapToGlobal(Pixel(x1, y1)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(View(), &move);
        QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, Pixel(x1, y1));
        QApplication::processEvents();
    }
    QString PaneText(int id) const {
        return static_cast<QLabel*>(frame.GetRightView()->Control(id))->text();
    }
    bool Enabled(unsigned id) {
        frame.FireCommand(0);
        return frame.FindAction(id)->isEnabled();
    }
};

} // namespace

TEST_F(ViewFollowsDocumentGuiTest, AfterLayerSelectAndOpenNothingUnselectedIsHighlighted) {
    // At (27, 50) the stripe of layer 2 lies on the plate: "Layer select" chooses it and
    // its outline is highlighted where it stands alone.
    const QColor plain = ColourAt(20, 65);
    AnswerModal<CDlgLayerSelect>(
        [](CDlgLayerSelect& dialog) {
            QTest::mouseClick(dialog.findChild<QRadioButton*>("radio10202"), Qt::LeftButton);
            dialog.accept();
        },
        [&]() { QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, Pixel(27, 50)); });
    ASSERT_EQ(View()->selection, (CLayoutEditor::Selection{{2, 0}}));
    const QColor highlighted = ColourAt(20, 65);
    ASSERT_NE(highlighted, plain);

    // File > Open of another project with the same layers: nothing is selected or
    // highlighted.
    {
        ScriptedFileChoices choice({folder.Text() + "other.cut"});
        Fire(command::FILE_OPEN);
    }
    ASSERT_EQ(project.GetPathName(), folder.Text() + "other.cut");
    project.ruler.grid.shown = 0;
    EXPECT_TRUE(View()->selection.empty());
    EXPECT_EQ(ColourAt(20, 65), plain);
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_TRUE(messages.Texts().empty());

    // "Layer select" again, then a window around the two squares: the stripe is no longer
    // highlighted, and Delete asks for and removes the two squares only.
    AnswerModal<CDlgLayerSelect>(
        [](CDlgLayerSelect& dialog) {
            QTest::mouseClick(dialog.findChild<QRadioButton*>("radio10202"), Qt::LeftButton);
            dialog.accept();
        },
        [&]() { QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, Pixel(27, 50)); });
    ASSERT_EQ(ColourAt(20, 65), highlighted);
    Drag(45, 55, 135, 5);
    EXPECT_EQ(View()->selection, (CLayoutEditor::Selection{{3, 0}, {4, 0}}));
    EXPECT_EQ(ColourAt(20, 65), plain);
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The selected polygons will be deleted from its layer, are "
                                       "you sure?\n\n2 polygons will be deleted."});
    EXPECT_TRUE(project.editedLayout.layers.at(3).polygons.empty());
    EXPECT_TRUE(project.editedLayout.layers.at(4).polygons.empty());
    EXPECT_EQ(project.editedLayout.layers.at(2).polygons.size(), 1u);
    EXPECT_EQ(project.editedLayout.layers.at(1).polygons.size(), 1u);
}

TEST_F(ViewFollowsDocumentGuiTest, AnUndoneCircleLeavesThePaneAndRedoOutlivesItsSave) {
    AnswerModal<CLayerGeneral>([](CLayerGeneral& sheet) { sheet.accept(); },
                               [&]() {
                                   Fire(command::DRAW_CIRCLE);
                                   Drag(60, 65, 65, 65);
                               });
    ASSERT_EQ(project.editedLayout.layers.count(5), 1u);
    EXPECT_EQ(PaneText(LAYER_NUMBER), "Layer No.5");
    EXPECT_EQ(PaneText(FIELD_NAME_3), "Circle radius");

    Fire(command::EDIT_UNDO);
    ASSERT_EQ(project.editedLayout.layers.count(5), 0u);
    EXPECT_EQ(PaneText(LAYER_NUMBER), "Layer No.0");
    EXPECT_NE(PaneText(FIELD_NAME_3), "Circle radius");
    ASSERT_TRUE(Enabled(command::EDIT_REDO));

    // The save refuses the empty pane and says why.
    QTest::mouseClick(static_cast<QPushButton*>(frame.GetRightView()->Control(SAVE)),
                      Qt::LeftButton);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"No layer is shown in the pane: click a polygon of the "
                                       "layer first. The layer property was not saved."});
    EXPECT_EQ(project.editedLayout.layers.count(5), 0u);
    EXPECT_TRUE(project.cutFile.FindLayer(5) == project.cutFile.GetLayers().end());
    EXPECT_TRUE(Enabled(command::EDIT_REDO));

    Fire(command::EDIT_REDO);
    ASSERT_EQ(project.editedLayout.layers.count(5), 1u);
    EXPECT_TRUE(project.editedLayout.layers.at(5).polygons.at(0).isCircle);
}
