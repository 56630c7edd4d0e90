// The process-step pane, its colour swatch, its process-input dialog and "2D save and cut"
// in the main window, used as a new user would, with stand-ins for the converter and
// skellan in the program folder.
#include "app/dialogs/cut_2d_dialog.h"
#include "app/dialogs/grid_ctrl.h"
#include "app/dialogs/process_input_dialog.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/views/color_edit.h"
#include "app/views/korvex_view.h"
#include "app/views/layer_grid_widget.h"
#include "app/views/left_view.h"
#include "app/views/main_frame.h"
#include "app/views/side_panes.h"
#include "app/widgets/my_tooltip.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "tests/gui/modal_answer.h"
#include "tests/gui/project_frame_test.h"
#include "tests/support/paused_run.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using testsupport::ReadFile;
using namespace stepctl;

namespace {

// Layers 1 to 4, layer 4 a square at (110..120, 25..35) with a 0.3 mask thickness.
const std::string PROJECT = "gdstxt_file layers_polygon.txt\r\n"
                            "mask_outfile layers_mask\r\n"
                            "begin_layer\r\n1 n\r\n2 p\r\n3 n\r\n4 n\r\nend_layer\r\n"
                            "begin_topview\r\ncut_dir x\r\nxrange 0 100\r\nyrange -10 70\r\n"
                            "end_topview\r\nunit_factor 1\r\nmask_thick 0.3 layer=4\r\nquit\r\n";

class StepPaneGuiTest : public ProjectFrameTest {
protected:
    void SetUp() override {
        ProjectFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        WriteProgram("oltrane", "read cut\ncut=$(printf '%s' \"$cut\" | tr -d '\\r')\n"
                                "cp \"$cut\" \"$0.cut\"\ncat > /dev/null\n"
                                "printf 'z_structure uniform_zseg_from=30 uniform_zseg_to=30 "
                                "&&\\r\\nzplanes=1 zseg_num=2\\r\\n' > zmesh.zst\n"
                                "base=$(sed -n 's/^mask_outfile \\([^\\r]*\\).*/\\1/p' \"$cut\")\n"
                                "printf 'mask segm=2 thick=1\\r\\nmask segm=1 thick=1\\r\\n' > "
                                "\"${base}4.msk\"\n");
        WriteProgram("skellan",
                     "cat > \"$0.stdin\"\npwd > \"$0.folder\"\necho 2d deck > main_2d.in\n");
        testsupport::WriteFile(folder / "layers.cut", PROJECT);
        CopyFixture("layers_polygon.txt");
        OpenProject("layers.cut");
    }

