// The cut-file sheet, the mesh dialogs and the cut-plane dialogs in the real window, tried
// as a user would: typing, clicking Apply and OK, with stand-in setup programs.
#include "app/dialogs/add_cut_page.h"
#include "app/dialogs/cut_file_sheet.h"
#include "app/dialogs/cut_plane_dialogs.h"
#include "app/dialogs/grid_ctrl.h"
#include "app/dialogs/mesh_dialogs.h"
#include "app/document/cutfile/file_choice.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/command_table.h"
#include "app/model/program_constants.h"
#include "app/views/korvex_view.h"
#include "app/views/layer_grid_widget.h"
#include "app/views/left_view.h"
#include "app/views/main_frame.h"
#include "app/views/view_dialogs_qt.h"
#include "app/widgets/gl_static.h"
#include "platform/message_box.h"
#include "tests/gui/modal_answer.h"
#include "tests/gui/project_frame_test.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Starts each test with layers.cut open in the main frame. The sheet and its controls are looked
// up by object name on every call instead of being kept, so a helper finds what the window holds
// at that moment.
class CutSheetTest : public ProjectFrameTest {
protected:
    void SetUp() override {
        ProjectFrameTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the project would be opened on a half-built fixture.
        if (HasFatalFailure())
            return;
        for (const char* name : {"layers.cut", "layers_polygon.txt"})
            CopyFixture(name);
        OpenProject("layers.cut");
    }
    void TearDown() override {
        // Closes a sheet that a test left open before the base class takes the frame down. The
        // sheet object has to exist even if the test did not show it.
        Sheet()->done(QDialog::Rejected);
        ProjectFrameTest::TearDown();
    }

    CMyPropertySheet* Sheet() const { return frame.findChild<CMyPropertySheet*>("cutFileSheet"); }
    QTabWidget* Tabs() const { return Sheet()->findChild<QTabWidget*>(); }
    QStringList TabTitles() const {
        QStringList titles;
        for (int index = 0; index < Tabs()->count(); ++index)
            titles << Tabs()->tabText(index);
        return titles;
    }
    // Returns once the window is exposed, so that simulated keys and clicks reach a visible sheet.
    // A failed ASSERT leaves this helper but not the calling test.
    void OpenSheet() {
        ASSERT_TRUE(ShowCutFileProperties(project, frame.Dialogs().CutFileSheet(), true));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Sheet()));
    }
    template <typename T> T* Control(const char* name) const {
        return Sheet()->findChild<T*>(name);
    }
    QPushButton* Apply() const { return Sheet()->ApplyButton(); }
    // The body is shell text. Inside it "$0" is the script's own path, so a file written as
    // "$0.stdin" ends up beside it in bin, where the tests read it.
    void WriteProgram(const std::string& name, const std::string& body) {
        testsupport::WriteStandInProgram(folder / "bin" / name, body);
    }
    // Replaces an edit's text by typing, as a user would.
    static void Retype(QWidget* edit, const QString& text) {
        // Real key events are needed because a page compares itself with a baseline taken at its
        // first key press or click; setText alone would become part of that baseline. Deleting
        // first means that an empty text leaves the field empty.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
};

} // namespace

TEST_F(CutSheetTest, ApplyWritesTheSheetsEditsIntoTheCutFileOnSave) {
    // Remembered before any edit, for the comparison after Undo.
    const float zSpace = project.cutFile.GetVirtualZSpace();
    OpenSheet();
    EXPECT_EQ(TabTitles(),
              (QStringList{"Files", "Add Cut", "Simulation Area", "Others", "Substrate 2D mesh"}));
    EXPECT_FALSE(Apply()->isEnabled());

    // Index 3 is the "Others" tab in the titles just checked. Moving on to the next page stores
    // this one into the sheet's own copy, so a single Apply can hand over the edits of three
    // pages.
    Sheet()->SetActivePage(3);
    Retype(Control<QLineEdit>("edit1015"), "0.005");
    EXPECT_TRUE(Apply()->isEnabled());
    Sheet()->SetActivePage(ICutFileSheet::PAGE_SUBSTRATE);
    Retype(Control<QLineEdit>("edit1097"), "40");
    // Two numbers in one field become two hori_mesh_design statements in the file, one for each
    // location.
    Retype(Control<QPlainTextEdit>("edit1120"), "2 3");
    Sheet()->SetActivePage(ICutFileSheet::PAGE_SIMULATION_AREA);
    Retype(Control<QLineEdit>("edit1022"), "80");
    QTest::mouseClick(Apply(), Qt::LeftButton);
    EXPECT_FALSE(Apply()->isEnabled());
    EXPECT_TRUE(project.IsModified());
    EXPECT_FLOAT_EQ(project.cutFile.GetVirtualZSpace(), 0.005f);

    ASSERT_TRUE(project.OnFileSave());
    const std::string cut = ReadFile(folder / "layers.cut");
    EXPECT_NE(cut.find("virtual_zspace 0.005"), std::string::npos) << cut;
    // The typed 40 is the one changed value here; the rest of the statement shows that the page's
    // untouched fields are written with it.
    EXPECT_NE(cut.find("substrate hori_mesh=40 vert_mesh=10 thick=1 mater=silicon"),
              std::string::npos)
        << cut;
    EXPECT_NE(cut.find("hori_mesh_design dense_loc=2"), std::string::npos) << cut;
    EXPECT_NE(cut.find("hori_mesh_design dense_loc=3"), std::string::npos) << cut;
    // Only the upper end was typed, so -10 shows that the lower end kept the value it had.
    EXPECT_NE(cut.find("yrange -10 80"), std::string::npos) << cut;
    // The unit factor shown on "Others" is never stored back.
    EXPECT_NE(cut.find("unit_factor 1"), std::string::npos) << cut;

    // The Apply is one undo step: Undo after the save takes it back, and the open sheet
    // shows what the project holds again; Redo brings it back.
    project.Undo();
    EXPECT_FLOAT_EQ(project.cutFile.GetVirtualZSpace(), zSpace);
    EXPECT_FLOAT_EQ(Sheet()->GetCutFile().GetVirtualZSpace(), zSpace);
    // The file on disk still has the applied value, so stepping back after a save must count as an
    // unsaved change.
    EXPECT_TRUE(project.IsModified());
    project.Redo();
    EXPECT_FLOAT_EQ(project.cutFile.GetVirtualZSpace(), 0.005f);

    // A save hands the written cut file to the open sheet.
    project.cutFile.SetMaskThickness(3);
    ASSERT_TRUE(project.OnFileSave());
    EXPECT_FLOAT_EQ(Sheet()->GetCutFile().GetMaskThickness(), 3.0f);
    Sheet()->SetActivePage(3);
    EXPECT_EQ(Control<QLineEdit>("edit1062")->text(), "3");
}

