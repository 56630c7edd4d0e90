// The z-segment block sheet used as a user would: its tabs, Enter, OK, its screen
// position in the profile, the doping grid and the material page's grading dialog.
#include "app/dialogs/grid_ctrl.h"
#include "app/document/korvex_app.h"
#include "app/model/program_constants.h"
#include "app/model/zsegment_work.h"
#include "app/zsegment/general_sheet.h"
#include "app/zsegment/grading_dialog.h"
#include "app/zstructure/zst_editor.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "tests/gui/modal_answer.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test edits the fixture's block through a real sheet window. The sheet works on that block
// itself, so the tests read the results from it after OK or Cancel.
class BlockSheetTest : public testing::Test {
protected:
    void SetUp() override {
        // The sheets keep their screen position in this profile. A path in the temporary folder
        // gives each test an empty start.
        GetTessaryApp().SetProfilePath(profilePath);
        block.geometry.xSize = 3;
        block.geometry.thickness = 2;
        block.geometry.dopant = "no_doping";
        CUniformDopingRegion region;
        region.xlo = 0.25;
        region.xhi = 1;
        region.ylo = 0;
        region.yhi = 0.5;
        region.dopant = "n_doping";
        region.conc = 1e17;
        block.geometry.uniformDoping = {region};
        block.material.bulkName = "algaas";
        block.material.activeName = "void macro";
    }
    // The application object outlasts the test, so it must not keep a path into a folder that goes
    // away with the fixture.
    void TearDown() override { GetTessaryApp().SetProfilePath({}); }

    // Mode 3 opens the block as it stands, while mode 1 resets its material when the sheet is
    // made. The sheet is returned once it is on the screen, because focus, key presses and frame
    // positions need an exposed window.
    std::unique_ptr<CGeneral> Sheet(int mode = 3) {
        auto sheet = std::make_unique<CGeneral>(
            "Modify z-segment", block, mode, nullptr, std::vector<std::string>{"algaas", "ingaas"},
            std::vector<std::string>{"qwell"}, GetTessaryApp().GetProfilePath());
        sheet->SetHeaderText("Veritane");
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        return sheet;
    }

    // A missing control fails the test under its object name, but the null pointer is still
    // returned. A caller that wants to stop there needs its own ASSERT.
    template <typename T> static T* Control(QWidget* sheet, const char* name) {
        T* control = sheet->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    static void ClickOk(CGeneral& sheet) {
        QTest::mouseClick(sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }

    // Answers the next modal sheet: x size and thickness typed, then OK (or Cancel).
    static testsupport::ModalAnswer<CGeneral> AnswerSheet(const char* xSize, const char* thickness,
                                                          bool ok) {
        // Captures by value because the answer runs later, when a sheet opens, after this function
        // has returned. The texts are held as pointers, so pass string literals.
        return testsupport::ModalAnswer<CGeneral>([=](CGeneral& sheet) {
            sheet.findChild<QLineEdit*>("edit1155")->setText(xSize);
            sheet.findChild<QLineEdit*>("edit1130")->setText(thickness);
            if (ok)
                ClickOk(sheet);
            else
                sheet.reject();
        });
    }

    // Must stay declared before profilePath, whose initialiser calls folder.Text(); members are
    // initialised in order of declaration.
    testsupport::TempFolder folder;
    std::string profilePath = folder.Text() + "Tessary.ini";
    CDataBlock block;
};

} // namespace

TEST_F(BlockSheetTest, EnterKeepsTheSheetOpenAndOkTakesThicknessAndXSize) {
    auto sheet = Sheet();
    EXPECT_EQ(sheet->windowTitle(), "Modify z-segment");
    auto* tabs = sheet->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Geometry");
    EXPECT_EQ(tabs->tabText(1), "Material");
    EXPECT_EQ(tabs->currentIndex(), 0);

    auto* xSize = Control<QLineEdit>(sheet.get(), "edit1155");
    EXPECT_EQ(xSize->text(), "3");
    xSize->setFocus();
    // Without the selection the typed text would join the 3 already in the field instead of
    // replacing it.
    xSize->selectAll();
    QTest::keyClicks(xSize, "4.5");
    // In a dialog these keys would normally press the default button; here they must leave the
    // sheet open and unaccepted.
    QTest::keyClick(xSize, Qt::Key_Return);
    QTest::keyClick(xSize, Qt::Key_Enter);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->accepted, 0);