    CRightView* Pane() const { return frame.GetRightView(); }
    QString Text(int id) const {
        QWidget* control = Pane()->Control(id);
        if (auto* label = qobject_cast<QLabel*>(control))
            return label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            return edit->text();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
            return plain->toPlainText();
        return {};
    }
    void PickLayer4() {
        int x = 0, y = 0;
        frame.GetLayoutView()->WorldToScreen(121, 31, x, y);
        QTest::mouseClick(frame.GetLayoutView(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        QApplication::processEvents();
    }
    // A click on the check box of a cell of the layer list.
    void ClickCheckBox(int row, int column) {
        CLayerGridWidget* grid = frame.GetLeftView()->GetLayerGrid();
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(cell.left() + 10, cell.center().y()));
    }
};

} // namespace

// A pick fills the pane; " Save layer property" and then "3D save and cut" keep the
// layer's Bend step and thickness in the .cut file, beside the grid's etch step.
TEST_F(StepPaneGuiTest, APickFillsThePaneAndASaveKeepsBendAndThicknessForTheCut) {
    EXPECT_EQ(Text(LAYER_NUMBER), "Layer No.0");
    EXPECT_EQ(Text(LABEL), "masklayer0");
    ClickCheckBox(4, ILayerGrid::BEND);
    ASSERT_TRUE(project.cutFile.FindLayer(4)->HasInsert());

    PickLayer4();
    EXPECT_EQ(Text(LAYER_NUMBER), "Layer No.4");
    EXPECT_EQ(Text(LABEL), "masklayer4");
    EXPECT_EQ(Text(FIELD_NAME_1), "Width");
    EXPECT_EQ(Text(FIELD_1), "20.000000");
    EXPECT_EQ(Pane()->Swatch()->GetBkColor(), project.editedLayout.layers.at(4).GetColor());
    // A resize of the window keeps what the pane shows.
    frame.resize(1300, 800);
    QApplication::processEvents();
    EXPECT_EQ(Text(LAYER_NUMBER), "Layer No.4");

    auto* purpose = static_cast<QComboBox*>(Pane()->Control(PURPOSE));
    purpose->setCurrentIndex(1);
    emit purpose->activated(1);
    ASSERT_EQ(Pane()->StepGrid()->columnCount(), 3);
    EXPECT_EQ(Pane()->StepGrid()->horizontalHeaderItem(0)->text(), "Etch mater");
    Pane()->StepGrid()->setItem(0, 0, new QTableWidgetItem("InP"));
    QTest::mouseClick(static_cast<QPushButton*>(Pane()->Control(SAVE)), Qt::LeftButton);
    EXPECT_TRUE(project.IsModified());

    QTest::mouseClick(frame.GetLeftView()->FindButton(layerbutton::SAVE_AND_CUT_3D),
                      Qt::LeftButton);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    CCutFile saved;
    saved.Read(folder.Text() + "layers.cut");
    const auto entry = saved.FindLayer(4);
    ASSERT_NE(entry, saved.GetLayers().end());
    EXPECT_TRUE(entry->HasInsert());
    EXPECT_FLOAT_EQ(entry->thickness, 0.3f);
    EXPECT_EQ(entry->GetStepType(), "etch");
    EXPECT_NE(ReadFile(folder / "layers.cut").find("mask_thick 0.3 layer=4"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "bin/oltrane.cut"));
}

TEST(ColorEditTest, TakesNoTypingButDeleteAndReportsEachDoubleClick) {
    CColorEdit edit;
    CColorEdit* swatch = &edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    swatch->setText("abc");
    swatch->setFocus();
    swatch->setCursorPosition(0);
    QTest::keyClicks(swatch, "xy");
    QTest::keyClick(swatch, Qt::Key_Backspace);
    EXPECT_EQ(swatch->text(), "abc");
    QTest::keyClick(swatch, Qt::Key_Delete);
    EXPECT_EQ(swatch->text(), "bc");

    QSignalSpy clicks(swatch, &CColorEdit::DoubleClicked);
    QTest::mouseDClick(swatch, Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.front().front().value<CColorEdit*>(), swatch);
    // The same colour again still repaints in it.
    swatch->SetBkColor(0x0000FF);
    swatch->SetBkColor(0x0000FF);
    QApplication::processEvents();
    EXPECT_EQ(swatch->grab().toImage().pixelColor(swatch->width() / 2, swatch->height() / 2),
              QColor(255, 0, 0));
}

// "Fabrion Command" opens the modeless "Fabrion command" window for the pane's layer; its
// statements reach the pane, and OK stores the rows as the layer's steps, as one undo step.
TEST_F(StepPaneGuiTest, FabrionCommandSendsItsStatementsToThePane) {
    project.editedLayout.layers.at(4).steps.steps.push_back(
        Zentri::Command::Create3DInput("deposit silicon thick=0.1 dopant=boron"));
    PickLayer4();
    QTest::mouseClick(static_cast<QPushButton*>(Pane()->Control(FABRION_COMMAND)), Qt::LeftButton);
    CDlg3DInputs* dialog = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<CDlg3DInputs*>(window); found && found->isVisible())
            dialog = found;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Fabrion command - layer 4");
    QApplication::processEvents();
    EXPECT_EQ(Text(STATEMENTS), "deposit silicon thick=0.1 boron\n");
    dialog->StatementGrid()->setItem(2, 0, new QTableWidgetItem("diffuse time=20 temp=800"));
    project.SetModifiedFlag(false);
    QTest::mouseClick(dialog->findChild<QPushButton*>("button1"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(project.IsModified());
    const auto& steps = project.editedLayout.layers.at(4).steps.steps;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1]->Format(false), "");
    EXPECT_EQ(steps[2]->Format(false), "diffuse time=20 temp=800");
    EXPECT_EQ(Text(STATEMENTS), "deposit silicon thick=0.1 boron\n\ndiffuse time=20 temp=800\n");
    // Right after the opening, the OK is what Undo takes back, and Redo brings it again.
    ASSERT_TRUE(project.CanUndo());
    project.Undo();
    EXPECT_TRUE(project.editedLayout.layers.at(4).steps.steps.empty());
    EXPECT_FALSE(project.CanUndo());
    project.Redo();
    EXPECT_EQ(project.editedLayout.layers.at(4).steps.steps.size(), 3u);
}