// The sheet's Apply stores its pages onto the project as it is then: a change another
// window made while the sheet was open (Bend ticked in the layer list) stays.
TEST_F(CutSheetTest, ApplyKeepsWhatAnotherWindowChangedWhileTheSheetWasOpen) {
    OpenSheet();
    Sheet()->SetActivePage(3);
    Retype(Control<QLineEdit>("edit1015"), "0.005");
    // The click below toggles the flag, so it must start out clear for the later checks to mean
    // anything.
    ASSERT_FALSE(project.cutFile.FindLayer(4)->HasInsert());
    CLayerGridWidget* grid = frame.GetLeftView()->GetLayerGrid();
    // Row 3 of the grid shows layer 4. The click goes near the left end of the cell, where it
    // meets the check box.
    const QRect cell = grid->visualRect(grid->model()->index(3, ILayerGrid::BEND));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.left() + 10, cell.center().y()));
    ASSERT_TRUE(project.cutFile.FindLayer(4)->HasInsert());
    // Counted after the click in the layer list, so that the difference is the Apply's single step
    // and nothing of the other window's change.
    const std::size_t steps = project.undoHistory.Size();
    QTest::mouseClick(Apply(), Qt::LeftButton);
    EXPECT_EQ(project.undoHistory.Size(), steps + 1);
    EXPECT_FLOAT_EQ(project.cutFile.GetVirtualZSpace(), 0.005f);
    EXPECT_TRUE(project.cutFile.FindLayer(4)->HasInsert());
    EXPECT_TRUE(Sheet()->GetCutFile().FindLayer(4)->HasInsert());
    ASSERT_TRUE(project.OnFileSave());
    // Read back into a new object, so both values are checked as they stand on disk and not as the
    // project holds them in memory.
    CCutFile saved;
    saved.Read(folder.Text() + "layers.cut");
    EXPECT_FLOAT_EQ(saved.GetVirtualZSpace(), 0.005f);
    EXPECT_TRUE(saved.FindLayer(4)->HasInsert());
}

TEST_F(CutSheetTest, CancelledValuesReachNeitherTheNextShowingNorTheFile) {
    // Cancel hides the sheet but does not destroy it. The same object is shown again later, so a
    // discarded value could reappear unless each showing reloads the pages.
    const auto cancel = [this]() {
        QTest::mouseClick(Sheet()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
        EXPECT_FALSE(Sheet()->isVisible());
    };
    // Activates the page before reading, so the text is the one a user would see after switching
    // to it.
    const auto shownZSpace = [this]() {
        Sheet()->SetActivePage(3);
        return Control<QLineEdit>("edit1015")->text().toStdString();
    };
    // Typed on "Others", stored into the sheet by leaving the page, then cancelled.
    OpenSheet();
    Sheet()->SetActivePage(3);
    Retype(Control<QLineEdit>("edit1015"), "0.007");
    Sheet()->SetActivePage(ICutFileSheet::PAGE_SUBSTRATE);
    cancel();
    EXPECT_FLOAT_EQ(project.cutFile.GetVirtualZSpace(), 0.001f);
    // Each way of showing the sheet shows the document's value again.
    OpenSheet();
    EXPECT_EQ(shownZSpace(), "0.001");
    Retype(Control<QLineEdit>("edit1015"), "0.007");
    cancel();
    // The menu command is the second way in, and it must reload the pages just as the direct call
    // does.
    frame.FireCommand(command::CUT_FILE_PROPERTIES);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Sheet()));
    EXPECT_EQ(shownZSpace(), "0.001");
    Retype(Control<QLineEdit>("edit1015"), "0.007");
    cancel();

    // OK on another page applies that page once; the cancelled value is nowhere.
    OpenSheet();
    Sheet()->SetActivePage(ICutFileSheet::PAGE_SUBSTRATE);
    Retype(Control<QLineEdit>("edit1097"), "40");
    QTest::mouseClick(Sheet()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    EXPECT_FALSE(Sheet()->isVisible());
    ASSERT_TRUE(project.OnFileSave());
    const std::string cut = ReadFile(folder / "layers.cut");
    EXPECT_NE(cut.find("substrate hori_mesh=40 "), std::string::npos) << cut;
    EXPECT_NE(cut.find("virtual_zspace 0.001"), std::string::npos) << cut;
    // Searches the whole text, so the cancelled number would be found in whatever statement it had
    // landed.
    EXPECT_EQ(cut.find("0.007"), std::string::npos) << cut;
}

// Modified means different from the baseline, not touched. A page therefore has to compare its
// contents after each input and may switch Apply off again.
TEST_F(CutSheetTest, TypingMarksAPageModifiedAndTypingTheOldTextBackClearsIt) {
    OpenSheet();
    Sheet()->SetActivePage(3);
    auto* thickness = Control<QLineEdit>("edit1062");
    // A change before the first key press or click is part of the baseline.
    thickness->setText("2");
    EXPECT_FALSE(Apply()->isEnabled());
    thickness->setFocus();
    // End puts the cursor behind the 2 and drops a selection, so typing 5 gives 25 and Backspace
    // gives back exactly the baseline text.
    QTest::keyClick(thickness, Qt::Key_End);
    QTest::keyClicks(thickness, "5");
    EXPECT_TRUE(Apply()->isEnabled());
    QTest::keyClick(thickness, Qt::Key_Backspace);
    EXPECT_FALSE(Apply()->isEnabled());
    // The check box follows at once; ticking it back leaves the page unmodified.
    auto* taper = Control<QCheckBox>("check1111");
    // The click aims at the box at the left edge. In a wide check box the centre can lie outside
    // the box and its text, where a click does not toggle it.
    const QPoint box(6, taper->height() / 2);
    QTest::mouseClick(taper, Qt::LeftButton, {}, box);
    EXPECT_TRUE(Apply()->isEnabled());
    QTest::mouseClick(taper, Qt::LeftButton, {}, box);
    EXPECT_FALSE(Apply()->isEnabled());

    // After Apply every page takes a new baseline at its next input.
    QTest::keyClicks(thickness, "7");
    // The field held 2, so the 7 makes it 27, and that becomes the new baseline. Backspace then
    // restores 2, the old baseline, and the page must still count as modified.
    QTest::mouseClick(Apply(), Qt::LeftButton);
    EXPECT_FLOAT_EQ(project.cutFile.GetMaskThickness(), 27.0f);
    QTest::keyClick(thickness, Qt::Key_Backspace);
    EXPECT_TRUE(Apply()->isEnabled());
}

// The refusal names the field by its label, and the project keeps its thickness of 1 because
// nothing of the page is stored.
TEST_F(CutSheetTest, LettersInANumberFieldAreReportedAndTheValueStays) {
    OpenSheet();
    Sheet()->SetActivePage(3);
    Retype(Control<QLineEdit>("edit1062"), "abc");
    QTest::mouseClick(Apply(), Qt::LeftButton);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please enter a number.\nField: global "
                                                         "mask thickness(um)"});
    EXPECT_FLOAT_EQ(project.cutFile.GetMaskThickness(), 1.0f);
}