    ClickOk(*sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->accepted, 1);
    EXPECT_EQ(block.geometry.xSize, 4.5);
    // OK copies the thickness to the height and the x size to all three widths, so the untouched
    // thickness of 2 and the typed 4.5 both show up in the block.
    EXPECT_EQ(block.height, 2.0f);
    EXPECT_EQ(block.width, 4.5f);
    EXPECT_EQ(block.topWidth, 4.5f);
    EXPECT_EQ(block.bottomWidth, 4.5f);
    // The grid's region came back unchanged.
    ASSERT_EQ(block.geometry.uniformDoping.size(), 1u);
    EXPECT_EQ(block.geometry.uniformDoping[0].conc, 1e17);
}

TEST_F(BlockSheetTest, RefusedFieldOrDensifyTextKeepsTheSheetOpenAndTheBlockUnchanged) {
    // Differs from the thickness of 2, so a refused OK that still wrote to the block would show as
    // a height of 2.
    block.height = 9;
    auto sheet = Sheet();
    platform::ScriptedMessages messages;
    Control<QLineEdit>(sheet.get(), "edit1119")->setText("0");
    ClickOk(*sheet);
    // A valid plane number lets the second OK get past the first check and reach the densify text,
    // whose minus sign is refused. This gives the two messages in this order.
    Control<QLineEdit>(sheet.get(), "edit1119")->setText("5");
    Control<QLineEdit>(sheet.get(), "edit1120")->setText("0.5 -1");
    ClickOk(*sheet);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  "Please enter an integer between 1 and 100.\nField: Z-segment: plane number",
                  "char:- is not a digit in string:0.5 -1"}));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->accepted, 0);
    EXPECT_EQ(block.height, 9.0f);
    // The 5 in the field was valid, yet it is not stored: one refused field holds back all of
    // them. The 2 is the block's own default, as SetUp does not set it.
    EXPECT_EQ(block.geometry.planeNumber, 2);
    sheet->reject();
    EXPECT_EQ(sheet->accepted, 0);
}

TEST_F(BlockSheetTest, GridShowsTheRegionsAndTheDopantSwitchesTheConcentration) {
    auto sheet = Sheet();
    auto* grid = Control<CGridCtrl>(sheet.get(), "dopingGrid");
    ASSERT_NE(grid, nullptr);
    // Row 0 holds the titles, which leaves 20 rows for regions. Region n of the vector is
    // therefore shown in row n + 1.
    EXPECT_EQ(grid->rowCount(), 21);
    EXPECT_EQ(grid->columnCount(), 6);
    const char* titles[] = {"xlo", "xhi", "ylo", "yhi", "dopant", "conc"};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(grid->GetItemText(0, column), titles[column]);
    EXPECT_EQ(grid->GetItemText(1, 0), "0.25");
    EXPECT_EQ(grid->GetItemText(1, 4), "n_doping");
    EXPECT_EQ(grid->GetItemText(1, 5), "1.e+17");
    // The last row has its dopant list too, although there is just one region to show.
    EXPECT_NE(qobject_cast<QComboBox*>(grid->cellWidget(20, 4)), nullptr);

    auto* dopant = Control<QComboBox>(sheet->GetPage(0), "combo1091");
    auto* concentration = Control<QLineEdit>(sheet.get(), "edit1123");
    EXPECT_EQ(dopant->currentText(), "no_doping");
    EXPECT_FALSE(concentration->isEnabled());
    // Index 2 is p_doping, as the stored dopant shows after OK. The concentration can be edited
    // once a dopant is chosen.
    dopant->setCurrentIndex(2);
    EXPECT_TRUE(concentration->isEnabled());

    // A second row, typed into the grid, is stored with the first.
    grid->SetItemText(2, 0, "1");
    grid->SetItemText(2, 1, "2");
    grid->SetItemText(2, 2, "0");
    grid->SetItemText(2, 3, "1");
    grid->SetItemText(2, 4, "p_doping");
    grid->SetItemText(2, 5, "1e16");
    ClickOk(*sheet);
    EXPECT_EQ(block.geometry.dopant, "p_doping");
    ASSERT_EQ(block.geometry.uniformDoping.size(), 2u);
    EXPECT_EQ(block.geometry.uniformDoping[1].dopant, "p_doping");
    EXPECT_EQ(block.geometry.uniformDoping[1].conc, 1e16);
}