// A "Fabrion command" window whose layer was deleted meanwhile stores nothing on OK and says
// why; the pane, which no longer shows a layer, opens no window and says why.
TEST_F(StepPaneGuiTest, FabrionCommandForADeletedLayerSaysWhy) {
    const auto openWindows = []() {
        std::vector<CDlg3DInputs*> open;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<CDlg3DInputs*>(window); found && found->isVisible())
                open.push_back(found);
        return open;
    };
    auto* fabrionButton = static_cast<QPushButton*>(Pane()->Control(FABRION_COMMAND));
    PickLayer4();
    QTest::mouseClick(fabrionButton, Qt::LeftButton);
    ASSERT_EQ(openWindows().size(), 1u);
    CDlg3DInputs* dialog = openWindows()[0];
    dialog->StatementGrid()->setItem(0, 0, new QTableWidgetItem("diffuse time=20 temp=800"));
    project.DeleteLayers({4});
    const std::size_t steps = project.undoHistory.Size();
    QTest::mouseClick(dialog->findChild<QPushButton*>("button1"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Layer 4 no longer exists: its process "
                                                         "steps were not stored."});
    EXPECT_EQ(project.editedLayout.layers.count(4), 0u);
    EXPECT_EQ(project.undoHistory.Size(), steps);

    EXPECT_EQ(Text(LAYER_NUMBER), "Layer No.0");
    QTest::mouseClick(fabrionButton, Qt::LeftButton);
    EXPECT_TRUE(openWindows().empty());
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_EQ(messages.Texts()[1], "No layer is shown in the pane: click a polygon of the layer "
                                   "first. The Fabrion command window was not opened.");
}

// A label typed into the pane and not yet confirmed reaches the project before the save
// question, so that closing never drops it unasked.
TEST_F(StepPaneGuiTest, ALabelStillBeingTypedIsAskedAboutAndSaved) {
    PickLayer4();
    auto* label = static_cast<QLineEdit*>(Pane()->Control(LABEL));
    label->setText("contact");
    ASSERT_FALSE(project.IsModified());
    messages.Answer(platform::IDYES);
    ASSERT_TRUE(project.SaveModified());
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().back(), "Do you want to save your modify?");
    EXPECT_EQ(project.editedLayout.layers.at(4).name, "contact");
    EXPECT_NE(ReadFile(folder / "layers_polygon.txt").find("contact"), std::string::npos);
    project.Undo();
    EXPECT_NE(project.editedLayout.layers.at(4).name, "contact");
}

// A label typed and stored with " Save layer property" (the focus going from the label to
// the button) is one undo step: the first Undo takes it back.
TEST_F(StepPaneGuiTest, ALabelStoredWithSaveLayerPropertyIsOneUndoStep) {
    PickLayer4();
    auto* label = static_cast<QLineEdit*>(Pane()->Control(LABEL));
    auto* save = static_cast<QPushButton*>(Pane()->Control(SAVE));
    const std::string before = project.editedLayout.layers.at(4).name;
    QApplication::setActiveWindow(&frame);
    label->setFocus();
    QApplication::processEvents();
    label->setText("contact");
    save->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), save);
    save->click();
    EXPECT_EQ(project.editedLayout.layers.at(4).name, "contact");
    ASSERT_TRUE(project.CanUndo());
    project.Undo();
    EXPECT_EQ(project.editedLayout.layers.at(4).name, before);
    EXPECT_EQ(Text(LABEL).toStdString(), before.empty() ? "masklayer4" : before);
}