TEST_F(CutSheetTest, ValuesTheConverterWouldRefuseAreRefusedWhereTypedAndNothingIsStored) {
    // Composes a copy, so that taking the snapshot cannot alter the project. Comparing the
    // complete text also reveals a change in a field the case did not touch.
    const auto composed = [this]() {
        CCutFile copy = project.cutFile;
        return copy.Compose();
    };
    const std::string stored = composed();
    const std::string number = "Please enter a number.\nField: ";
    // Each case names a page, the fields typed there and the full message. Texts such as "nan",
    // "inf" and "1e400" are in it because common number parsing accepts the first two and
    // overflows on the third; the page must refuse them like letters.
    const struct {
        int page;
        // Two entries are used where the rule concerns a pair: each end of a range is a valid
        // number and only their order is wrong.
        std::vector<std::pair<const char*, const char*>> typed;
        std::string message;
    } cases[] = {
        {ICutFileSheet::PAGE_SIMULATION_AREA, {{"edit1019", "abc"}}, number + "xrange min"},
        {ICutFileSheet::PAGE_SIMULATION_AREA, {{"edit1020", "1e400"}}, number + "xrange max"},
        {ICutFileSheet::PAGE_SIMULATION_AREA, {{"edit1021", "nan"}}, number + "yrange min"},
        {ICutFileSheet::PAGE_SIMULATION_AREA, {{"edit1022", " "}}, number + "yrange max"},
        {ICutFileSheet::PAGE_SIMULATION_AREA,
         {{"edit1019", "30"}, {"edit1020", "5"}},
         "The xrange minimum must be smaller than its maximum: the cut lines run along it."},
        {ICutFileSheet::PAGE_SIMULATION_AREA,
         {{"edit1019", "5"}, {"edit1020", "5"}},
         "The xrange minimum must be smaller than its maximum: the cut lines run along it."},
        {ICutFileSheet::PAGE_SIMULATION_AREA,
         {{"edit1021", "7"}, {"edit1022", "3"}},
         "The yrange minimum must not exceed its maximum."},
        {3,
         {{"edit1015", "-0.5"}},
         "virtual_zspace must be greater than 0, not -0.5: the converter puts the planes beside "
         "an edge this far from it, and at 0 they fall together.\nField: virtual_zspace"},
        {3,
         {{"edit1015", "0"}},
         "virtual_zspace must be greater than 0, not 0: the converter puts the planes beside "
         "an edge this far from it, and at 0 they fall together.\nField: virtual_zspace"},
        {3,
         {{"edit1062", "0"}},
         "global mask thickness(um) must be greater than 1e-10, not 0: a smaller one counts as "
         "not set, and the mask decks need a mask of some thickness.\nField: global mask "
         "thickness(um)"},
        {3,
         {{"edit1062", "-2"}},
         "global mask thickness(um) must be greater than 1e-10, not -2: a smaller one counts as "
         "not set, and the mask decks need a mask of some thickness.\nField: global mask "
         "thickness(um)"},
        // The project file keeps six significant digits: the kept value is proposed.
        {ICutFileSheet::PAGE_SIMULATION_AREA,
         {{"edit1022", "7.6543219"}},
         "The project file would keep 7.6543219 as 7.65432 (it keeps 6 significant digits): "
         "please enter 7.65432 or another number of at most 6 significant digits.\nField: yrange "
         "max"},
        {3, {{"edit1062", "inf"}}, number + "global mask thickness(um)"},
        {ICutFileSheet::PAGE_SUBSTRATE,
         {{"edit1097", "1.5"}},
         "Please enter an integer.\nField: x-direction meshline number"},
        {ICutFileSheet::PAGE_SUBSTRATE, {{"edit1096", "nan"}}, number + "Thickness(um)"},
        {ICutFileSheet::PAGE_SUBSTRATE,
         {{"edit1066", ""}},
         number + "x-direction min/max mesh spacing ratio"},
        // Left out of the file, these would have the converter use defaults of its own.
        {ICutFileSheet::PAGE_SUBSTRATE,
         {{"edit1096", "0"}},
         "Thickness(um) must be greater than 0, not 0: the substrate mesh spans the "
         "thickness.\nField: Thickness(um)"},
        {ICutFileSheet::PAGE_SUBSTRATE,
         {{"edit1097", "-3"}},
         "x-direction meshline number must be a whole number from 1 to 2147483647, not -3: the "
         "converter needs at least one mesh interval.\nField: x-direction meshline number"},
        {ICutFileSheet::PAGE_SUBSTRATE,
         {{"edit1067", "0"}},
         "y-direction min/max mesh spacing ratio must be at least 1e-300, not 0: the converter "
         "divides the mesh spacing by it.\nField: y-direction min/max mesh spacing ratio"},
    };
    for (const auto& c : cases) {
        // Joins the first field's name with the last text typed, which is enough to tell the cases
        // apart in a failure.
        const std::string label = c.typed.front().first + std::string(" ") + c.typed.back().second;
        OpenSheet();
        Sheet()->SetActivePage(c.page);
        for (const auto& [name, text] : c.typed)
            Retype(Control<QLineEdit>(name), text);
        // Messages pile up over the cases, so each one counts from here: Apply adds one, the
        // attempt to change page a second and OK a third.
        const std::size_t before = messages.Texts().size();
        QTest::mouseClick(Apply(), Qt::LeftButton);
        ASSERT_EQ(messages.Texts().size(), before + 1) << label;
        EXPECT_EQ(messages.Texts().back(), c.message) << label;
        // Neither another page nor OK takes the sheet away from the refused value.
        Sheet()->SetActivePage(0);
        // Changing page would store the page being left, so the refused value has to hold the
        // sheet where it is.
        EXPECT_EQ(Sheet()->GetActivePage(), c.page) << label;
        QTest::mouseClick(Sheet()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        EXPECT_TRUE(Sheet()->isVisible()) << label;
        EXPECT_EQ(messages.Texts().size(), before + 3) << label;
        // Compared after all three attempts, since each of them is a way in which the refused text
        // could have reached the project.
        EXPECT_EQ(composed(), stored) << label;
        // Closing by Cancel discards the refused text, so the next case opens on the project's
        // values.
        Sheet()->done(QDialog::Rejected);
    }

    // Across the cut lines an empty range is taken; "-0" is stored as 0.
    OpenSheet();
    // The yrange rule is "must not exceed", so 0 to 0 passes, while the xrange case 5 to 5 above
    // is refused.
    Sheet()->SetActivePage(ICutFileSheet::PAGE_SIMULATION_AREA);
    Retype(Control<QLineEdit>("edit1021"), "-0");
    Retype(Control<QLineEdit>("edit1022"), "0");
    QTest::mouseClick(Sheet()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    EXPECT_FALSE(Sheet()->isVisible());
    const std::string cut = composed();
    EXPECT_NE(cut.find("yrange 0 0"), std::string::npos) << cut;
    // A float zero keeps its sign and would print as "-0", so the sign has to be dropped before
    // the value is stored.
    EXPECT_EQ(cut.find("-0"), std::string::npos) << cut;
}

// virtual_zspace is bounded above by the planes it makes: 1e10 would put every plane beside
// an edge outside the area. Refused with the reason, and nothing is stored.
TEST_F(CutSheetTest, AVirtualZSpaceThatPutsPlanesOutsideTheAreaIsRefused) {
    OpenSheet();
    Sheet()->SetActivePage(3);
    Retype(Control<QLineEdit>("edit1015"), "1e10");
    QTest::mouseClick(Apply(), Qt::LeftButton);
    ASSERT_EQ(messages.Texts().size(), 1u);
    // Searching backwards from position 0 can match at the very start and nowhere else, which
    // makes this a test of the message's beginning; the bound that follows depends on the layout.
    EXPECT_EQ(messages.Texts()[0].rfind("virtual_zspace must be at most ", 0), 0u)
        << messages.Texts()[0];
    EXPECT_NE(messages.Texts()[0].find(", not 1e+10: the converter puts a cut plane"),
              std::string::npos)
        << messages.Texts()[0];
    EXPECT_FLOAT_EQ(project.cutFile.GetVirtualZSpace(), 0.001f);
    // The bound named is taken as typed.
    const std::string refusal = messages.Texts()[0];
    // The fixed beginning, "virtual_zspace must be at most ", is 31 characters long, and the bound
    // runs from there to the comma.
    const std::string bound = refusal.substr(31, refusal.find(',') - 31);
    Retype(Control<QLineEdit>("edit1015"), QString::fromStdString(bound));
    QTest::mouseClick(Apply(), Qt::LeftButton);
    ASSERT_EQ(messages.Texts().size(), 1u) << messages.Texts().back();
    // The bound is read as a float because that is the type the cut file returns; a double could
    // differ from it by rounding.
    EXPECT_FLOAT_EQ(project.cutFile.GetVirtualZSpace(), std::stof(bound));
    Retype(Control<QLineEdit>("edit1015"), "0.002");
    QTest::mouseClick(Apply(), Qt::LeftButton);
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_FLOAT_EQ(project.cutFile.GetVirtualZSpace(), 0.002f);
    // Below what the project file keeps, the planes would fall together.
    Retype(Control<QLineEdit>("edit1015"), "1e-300");
    QTest::mouseClick(Apply(), Qt::LeftButton);
    ASSERT_EQ(messages.Texts().size(), 2u);
    // 1e-300 is greater than 0 and so meets the lower limit as typed. It is refused because it
    // would be kept as 0, which breaks that limit.
    EXPECT_EQ(messages.Texts()[1].rfind("The project file would keep 1e-300 as 0", 0), 0u)
        << messages.Texts()[1];
    EXPECT_FLOAT_EQ(project.cutFile.GetVirtualZSpace(), 0.002f);
}

// A stored virtual_zspace that the layout no longer allows is refused where it is used, and
// the sheet opens on the page where it is set.
TEST_F(CutSheetTest, ARefusedStoredValueOpensTheSheetWhereItIsSet) {
    // Set in the project directly, as the page itself would refuse it. The check at the command is
    // then the one that has to catch it.
    project.cutFile.SetVirtualZSpace(1e10f);
    frame.FireCommand(command::CUT_INTO_PLANES);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0].rfind("virtual_zspace must be at most ", 0), 0u)
        << messages.Texts()[0];
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_TRUE(Sheet()->isVisible());
    // Compared by title rather than by index, since the position of a page depends on the kind of
    // project.
    EXPECT_EQ(Tabs()->tabText(Tabs()->currentIndex()), "Others");
}