TEST_F(BlockSheetTest, SheetOpensAtTheRightEdgeThenWhereItWasClosedAndAlwaysOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        auto sheet = Sheet();
        // The profile has no position yet, so the sheet lines up with the right edge of the
        // screen.
        EXPECT_EQ(sheet->frameGeometry().right(), screen.right());
        sheet->move(120, 80);
        // Lets the move take effect before the sheet closes and stores its position.
        QApplication::processEvents();
        // The position is stored on Cancel as well as on OK.
        sheet->reject();
    }
    EXPECT_EQ(platform::Profile(profilePath).GetString("CGenearlDlg", "left-top"), "120, 80");
    {
        auto sheet = Sheet();
        EXPECT_EQ(sheet->frameGeometry().topLeft(), QPoint(120, 80));
        sheet->reject();
    }
    // Too far left and too far down, so both axes need correcting. Checking two opposite corners
    // shows that the whole frame is on the screen.
    platform::Profile(profilePath).WriteString("CGenearlDlg", "left-top", "-5000, 9000");
    auto sheet = Sheet();
    EXPECT_TRUE(screen.contains(sheet->frameGeometry().topLeft()));
    EXPECT_TRUE(screen.contains(sheet->frameGeometry().bottomRight()));
}

TEST_F(BlockSheetTest, NewSegmentSheetResetsTheMaterialAndTheGradingDialogStoresItsValues) {
    // Differs from the first name in the list, so the reset to algaas can be seen.
    block.material.bulkName = "ingaas";
    auto sheet = Sheet(1);
    EXPECT_EQ(block.material.bulkName, "algaas"); // reset as the sheet was made
    sheet->SetActivePage(1);
    auto* bulkList = Control<QListWidget>(sheet.get(), "list1007");
    // The list puts void ahead of the two names given to the sheet.
    ASSERT_EQ(bulkList->count(), 3);
    EXPECT_EQ(bulkList->item(0)->text(), "void");
    EXPECT_EQ(bulkList->item(1)->text(), "algaas");
    EXPECT_EQ(bulkList->item(2)->text(), "ingaas");
    EXPECT_EQ(Control<QLineEdit>(sheet.get(), "edit1006")->text(), "algaas");
    EXPECT_TRUE(Control<QRadioButton>(sheet.get(), "radio1009")->isChecked());

    bool refusedWhileOpen = false;
    platform::ScriptedMessages messages;
    // The answer must exist before the click below, because that click opens the dialog modally
    // and returns only after it has closed. The captured locals are therefore still alive when it
    // runs.
    const testsupport::ModalAnswer<CGrading> answer([&](CGrading& grading) {
        grading.findChild<QLineEdit*>("edit1035")->setText("0.1");
        // A text that is no number is refused, naming its field, and the dialog stays.
        grading.findChild<QLineEdit*>("edit1036")->setText("0,3");
        grading.accept();
        // Noted inside the answer, since the dialog is closed again by the time the click returns.
        refusedWhileOpen = grading.isVisible();
        grading.findChild<QLineEdit*>("edit1036")->setText("0.3");
        grading.findChild<QRadioButton*>("radio1032")->setChecked(true);
        grading.accept();
    });
    Control<QRadioButton>(sheet.get(), "radio1011")->click();
    EXPECT_TRUE(answer.Answered());
    EXPECT_TRUE(refusedWhileOpen);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Please enter a number.\nField: grading_to"});
    EXPECT_EQ(block.material.gradedParameter, 2);
    // Neither 0.1 nor 0.3 is exact in binary, so the expected values need the f suffix; the double
    // 0.1 is not equal to 0.1f.
    EXPECT_EQ(block.material.gradingFrom, 0.1f);
    EXPECT_EQ(block.material.gradingTo, 0.3f);
    // This comes from the choice of radio1032 in the dialog.
    EXPECT_EQ(block.material.gradingDirection, "-x");
    EXPECT_TRUE(Control<QRadioButton>(sheet.get(), "radio1011")->isChecked());

    // A cancelled sheet keeps what the material page did to the edited block.
    sheet->reject();
    EXPECT_EQ(sheet->accepted, 0);
    EXPECT_EQ(block.material.gradedParameter, 2);
}