// A refused label stays refused when the focus leaves it, said once however often the
// focus moves on; a Depth the cut file would keep with other digits is refused with the
// kept value, and one it keeps as typed (1e-9) is stored.
TEST_F(StepPaneGuiTest, RefusalsOfTheLabelAndTheStepTableAreSaidOnceAndKeepNothing) {
    PickLayer4();
    auto* label = static_cast<QLineEdit*>(Pane()->Control(LABEL));
    const std::string before = project.editedLayout.layers.at(4).name;
    QApplication::setActiveWindow(&frame);
    label->setFocus();
    QApplication::processEvents();
    label->setText("via -hole");
    for (int move = 0; move < 2; ++move) {
        Pane()->StepGrid()->setFocus();
        QApplication::processEvents();
        label->setFocus();
        QApplication::processEvents();
    }
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("-hole"), std::string::npos) << messages.Texts()[0];
    EXPECT_EQ(label->text().toStdString(), before.empty() ? "masklayer4" : before);
    EXPECT_EQ(project.editedLayout.layers.at(4).name, before);
    EXPECT_FALSE(project.IsModified());

    auto* purpose = static_cast<QComboBox*>(Pane()->Control(PURPOSE));
    purpose->setCurrentIndex(1);
    emit purpose->activated(1);
    auto* save = static_cast<QPushButton*>(Pane()->Control(SAVE));
    Pane()->StepGrid()->setItem(0, 0, new QTableWidgetItem("oxide"));
    Pane()->StepGrid()->setItem(0, 1, new QTableWidgetItem("0.12345678"));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_EQ(messages.Texts()[1],
              "The project file would keep 0.12345678 as 0.123457 (it keeps 6 significant "
              "digits): please enter 0.123457 or another number of at most 6 significant "
              "digits.\nField: row 1 Depth(um)");
    EXPECT_NE(project.cutFile.FindLayer(4)->GetStepType(), "etch");
    Pane()->StepGrid()->item(0, 1)->setText("1e-9");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(messages.Texts().size(), 2u) << messages.Texts().back();
    ASSERT_TRUE(project.OnFileSave());
    EXPECT_NE(ReadFile(folder / "layers.cut").find("mater=oxide depth=1e-09"), std::string::npos)
        << ReadFile(folder / "layers.cut");
}

// "2D save and cut" through its dialog: the answer file and the filtered deck stay.
TEST_F(StepPaneGuiTest, TwoDSaveAndCutLeavesTheAnswerFileAndTheFilteredDeck) {
    project.cutFile.FindLayer(4)->used = true;
    bool filled = false;
    const testsupport::ModalAnswer<CDlg2DCut> answer([&filled](CDlg2DCut& dialog) {
        auto* location = dialog.findChild<QLineEdit*>("edit1198");
        location->setText("nothing");
        dialog.accept(); // refused: stays open
        location->setText("30");
        filled = dialog.isVisible();
        dialog.accept();
    });
    QTest::mouseClick(frame.GetLeftView()->FindButton(layerbutton::SAVE_AND_CUT_2D),
                      Qt::LeftButton);
    EXPECT_TRUE(filled);
    ASSERT_EQ(messages.Texts(),
              std::vector<std::string>{"Please enter a number.\nField: Cut location"});
    EXPECT_EQ(ReadFile(folder / "skellan_input.txt"), "temp.in\r\n2\r\nmain_2d.in\r\n\r\n");
    EXPECT_EQ(ReadFile(folder / "bin/skellan.stdin"), "temp.in\r\n2\r\nmain_2d.in\r\n\r\n");
    EXPECT_EQ(ReadFile(folder / "layers_mask4.msk"), "mask thick=1 \r\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "cutfile_temp.cut"));
    EXPECT_FALSE(std::filesystem::exists(folder / "cutfile_temp_mask4.msk"));
}

// A signal to the window (SIGTERM, SIGHUP, SIGINT) while "2D save and cut" waits for the real
// skellan ends the run as the window's signal watch ends every run (StopAllRuns), here while
// skellan, paused by a test hook, holds its 2D deck under its temporary name: nothing of the
// run stays, neither skellan's temporary nor its answer file.
TEST_F(StepPaneGuiTest, TwoDSaveAndCutEndedDuringSkellanLeavesNothingOfItsOwn) {
    std::filesystem::remove(folder / "bin/skellan");
    std::filesystem::copy_file(testsupport::BinFolder() + "skellan", folder / "bin/skellan");
    // The converter writes the geometry deck of the plane and every layer's deck too, which
    // skellan takes in.
    testsupport::WriteFile(folder / "bin/oltrane",
                           ReadFile(folder / "bin/oltrane") +
                               "printf 'region silicon xlo=lft xhi=rht ylo=top yhi=bot\\r\\n' > "
                               "geo2.in\nfor layer in 1 2 3; do\n"
                               "  printf 'mask segm=2 thick=1\\r\\n' > \"$base$layer.msk\"\n"
                               "done\n");
    project.cutFile.FindLayer(4)->used = true;
    const auto deckNames = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().filename().string().starts_with("main_2d.in"))
                names.insert(entry.path().filename().string());
        return names;
    };
    pid_t paused = 0;
    std::set<std::string> held;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        paused = testsupport::StoppedChildNow(::getpid(), "skellan");
        if (paused == 0)
            return;
        poll.stop();
        held = deckNames();
        frame.StopAllRuns();
    });
    poll.start();
    const testsupport::ModalAnswer<CDlg2DCut> answer([](CDlg2DCut& dialog) {
        dialog.findChild<QLineEdit*>("edit1198")->setText("30");
        dialog.accept();
    });
    {
        const testsupport::PauseAtRename pause(1);
        QTest::mouseClick(frame.GetLeftView()->FindButton(layerbutton::SAVE_AND_CUT_2D),
                          Qt::LeftButton);
    }
    ASSERT_NE(paused, 0) << testing::PrintToString(messages.Texts());
    EXPECT_TRUE(testsupport::ProcessesGone({paused}));
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_TRUE(messages.Texts().back().ends_with("skellan was stopped before its end"))
        << messages.Texts().back();
    // The deck was there under skellan's temporary name, and is gone.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(held.begin()->starts_with("main_2d.in.skellan-=")) << *held.begin();
    EXPECT_TRUE(deckNames().empty()) << *deckNames().begin();
    EXPECT_FALSE(std::filesystem::exists(folder / "skellan_input.txt"));
    EXPECT_EQ(ReadFile(folder / "layers_mask4.msk"),
              "mask segm=2 thick=1\r\nmask segm=1 thick=1\r\n");
}