// A received virtual_zspace the converter cannot read opens the sheet on it; OK on the value
// unchanged, or applied unchanged, is refused with the converter's reason and the sheet stays
// on the page; a number the converter takes closes it.
TEST_F(CutSheetTest, TheSheetShownToCorrectAValueRefusesOkWhileItIsUnchanged) {
    std::string text = ReadFile(folder / "layers.cut");
    text.insert(text.find("unit_factor"), "virtual_zspace nan\r\n");
    WriteFile(folder / "layers.cut", text);
    OpenProject("layers.cut");
    frame.FireCommand(command::CUT_INTO_PLANES);
    const std::string refused =
        "The converter would stop at line 14 of layers.cut, \"virtual_zspace nan\": \"nan\" is "
        "not a number.";
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Texts()[0].starts_with(refused)) << messages.Texts()[0];
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Sheet()));
    auto* ok = Sheet()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // The second round records a change without altering the value. The refusal must therefore
    // depend on the value itself and not on whether something was applied.
    for (const bool applied : {false, true}) {
        SCOPED_TRACE(applied ? "applied unchanged" : "unchanged");
        // Starts from another page, so that ending on "Others" shows that the refused OK went
        // there.
        Sheet()->SetActivePage(0);
        if (applied)
            project.RecordChange();
        const std::size_t said = messages.Texts().size();
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_EQ(messages.Texts().size(), said + 1);
        // Looks for the quoted statement anywhere in the message, because what comes before it
        // need not be the same for OK as for the command.
        EXPECT_NE(
            messages.Texts().back().find(", \"virtual_zspace nan\": \"nan\" is not a number."),
            std::string::npos)
            << messages.Texts().back();
        EXPECT_TRUE(Sheet()->isVisible());
        EXPECT_EQ(Sheet()->GetActivePage(), ICutFileSheet::PAGE_OTHERS);
    }
    // 0.002 is a number the converter can read, so the same OK button now closes the sheet without
    // a further message.
    Retype(Control<QLineEdit>("edit1015"), "0.002");
    const std::size_t said = messages.Texts().size();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(messages.Texts().size(), said) << messages.Texts().back();
    EXPECT_FALSE(Sheet()->isVisible());
    EXPECT_FLOAT_EQ(project.cutFile.GetVirtualZSpace(), 0.002f);
}

TEST_F(CutSheetTest, AnAddedCutThatIsNoNumberIsRefusedInItsDialog) {
    OpenSheet();
    Sheet()->SetActivePage(ICutFileSheet::PAGE_ADD_CUT);
    auto* list = Control<QListWidget>("list1009");
    std::vector<std::string> refused;
    // The double-click below does not return until the dialog is closed, so the answer has to be
    // in place before it.
    const testsupport::ModalAnswer<CDlgEditAddCut> answer([&](CDlgEditAddCut& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("edit1030");
        // Each refused text leaves the dialog open on it; a number then closes it.
        for (const char* text : {"abc", "12abc", "nan", "1e400", "7.6543219"}) {
            edit->setText(text);
            dialog.accept();
            // accept() hides the dialog when the text is taken. Still being visible afterwards is
            // the sign of a refusal, and the next text can go into the same dialog.
            if (dialog.isVisible())
                refused.push_back(text);
        }
        // The blanks around the number are dropped, as the list entry and the stored -2.5 show.
        edit->setText(" -2.5 ");
        dialog.accept();
    });
    const QPoint prompt = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, prompt);
    // An item view takes a double-click as one only on the item pressed before it, hence the
    // single click first.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, prompt);
    EXPECT_EQ(refused, (std::vector<std::string>{"abc", "12abc", "nan", "1e400", "7.6543219"}));
    // "abc", "12abc", "nan" and "1e400" share one message, although two of them begin with or
    // spell something a parser might accept.
    std::vector<std::string> said(4, "Please enter a number.\nField: add cut position (um)");
    // More digits than the project file keeps: the kept value is proposed.
    said.push_back("The project file would keep 7.6543219 as 7.65432 (it keeps 6 significant "
                   "digits): please enter 7.65432 or another number of at most 6 significant "
                   "digits.\nField: add cut position (um)");
    EXPECT_EQ(messages.Texts(), said);
    // The five refused texts left no rows: the list holds the -2.5 and the prompt row.
    ASSERT_EQ(list->count(), 2);
    QTest::mouseClick(Apply(), Qt::LeftButton);
    EXPECT_EQ(project.cutFile.GetAddCuts().positions, std::vector<float>{-2.5f});
}

// A cut outside the simulation area goes through nothing of it: a click there adds none,
// and one typed into the list keeps Apply from storing the page, both with the reason.
TEST_F(CutSheetTest, AnAddedCutOutsideTheSimulationAreaIsRefusedWithTheReason) {
    float y0 = 0, y1 = 0;
    // A cut's position is a y value, so the y range decides whether it lies in the area; the x
    // passed with a click plays no part in that.
    project.cutFile.GetYRange(y0, y1);
    OpenSheet();
    Sheet()->SetActivePage(ICutFileSheet::PAGE_ADD_CUT);
    auto* list = Control<QListWidget>("list1009");
    Sheet()->AddCutAtPosition(5, y1 + 1000);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("lies outside the simulation area"), std::string::npos)
        << messages.Texts()[0];
    EXPECT_EQ(list->count(), 1);
    Sheet()->AddCutAtPosition(5, y1); // on the area's edge: taken
    EXPECT_EQ(list->count(), 2);

    // 25000 is a valid number, so the dialog takes it and the list grows. The area is compared
    // later, when the page is applied.
    const testsupport::ModalAnswer<CDlgEditAddCut> answer([](CDlgEditAddCut& dialog) {
        dialog.findChild<QLineEdit*>("edit1030")->setText("25000");
        dialog.accept();
    });
    // The cut added on the edge took row 0, so the prompt has moved down to row 1.
    const QPoint prompt = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, prompt);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, prompt);
    ASSERT_EQ(list->count(), 3);
    QTest::mouseClick(Apply(), Qt::LeftButton);
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_NE(messages.Texts()[1].find("The cut at 25000 lies outside the simulation area"),
              std::string::npos)
        << messages.Texts()[1];
    // The refusal concerns the page as a whole: the valid cut on the area's edge is not stored
    // either.
    EXPECT_TRUE(project.cutFile.GetAddCuts().positions.empty());
}