TEST_F(BlockSheetTest, HeaderTextIsPaintedInTheButtonBar) {
    auto sheet = Sheet();
    const QPushButton* ok = sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // The strip of the button bar from the sheet's left edge to the OK button, as high as the
    // button. Leaving the buttons out means a change in the image comes from the header text.
    const QRect bar(0, ok->mapTo(sheet.get(), QPoint(0, 0)).y(),
                    ok->mapTo(sheet.get(), QPoint(0, 0)).x(), ok->height());
    const QImage with = sheet->grab(bar).toImage();
    sheet->SetHeaderText("");
    const QImage without = sheet->grab(bar).toImage();
    EXPECT_NE(with, without);
}

namespace {

// The least a host must offer the editor: it has a document, ignores drawing requests and counts
// the calls that mark the document as changed.
struct FakeHost : IZstEditorHost {
    bool HasDocument() const override { return true; }
    void SetModified() override { ++modified; }
    void ShowSection(double, double) override {}
    void Invalidate() override {}
    void ShowRulerIfHidden() override {}
    int modified = 0;
};

} // namespace

TEST_F(BlockSheetTest, NewZSegmentCommandOpensTheSheetAndTakesTheAcceptedSize) {
    const MacroNameLists names{{"algaas"}, {"qwell"}};
    CBlockSheetOpener opener(GetTessaryApp(), nullptr, names);
    FakeHost host;
    CZstEditor editor(host, opener);
    // The model state is global, so it is cleared here; faces left by earlier work would spoil the
    // counts below.
    ZSEG_MODEL_STATE = CZstModelState();

    {
        // The inner block ends this answer before the next one is made, so the second command
        // meets the OK answer alone.
        const auto cancel = AnswerSheet("4", "3", false);
        ASSERT_TRUE(editor.Execute(ID_ZSEG_NEW));
        EXPECT_TRUE(cancel.Answered());
        EXPECT_EQ(ZSEG_MODEL_STATE.faceCount, 0); // cancelled
    }
    const auto ok = AnswerSheet("4", "3", true);
    ASSERT_TRUE(editor.Execute(ID_ZSEG_NEW));
    EXPECT_TRUE(ok.Answered());
    ASSERT_EQ(ZSEG_MODEL_STATE.faceCount, 1);
    ASSERT_FALSE(editor.faces.empty());
    ASSERT_FALSE(editor.faces[0].columns.empty());
    // The new segment is the first block of the first column of the first face.
    const CDataBlock& made = editor.faces[0].columns[0].blocks[0];
    // The thickness of 3 becomes the height and the x size of 4 becomes each width, as when an
    // existing block is modified.
    EXPECT_EQ(made.height, 3.0f);
    EXPECT_EQ(made.width, 4.0f);
    EXPECT_EQ(made.topWidth, 4.0f);
    EXPECT_EQ(made.bottomWidth, 4.0f);
    EXPECT_EQ(made.geometry.xSize, 4.0);
    EXPECT_EQ(made.material.bulkName, "algaas");
    // A new segment starts without an active macro, whatever names the lists offer.
    EXPECT_EQ(made.material.activeName, "void");
    EXPECT_GT(host.modified, 0);
}