// The tooltip measures its longest line at 27 letters at least and paints inside its owner.
TEST(MyToolTipTest, ABoxIsAtLeast27LettersWideAndGoesWhenHidden) {
    testsupport::TempFolder folder;
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    {
        CMyToolTip tip(folder.Text() + "Tessary.ini");
        tip.Create(&owner);
        ASSERT_EQ(tip.SetTipText({"0123456789", "x"}, 0xFFFFFF, 0), 1);
        tip.ShowTip(10, 10, true);
        QFont font("Courier New"); // a swiss family font where Courier New is missing
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(std::lround(8 * owner.screen()->logicalDotsPerInchY() / 72.0));
        EXPECT_EQ(tip.BoxWidth(), QFontMetrics(font).horizontalAdvance(QString(27, 'b')) + 10);
        EXPECT_EQ(tip.BoxRect().left, 10);
        EXPECT_EQ(tip.BoxRect().top, 10);
        EXPECT_EQ(owner.findChildren<QWidget*>().size(), 1);
        tip.ShowTip(0, 0, false);
        EXPECT_EQ(tip.BoxWidth(), 0);
        EXPECT_TRUE(owner.findChildren<QWidget*>().isEmpty());
    }
    EXPECT_EQ(
        platform::Profile(folder.Text() + "Tessary.ini").GetString("CMyToolTip", "prompt-font"),
        "Courier New, -8");
}

namespace {

std::vector<CDlg3DInputs*> OpenFabrionWindows() {
    std::vector<CDlg3DInputs*> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<CDlg3DInputs*>(window); found && found->isVisible())
            open.push_back(found);
    return open;
}

// Types `text` into the first empty row of the window's statement grid.
void AddRow(CDlg3DInputs* dialog, const std::string& text) {
    CGridCtrl* grid = dialog->StatementGrid();
    int row = 0;
    while (!grid->GetItemText(row, 0).empty())
        ++row;
    grid->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(text)));
}

} // namespace