// A project with a topview_mixcoord block has neither the "Add Cut" nor the "Simulation Area"
// page. The second half goes back to the plain project, so the pages have to be chosen anew when
// the sheet is shown.
TEST_F(CutSheetTest, MixedCoordinateProjectShowsThreePages) {
    WriteFile(folder / "mix.cut", "gdstxt_file layers_polygon.txt\n"
                                  "topview_mixcoord start_left_xy=(1.5 2.5) init_cut_angle=0\n"
                                  "straight_cut from=0 to=1\n"
                                  "end_topview_mixcoord\nquit\n");
    ASSERT_TRUE(project.OnOpenDocument(folder.Text() + "mix.cut"));
    OpenSheet();
    EXPECT_EQ(TabTitles(), (QStringList{"Files", "Others", "Substrate 2D mesh"}));
    // Closed before another document is opened, so that the next showing builds the sheet for that
    // document.
    Sheet()->done(QDialog::Rejected);
    ASSERT_TRUE(project.OnOpenDocument(folder.Text() + "layers.cut"));
    OpenSheet();
    EXPECT_EQ(Tabs()->count(), 5);
}

TEST_F(CutSheetTest, AddCutListEditsAndItsLinesAppearInTheView) {
    OpenSheet();
    Sheet()->SetActivePage(ICutFileSheet::PAGE_ADD_CUT);
    auto* list = Control<QListWidget>("list1009");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text().toStdString(), NEW_ROW_PROMPT);

    // The prompt row is the way to add a cut and must stay in the list, so deleting it is refused
    // with a message.
    list->setCurrentRow(0);
    QTest::mouseClick(Control<QPushButton>("button1006"), Qt::LeftButton);
    EXPECT_EQ(messages.Texts().back(), "Please do not delete this item!");

    // Double-clicking the prompt edits an empty text; a number and OK add it.
    const testsupport::ModalAnswer<CDlgEditAddCut> answer([](CDlgEditAddCut& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("edit1030");
        EXPECT_TRUE(edit->text().isEmpty());
        edit->setText("30");
        dialog.accept();
    });
    const QPoint prompt = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, prompt);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, prompt);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "30");
    EXPECT_TRUE(Apply()->isEnabled());

    // A click in the view while "add cut with mouse" is ticked adds its y, once.
    Sheet()->AddCutAtPosition(5, 45);
    Sheet()->AddCutAtPosition(50, 45);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), "45");
    EXPECT_FALSE(project.IsAddCutWithMouse());
    QTest::mouseClick(Control<QCheckBox>("check1008"), Qt::LeftButton);
    EXPECT_TRUE(project.IsAddCutWithMouse());

    // The sheet's cut lines are drawn while it has a window (the document has none yet).
    EXPECT_TRUE(project.cutFile.GetAddCuts().positions.empty());
    CKORVEXView* view = frame.GetLayoutView();
    // Tells whether a cut line is drawn at y by counting dark pixels between x 20 and x 80. The
    // band is three pixels high to allow for rounding, and more than half the width must be dark,
    // so a few stray dark pixels do not count as a line.
    const auto darkInRow = [view](double y) {
        view->update();
        const QImage picture = view->grabFramebuffer();
        int x0, x1, row, ignored;
        view->WorldToScreen(20, y, x0, row);
        view->WorldToScreen(80, y, x1, ignored);
        int dark = 0;
        for (int x = x0; x <= x1; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                if (picture.pixelColor(x, row + dy).lightness() < 80)
                    ++dark;
        return dark > (x1 - x0) / 2;
    };
    EXPECT_TRUE(darkInRow(45));
    Sheet()->done(QDialog::Rejected);
    // The cuts were not applied, so closing the sheet must take its line out of the view as well.
    EXPECT_FALSE(darkInRow(45));
}

TEST_F(CutSheetTest, MultipleCutPositionsAreAppendedAfterTheExistingOnes) {
    // The script saves its input and then writes a count, 2, followed by that many positions.
    // Reading the count as a position would put an extra 2 into the list.
    WriteProgram("pelmora", "cat > \"$0.stdin\"\nprintf '2\\n0.25\\n0.5\\n' > tmp1dmesh.txt\n");
    // The sheet is given a changed copy holding a cut at 7, so the list starts from that copy
    // while the project itself has no added cut.
    CCutFile withCuts = project.cutFile;
    withCuts.GetAddCuts().positions = {7};
    ASSERT_TRUE(ShowCutFilePropertiesFor(project, frame.Dialogs().CutFileSheet(), withCuts, true));
    Sheet()->SetActivePage(ICutFileSheet::PAGE_ADD_CUT);
    auto* panel = Sheet()->findChild<CDlgMultipleCuts*>("dialog247");
    ASSERT_NE(panel, nullptr);
    panel->findChild<QLineEdit*>("edit1134")->setText("3");
    QTest::mouseClick(panel->findChild<QPushButton*>("button1205"), Qt::LeftButton);
    auto* list = Control<QListWidget>("list1009");
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    // New positions go in between the existing cut and the prompt, which has to stay last.
    EXPECT_EQ(lines, (QStringList{"7", "0.25", "0.5", QString::fromStdString(NEW_ROW_PROMPT)}));
    // The 3 typed above is the second line. The program reads its answers by position, so a field
    // left empty must still send its own line.
    EXPECT_EQ(ReadFile(folder / "bin/pelmora.stdin"), "0 1\r\n3\r\n1\r\n0\r\n\r\n\r\n");
    EXPECT_EQ(Sheet()->GetAddCutPositions(), (std::vector<float>{7, 0.25f, 0.5f}));
}

// What pelmora refuses is refused at its field before it runs, and nothing is listed; an
// Add that runs it, and a Cancel after it, leave none of its files in the project folder.
TEST_F(CutSheetTest, MultipleCutsRefusedAtTheFieldAndNoScratchInTheProject) {
    // The script leaves a ".ran" file behind as proof of a start, which a refused Add must not
    // produce.
    WriteProgram("pelmora", "touch \"$0.ran\"\nprintf '2\\n0.25\\n0.5\\n' > tmp1dmesh.txt\n");
    OpenSheet();
    Sheet()->SetActivePage(ICutFileSheet::PAGE_ADD_CUT);
    auto* panel = Sheet()->findChild<CDlgMultipleCuts*>("dialog247");
    ASSERT_NE(panel, nullptr);
    auto* list = Control<QListWidget>("list1009");
    const int rows = list->count();
    const auto listed = [&]() {
        QStringList lines;
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        return lines;
    };
    const QStringList before = listed();
    // Three rounds, each with one bad value: 0 and -1 in edit1120, then 0 in edit1061.
    for (const auto& [edit, text] :
         {std::pair{"edit1120", "0"}, {"edit1120", "-1"}, {"edit1061", "0"}}) {
        SCOPED_TRACE(std::string(edit) + " " + text);
        // Resets the five fields to accepted values first. Otherwise the bad value of the previous
        // round could be the one that is refused.
        for (const auto& [name, typed] : {std::pair{"edit1182", "0"},
                                          {"edit1061", "1"},
                                          {"edit1134", "3"},
                                          {"edit1119", "0"},
                                          {"edit1120", "1"}})
            panel->findChild<QLineEdit*>(name)->setText(typed);
        QLineEdit* refused = panel->findChild<QLineEdit*>(edit);
        refused->setText(text);
        const std::size_t said = messages.Texts().size();
        QTest::mouseClick(panel->findChild<QPushButton*>("button1205"), Qt::LeftButton);
        EXPECT_EQ(messages.Texts().size(), said + 1);
        // The focus has to land on the refused field, so the user can correct it at once.
        EXPECT_EQ(Sheet()->focusWidget(), refused);
        EXPECT_EQ(listed(), before);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "bin/pelmora.ran"));
    EXPECT_EQ(list->count(), rows);

    // The last round left 0 in this field and accepted values in the others, so one correction is
    // enough for the program to run.
    panel->findChild<QLineEdit*>("edit1061")->setText("1");
    QTest::mouseClick(panel->findChild<QPushButton*>("button1205"), Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(folder / "bin/pelmora.ran"));
    // The two positions the script wrote, 0.25 and 0.5, are the two new rows.
    EXPECT_EQ(list->count(), rows + 2);
    QTest::mouseClick(Sheet()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    for (const char* name : {"tmp1dmesh.txt", "mesh_ratio.txt", "pelmora.log"})
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
}

TEST_F(CutSheetTest, EditZMeshGeneratesAndOkGivesLineFeedText) {
    WriteProgram("varnel2d", "cat > \"$0.stdin\"\nprintf 'line x loc=0 tag=lft\\r\\n"
                             "region silicon xlo=lft\\r\\n' > geoX.in\n");
    CDlgEditMesh editor(GetTessaryApp(), CDlgEditMesh::MODE_2D, &frame);
    editor.SetFolder(folder.Text());
    editor.SetProjectName("temp");
    CMeshBlock block;
    block.texts[CMeshBlock::MATERIAL] = "silicon";
    editor.SetBlock(block);
    // The dialog has not been shown, so isVisible() would be false for each of its widgets.
    // isVisibleTo tells whether this button was hidden on purpose.
    EXPECT_FALSE(editor.findChild<QPushButton*>("button1166")->isVisibleTo(&editor));
    // OK before Generate keeps the dialog open and says what comes first.
    editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "There is no z mesh yet: please press Generate (or Load from file) first."});
    editor.findChild<QLineEdit*>("edit1155")->setText("5");
    editor.OnGenerate();
    // The program writes CRLF, and the carriage returns have to go before the text is shown; the
    // result handed to the caller has plain line feeds too.
    EXPECT_EQ(editor.findChild<QPlainTextEdit*>("edit1151")->toPlainText().toStdString(),
              "line x loc=0 tag=lft\nregion silicon xlo=lft\n");
    // One line per field in a fixed order: the material, the 5 just typed, empty lines for the
    // fields left blank, then the project name.
    EXPECT_EQ(ReadFile(folder / "bin/varnel2d.stdin"),
              "silicon\r\n5\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\ntemp\r\n\r\n");
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.GetResultText(), "line x loc=0 tag=lft\nregion silicon xlo=lft\n");
    EXPECT_EQ(editor.GetBlock().texts[CMeshBlock::SIZE_X], "5");

    // A run that writes nothing is reported; the result stays.
    WriteProgram("varnel2d", "cat > /dev/null\n");
    // The first run's output must not pass for the result of this one, so a run that writes
    // nothing has to be recognised as failed.
    editor.OnGenerate();
    EXPECT_EQ(messages.Texts().back(),
              "The varnel2d.exe runs incorrectly,please check and run again!");
    EXPECT_FALSE(editor.findChild<QPlainTextEdit*>("edit1151")->toPlainText().isEmpty());

    // The hidden folder chooser: a cancelled choice empties the folder, and "Generate" asks
    // for one first.
    ScriptedFileChoices choices({std::nullopt});
    // The scripted choice is empty, which stands for a cancelled chooser.
    editor.OnChooseFolder();
    ASSERT_EQ(choices.Requests().size(), 1u);
    EXPECT_EQ(choices.Requests()[0].kind, FileChoiceKind::Folder);
    EXPECT_TRUE(editor.GetFolder().empty());
    editor.OnGenerate();
    EXPECT_EQ(messages.Texts().back(), "Please select current folder first!");
}

// A text varnel2d would refuse or read otherwise stays in its field: Generate runs nothing,
// OK keeps the dialog open, and the block keeps what it had; blanks around a text go.
TEST_F(CutSheetTest, EditZMeshRefusesTextsOnTheirFields) {
    WriteProgram("varnel2d", "cat > \"$0.stdin\"\nprintf 'region silicon\\r\\n' > geoX.in\n");
    CDlgEditMesh editor(GetTessaryApp(), CDlgEditMesh::MODE_2D, &frame);
    editor.SetFolder(folder.Text());
    editor.SetProjectName("temp");
    // With a result already present, OK cannot be refused for a missing mesh, so the refusal below
    // is due to the field alone.
    editor.SetResultText("region silicon\r\n");
    // Shown so that keyboard focus can be checked on the refused field.
    editor.show();
    QLineEdit* points = editor.findChild<QLineEdit*>("edit1157");
    // 1e6 equals a whole number, but the field has to be written in plain digits, as the program
    // would read this text differently.
    points->setText("1e6");
    editor.OnGenerate();
    EXPECT_FALSE(std::filesystem::exists(folder / "bin/varnel2d.stdin"));
    editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    const std::string refusal =
        "Mesh points in x-direction must be a whole number from 1 to 2147483647, not \"1e6\": "
        "the converter needs at least one mesh interval.\nField: Mesh points in x-direction";
    // The same text twice: once from Generate and once from OK, which apply the same check.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{refusal, refusal}));
    EXPECT_EQ(editor.focusWidget(), points);

    points->setText(" 1000000 ");
    editor.findChild<QComboBox*>("combo1165")->setEditText("  ");
    editor.OnGenerate();
    // The number arrives without its blanks, and the material, typed as two blanks, arrives as an
    // empty first line.
    EXPECT_EQ(ReadFile(folder / "bin/varnel2d.stdin"),
              "\r\n\r\n\r\n1000000\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\ntemp\r\n\r\n");
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.GetBlock().texts[CMeshBlock::MESH_POINT_X], "1000000");
    EXPECT_EQ(editor.GetBlock().texts[CMeshBlock::MATERIAL], "");
}

// The densified-mesh panel hands varnel2d only what it reads as typed.
TEST_F(CutSheetTest, DensifiedMeshPanelRefusesTextsOnTheirFields) {
    CDlgLocallyDensifiedMesh panel(nullptr);
    int requests = 0;
    QObject::connect(&panel, &CDlgLocallyDensifiedMesh::requested, [&requests]() { ++requests; });
    panel.show();
    QLineEdit* locations = panel.findChild<QLineEdit*>("edit1120");
    // 1 lies within 0 to 5 but 9 does not. One bad location refuses the whole list, so the record
    // stays empty and no request is sent.
    locations->setText("1 9");
    panel.findChild<QPushButton*>("button1205")->click();
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "z-locations to densify mesh must be from 0 to 5, not 9: the program uses only "
                  "positions from 0 to the thickness and drops the others.\nField: z-locations "
                  "to densify mesh"});
    EXPECT_EQ(panel.GetRecord().texts[CMeshBlock::DENSIFY_Y], "");
    locations->setText("1 4.5");
    panel.findChild<QPushButton*>("button1205")->click();
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(panel.GetRecord().texts[CMeshBlock::DENSIFY_Y], "1 4.5");
}