// "Fabrion Command" pressed again while its window is open brings that window forward, so
// one layer's list has one editor; OK keeps what the window holds, closing it keeps nothing,
// and after Save each confirmed command is in the .cut, in the order confirmed.
TEST_F(StepPaneGuiTest, FabrionCommandPressedAgainKeepsEveryConfirmedCommand) {
    auto* fabrionButton = static_cast<QPushButton*>(Pane()->Control(FABRION_COMMAND));
    const auto press = [&]() {
        QTest::mouseClick(fabrionButton, Qt::LeftButton);
        QApplication::processEvents();
        const std::vector<CDlg3DInputs*> open = OpenFabrionWindows();
        EXPECT_EQ(open.size(), 1u);
        return open.empty() ? nullptr : open.front();
    };
    const auto ok = [](CDlg3DInputs* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>("button1"), Qt::LeftButton);
        QApplication::processEvents();
    };
    PickLayer4();
    // Pressed twice: OK in the one window.
    CDlg3DInputs* first = press();
    ASSERT_NE(first, nullptr);
    AddRow(first, "diffuse time=1 temp=800");
    ASSERT_EQ(press(), first);
    AddRow(first, "diffuse time=2 temp=800");
    ok(first);
    EXPECT_TRUE(OpenFabrionWindows().empty());
    // Pressed three times: the window closed (Cancel) keeps nothing, the next OK keeps its own.
    CDlg3DInputs* second = press();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->StatementGrid()->GetItemText(1, 0), "diffuse time=2 temp=800");
    AddRow(second, "diffuse time=3 temp=800");
    ASSERT_EQ(press(), second);
    second->close();
    QApplication::processEvents();
    CDlg3DInputs* third = press();
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(press(), third);
    AddRow(third, "diffuse time=4 temp=800");
    ok(third);

    ASSERT_TRUE(project.OnFileSave()) << testing::PrintToString(messages.Texts());
    const std::string saved = ReadFile(folder / "layers.cut");
    const std::size_t one = saved.find("diffuse time=1 temp=800");
    const std::size_t two = saved.find("diffuse time=2 temp=800");
    const std::size_t four = saved.find("diffuse time=4 temp=800");
    ASSERT_NE(one, std::string::npos) << saved;
    ASSERT_NE(two, std::string::npos) << saved;
    ASSERT_NE(four, std::string::npos) << saved;
    EXPECT_LT(one, two);
    EXPECT_LT(two, four);
    EXPECT_EQ(saved.find("diffuse time=3"), std::string::npos) << saved;
}

// The window's OK lays its rows onto the layer's list as it is then: a command another
// window confirmed while it was open (the layer sheet, stored here as it stores it) stays,
// before or after the window's OK, and Save writes a line for each; Undo takes back the OK
// alone.
TEST_F(StepPaneGuiTest, AFabrionWindowsOkKeepsWhatAnotherWindowConfirmedMeanwhile) {
    PickLayer4();
    QTest::mouseClick(static_cast<QPushButton*>(Pane()->Control(FABRION_COMMAND)), Qt::LeftButton);
    ASSERT_EQ(OpenFabrionWindows().size(), 1u);
    CDlg3DInputs* dialog = OpenFabrionWindows().front();
    AddRow(dialog, "diffuse time=1 temp=800");
    Zentri::Command::C3DInputList other;
    other.steps.push_back(Zentri::Command::Create3DInput("etch oxide all"));
    ASSERT_TRUE(CommitProcessStepsAsEdit(project, 4, true, other));
    const std::size_t steps = project.undoHistory.Size();
    QTest::mouseClick(dialog->findChild<QPushButton*>("button1"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(project.undoHistory.Size(), steps + 1);
    EXPECT_EQ(ShownStepTexts(project.editedLayout.layers.at(4).steps),
              (std::vector<std::string>{"etch oxide all", "diffuse time=1 temp=800"}));

    ASSERT_TRUE(project.OnFileSave()) << testing::PrintToString(messages.Texts());
    const std::string saved = ReadFile(folder / "layers.cut");
    EXPECT_NE(saved.find("etch oxide all"), std::string::npos) << saved;
    EXPECT_NE(saved.find("diffuse time=1 temp=800"), std::string::npos) << saved;
    project.Undo();
    EXPECT_EQ(ShownStepTexts(project.editedLayout.layers.at(4).steps),
              std::vector<std::string>{"etch oxide all"});
}