TEST_F(CutSheetTest, MeshesDialogEditsARowAndOkNamesAndWritesTheSegments) {
    CDlgMeshes meshes(GetTessaryApp(), &frame);
    // Two segments to begin with, while the table offers more rows; editing row 7 makes the list
    // grow to 12.
    meshes.SetSegments(std::vector<CMeshSegment>(2));
    meshes.Fill();
    const std::string projectFolder = folder.Text();
    QObject::connect(&meshes, &CDlgMeshes::editorOpened, [projectFolder](CDlgEditMesh* editor) {
        EXPECT_EQ(editor->GetFolder(), projectFolder);
        // EditRow does not return until the editor is closed. The timer fires within the editor's
        // event loop and fills and accepts it from there.
        QTimer::singleShot(50, [editor]() {
            CMeshBlock block;
            block.texts[CMeshBlock::MATERIAL] = "oxide";
            editor->SetBlock(block);
            editor->SetResultText("region oxide\r\n");
            editor->accept();
        });
    });
    const auto before = project.meshSegments.size();
    meshes.EditRow(7);
    EXPECT_EQ(meshes.GetSegments().size(), 12u);
    // Row 0 of the grid is the heading, so row 7 belongs to index 6.
    EXPECT_EQ(meshes.GetSegments()[6].block.texts[0], "oxide");
    // The document takes the edited segment only with the dialog's OK.
    EXPECT_EQ(project.meshSegments.size(), before);

    CGridCtrl* grid = meshes.Grid();
    EXPECT_EQ(grid->GetItemText(0, 1), "From(unit:um)");
    EXPECT_EQ(grid->GetItemText(3, 0), "Double-click here to edit mesh");
    // Columns 1 and 2 are the two ends of the range. They also go into the file names: 0.5 and 1
    // give mesh0.5_1.tpl.
    grid->SetItemText(7, 1, "0.5");
    grid->SetItemText(7, 2, "1");
    meshes.accept();
    // Of the 12 segments the one with a mesh is stored; the blank rows are left out. It had no
    // name and was given "a".
    ASSERT_EQ(project.meshSegments.size(), 1u);
    EXPECT_EQ(project.meshSegments[0].block.meshName, "a");
    EXPECT_EQ(project.meshSegments[0].block.inputFile, "varnel2d_input0.5_1.txt");
    EXPECT_TRUE(std::filesystem::exists(folder / "mesh0.5_1.tpl"));
    // The OK is one undo step.
    project.Undo();
    EXPECT_EQ(project.meshSegments.size(), before);
    project.Redo();
    EXPECT_EQ(project.meshSegments.size(), 1u);
}

// "Save and generate meshes" never ends without a word: a template it cannot write is
// named with the reason and the meshes stay in the project, modified, for Save; an empty
// table does what it did and says so.
TEST_F(CutSheetTest, MeshesDialogSaysWhyItWroteNoMesh) {
    CDlgMeshes meshes(GetTessaryApp(), &frame);
    std::vector<CMeshSegment> segments(1);
    segments[0].block.texts[CMeshBlock::MATERIAL] = "oxide";
    std::istringstream statements("region oxide\n");
    // The segment gets its template here, so the test needs no editor to have a mesh to write.
    segments[0].templateFile.Read(statements);
    meshes.SetSegments(segments);
    meshes.Fill();
    meshes.Grid()->SetItemText(1, 1, "0.5");
    meshes.Grid()->SetItemText(1, 2, "1");
    // A folder at the template's name makes creating the file fail whatever rights the test runs
    // with, which a read-only file would not ensure.
    std::filesystem::create_directory(folder / "mesh0.5_1.tpl");
    // Cleared so that the modified flag found afterwards can come from the dialog's OK alone.
    project.SetModifiedFlag(false);
    meshes.accept();
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Can not create file " + folder.Text() +
                                       "mesh0.5_1.tpl: it is a folder! The meshes stay in the "
                                       "project: save it to write them."});
    EXPECT_EQ(meshes.result(), QDialog::Accepted);
    EXPECT_TRUE(project.IsModified());
    ASSERT_EQ(project.meshSegments.size(), 1u);
    // The failed template ends the writing: neither the list of meshes nor the program's input
    // appears, so no file refers to a template that is not there.
    EXPECT_FALSE(std::filesystem::exists(folder / "zmesh.zms"));
    EXPECT_FALSE(std::filesystem::exists(folder / "varnel2d_input0.5_1.txt"));

    // Once the folder is gone, Save writes what the dialog could not.
    std::filesystem::remove(folder / "mesh0.5_1.tpl");
    ASSERT_TRUE(project.OnFileSave());
    EXPECT_NE(ReadFile(folder / "mesh0.5_1.tpl").find("region"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "zmesh.zms"));

    // An empty table empties the project's meshes, as before, and says that it is empty.
    const std::size_t shown = messages.Texts().size();
    meshes.SetSegments({});
    meshes.Fill();
    meshes.accept();
    ASSERT_EQ(messages.Texts().size(), shown + 1);
    EXPECT_EQ(messages.Texts().back(), "The mesh table is empty: there is no mesh to generate.");
    EXPECT_TRUE(project.meshSegments.empty());
    // The template that Save wrote a moment ago goes together with the segment it belonged to.
    EXPECT_FALSE(std::filesystem::exists(folder / "mesh0.5_1.tpl"));
}

TEST_F(CutSheetTest, MeshesDialogCancelLeavesTheDocumentAndTheNextShowingStartsFromIt) {
    // Set in the project before the dialog opens, so "kept" is the value to which a cancelled edit
    // must return.
    project.meshSegments.resize(2);
    project.meshSegments[0].block.meshName = "kept";
    frame.FireCommand(command::SEGMENTED_MESH);
    CDlgMeshes* meshes = frame.Dialogs().Meshes();
    ASSERT_TRUE(meshes->isVisible());
    QObject::connect(meshes, &CDlgMeshes::editorOpened, [](CDlgEditMesh* editor) {
        QTimer::singleShot(50, [editor]() {
            CMeshBlock block;
            block.meshName = "typed";
            editor->SetBlock(block);
            editor->SetResultText("region oxide\r\n");
            editor->accept();
        });
    });
    meshes->EditRow(1);
    // Changes the cell as well as the segment, so that the table and the list behind it both hold
    // something to lose.
    meshes->Grid()->SetItemText(1, 3, "typed");
    // Showing it again while it is open keeps what is being edited.
    frame.FireCommand(command::SEGMENTED_MESH);
    EXPECT_EQ(meshes->GetSegments()[0].block.meshName, "typed");
    meshes->reject();
    EXPECT_EQ(project.meshSegments.size(), 2u);
    EXPECT_EQ(project.meshSegments[0].block.meshName, "kept");
    // After a Cancel the same command has to load from the project again, while during editing it
    // must not; whether the dialog is open makes the difference.
    frame.FireCommand(command::SEGMENTED_MESH);
    EXPECT_EQ(meshes->GetSegments()[0].block.meshName, "kept");
    EXPECT_EQ(meshes->Grid()->GetItemText(1, 3), "kept");
    meshes->reject();
}

// Segments another command replaced while "Meshes" was open are not overwritten by its
// OK: it says so and shows them; the next OK stores the table.
TEST_F(CutSheetTest, MeshesDialogOkStoresNothingOverSegmentsChangedMeanwhile) {
    project.meshSegments.resize(1);
    CMeshBlock& block = project.meshSegments[0].block;
    block.texts[CMeshBlock::MATERIAL] = "oxide";
    block.from = 0.5;
    block.to = 1;
    block.meshName = "kept";
    frame.FireCommand(command::SEGMENTED_MESH);
    CDlgMeshes* meshes = frame.Dialogs().Meshes();
    ASSERT_TRUE(meshes->isVisible());
    // Plays the part of another command by changing the project behind the open dialog.
    project.meshSegments[0].block.meshName = "converted";
    meshes->Grid()->SetItemText(1, 3, "typed");
    meshes->accept();
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("changed while this window was open"), std::string::npos);
    EXPECT_TRUE(meshes->isVisible());
    EXPECT_EQ(project.meshSegments[0].block.meshName, "converted");
    // The refused OK has reloaded the table, so "typed" is gone from the cell and has to be
    // entered again before the next OK.
    EXPECT_EQ(meshes->Grid()->GetItemText(1, 3), "converted");
    meshes->Grid()->SetItemText(1, 3, "typed");
    meshes->accept();
    EXPECT_FALSE(meshes->isVisible());
    EXPECT_EQ(project.meshSegments[0].block.meshName, "typed");
}

TEST_F(CutSheetTest, ZPlanesUntickedAndOkRewriteTheFilesCancelLeavesThem) {
    const std::string zmesh = "begin_zst\r\n"
                              "z_structure uniform_zseg_from=1 uniform_zseg_to=1 &&\r\n"
                              "zplanes=1 zseg_num=1\r\n"
                              "z_structure uniform_zseg_from=2 uniform_zseg_to=2 &&\r\n"
                              "zplanes=1 zseg_num=2\r\n"
                              "end_zst\r\n";
    const std::string deck = "mask segm=1 x1.from=0 x1.to=1\r\nmask segm=2 x1.from=1 x1.to=2\r\n";
    WriteFile(folder / "zmesh.zst", zmesh);
    testsupport::WriteSourceRecord(folder / "layers.cut", "layers_mask");
    WriteFile(folder / "layers_mask1.msk", deck);
    project.ReloadCutResults();

    CDlgCustomizeZPlanes planes(GetTessaryApp(), &frame);
    planes.Fill();
    CGridCtrl* grid = planes.Grid();
    // Row 0 is the heading, so a plane's row equals its number here.
    EXPECT_EQ(grid->GetItemText(1, 0), "zseg_1 (1)");
    EXPECT_EQ(grid->GetItemText(2, 1), "uniform");
    grid->item(2, 0)->setCheckState(Qt::Unchecked);
    // Unticking acts on the project's planes at once, before OK. That is why closing the dialog by
    // Cancel has to put the flag back.
    EXPECT_FALSE(project.cutPlanes.IsPlaneEnabled(2));
    planes.reject();
    EXPECT_TRUE(project.cutPlanes.IsPlaneEnabled(2));
    EXPECT_EQ(ReadFile(folder / "zmesh.zst"), zmesh);
    EXPECT_EQ(ReadFile(folder / "layers_mask1.msk"), deck);

    // Filled again so that the second attempt starts from the restored planes.
    planes.Fill();
    planes.Grid()->item(1, 0)->setCheckState(Qt::Unchecked);
    planes.accept();
    // Plane 1 and its statement are gone. The former segm=2 is now segm=1 and keeps its opening
    // from 1 to 2.
    EXPECT_EQ(ReadFile(folder / "layers_mask1.msk"), "mask segm=1 x1.from=1 x1.to=2\r\n");
    // The space after the 1 ends the number, so a position such as 1.5 would not be mistaken for
    // it.
    EXPECT_EQ(ReadFile(folder / "zmesh.zst").find("uniform_zseg_from=1 "), std::string::npos);
}

TEST_F(CutSheetTest, SelectOneCutPlaneOpensTheMaskDisplayOfTheChosenPlane) {
    // Before a cut there is nothing to choose, and OK says so.
    CDlgSelectOneCutPlane none(GetTessaryApp(), &frame);
    EXPECT_EQ(none.List()->count(), 0);
    none.accept();
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "There is no cut plane to select: please cut the project into planes first."});

    testsupport::WriteSourceRecord(folder / "layers.cut", "layers_mask");
    WriteFile(folder / "zmesh.zst", "begin_zst\r\n"
                                    "z_structure uniform_zseg_from=2 uniform_zseg_to=2 &&\r\n"
                                    "zplanes=1 zseg_num=1\r\nend_zst\r\n");
    WriteFile(folder / "layers_mask1.msk",
              "mask segm=1 x1.from=10 x1.to=20 x2.from=30 x2.to=40\r\n");
    // There is no deck 2, so the display must collect rows across a gap in the deck numbers.
    WriteFile(folder / "layers_mask3.msk", "mask segm=1 x1.from=0 x1.to=5\r\n");
    project.ReloadCutResults();

    CDlgSelectOneCutPlane select(GetTessaryApp(), &frame);
    ASSERT_EQ(select.List()->count(), 1);
    EXPECT_EQ(select.List()->item(0)->text(), "z-plane = 1 z-value = 2");
    select.List()->setCurrentRow(0);
    std::vector<std::vector<double>> shown;
    QObject::connect(&select, &CDlgSelectOneCutPlane::displayOpened,
                     [&shown](CDlgDisplayCutMasks* display) {
                         shown = display->Picture()->rows;
                         // select.accept() stays in the display until that is closed, so the timer
                         // closes it once its rows have been copied.
                         QTimer::singleShot(50, display, &QDialog::accept);
                     });
    select.accept();
    // One row per deck: two openings from deck 1, then the single one from deck 3.
    EXPECT_EQ(shown, (std::vector<std::vector<double>>{{10, 20, 30, 40}, {0, 5}}));
}

TEST_F(CutSheetTest, ShowingTheSheetEndsTheAreaToolSoALaterDragChangesNoRange) {
    CKORVEXView* view = frame.GetLayoutView();
    // This button shows the sheet, and with the sheet up the view must be back in its select mode.
    frame.GetLeftView()->OnButton(layerbutton::SIMULATION_AREA);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Sheet()));
    EXPECT_EQ(view->editMode, editmode::SELECT);
    frame.FireCommand(command::CUT_FILE_PROPERTIES);
    EXPECT_EQ(view->editMode, editmode::SELECT);
    QTest::mouseClick(Sheet()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    EXPECT_FALSE(Sheet()->isVisible());

    // Taken after the Cancel, so the comparison covers the drag alone.
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    project.cutFile.GetXRange(x0, x1);
    project.cutFile.GetYRange(y0, y1);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // Built by hand to state that the left button is held during the move, so that the view sees a
    // drag and not a bare pointer movement.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 250), view->mapToGlobal(QPointF(300, 250)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    float nx0 = 0, nx1 = 0, ny0 = 0, ny1 = 0;
    project.cutFile.GetXRange(nx0, nx1);
    project.cutFile.GetYRange(ny0, ny1);
    EXPECT_EQ(std::vector<float>({nx0, nx1, ny0, ny1}), std::vector<float>({x0, x1, y0, y1}));
    // Nor did the drag put a new area into the sheet.
    EXPECT_FALSE(Sheet()->isVisible());
    // The hidden sheet has a cut file of its own, so its ranges are compared separately from the
    // project's.
    const CCutFile& copy = frame.Dialogs().CutFileSheet().GetCutFile();
    copy.GetXRange(nx0, nx1);
    copy.GetYRange(ny0, ny1);
    EXPECT_EQ(std::vector<float>({nx0, nx1, ny0, ny1}), std::vector<float>({x0, x1, y0, y1}));
}
