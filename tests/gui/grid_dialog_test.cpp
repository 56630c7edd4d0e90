// Dialog 137 on a real layout view: loading, "Default", the interval question, Apply, the
// colour and the fields that do not read.
#include "app/dialogs/grid_dialog.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/views/korvex_view.h"
#include "platform/message_box.h"
#include "tests/gui/modal_answer.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test a shown view attached to a document and a record to edit. The style, link,
// colour, shown flag, x spacing and decimals set here all differ from what "Default" writes, so a
// reset can be told from a record left alone.
class GridDialogTest : public testing::Test {
protected:
    void SetUp() override {
        view.SetDocument(&document);
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        record.style = 2;
        record.linkSpacing = 0;
        record.colour = 0x0000FF;
        record.shown = 0;
        record.xSpacing = 2;
        record.ySpacing = 3;
        record.labelDecimals = 2;
    }
    // Finds a control by its object name. ASSERT_NE needs a function returning void, so a missing
    // name is recorded with EXPECT_NE and the null pointer goes back to the caller.
    template <typename T> T* Control(const CDlgGrid& dialog, const char* name) {
        T* control = dialog.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Declared before the view, so the view that was given its address is destroyed first.
    CKORVEXDoc document{GetTessaryApp()};
    CKORVEXView view;
    CGrid record;
};

TEST_F(GridDialogTest, ShowsTheRecordAndDefaultResetsTheRecordAtOnce) {
    CDlgGrid dialog(record, &view, nullptr);
    EXPECT_FALSE(Control<QCheckBox>(dialog, "check1035")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(dialog, "radio1034")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(dialog, "radio1201")->isChecked());
    auto* x = Control<QLineEdit>(dialog, "edit1038");
    EXPECT_EQ(x->text().toStdString(), "2");
    EXPECT_EQ(Control<QLineEdit>(dialog, "edit1039")->text().toStdString(), "3");
    EXPECT_EQ(Control<QLineEdit>(dialog, "edit1193")->text().toStdString(), "2");
    EXPECT_TRUE(x->isEnabled());
    // radio1200 stands for linked spacing (linkSpacing 1) and locks the interval fields' x value;
    // radio1201 frees it again.
    Control<QRadioButton>(dialog, "radio1200")->click();
    EXPECT_FALSE(x->isEnabled());
    Control<QRadioButton>(dialog, "radio1201")->click();
    EXPECT_TRUE(x->isEnabled());

    // No accept() follows: the record itself must change on the click, and the controls must then
    // show the new values, including the x field locked by linkSpacing 1.
    Control<QPushButton>(dialog, "button1036")->click();
    EXPECT_EQ(record.colour, 0xC0C0C0u);
    EXPECT_EQ(record.style, 1);
    EXPECT_EQ(record.shown, 1);
    EXPECT_EQ(record.xSpacing, 1.0);
    EXPECT_EQ(record.labelDecimals, 1);
    EXPECT_EQ(record.linkSpacing, 1);
    EXPECT_TRUE(Control<QCheckBox>(dialog, "check1035")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(dialog, "radio1033")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(dialog, "radio1200")->isChecked());
    EXPECT_EQ(x->text().toStdString(), "1");
    EXPECT_FALSE(x->isEnabled());
}

TEST_F(GridDialogTest, OkOffersTheRecommendedIntervalAndStoresOnlyWhenTheCheckPasses) {
    // Three pixels in layout units is the smallest recommended interval. A tenth of it in x brings
    // up the question, while 1e6 in y is far above the limit, so one message is expected.
    const double r = 3 * view.GetUnitsPerPixelX();
    ASSERT_GT(r, 0);
    CDlgGrid dialog(record, &view, nullptr);
    auto* x = Control<QLineEdit>(dialog, "edit1038");
    Control<QLineEdit>(dialog, "edit1039")->setText("1e6");
    // Seventeen significant digits carry a double through text and back without loss.
    x->setText(QString::number(r / 10, 'g', 17));
    {
        platform::ScriptedMessages messages({platform::IDYES});
        dialog.accept();
        ASSERT_EQ(messages.Texts().size(), 1u);
        // rfind with position 0 can match only at the start, so this tests the beginning of the
        // message.
        EXPECT_EQ(messages.Texts()[0].rfind("the x grid inverval is smaller", 0), 0u);
        EXPECT_NE(dialog.result(), QDialog::Accepted) << "a Yes keeps the dialog open";
        EXPECT_EQ(record.xSpacing, 2) << "nothing stored yet";
        EXPECT_NEAR(x->text().toDouble(), r, r * 1e-12);
    }
    {
        // The field now holds the recommended value from the Yes, so the same dialog passes the
        // check without asking. The line type picked in between is stored along with the
        // intervals.
        platform::ScriptedMessages messages;
        Control<QRadioButton>(dialog, "radio1033")->click();
        dialog.accept();
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_NEAR(record.xSpacing, r, r * 1e-12);
        EXPECT_EQ(record.ySpacing, 1e6);
        EXPECT_EQ(record.style, 1);
    }

    // No keeps the small interval and closes.
    CDlgGrid small(record, &view, nullptr);
    Control<QLineEdit>(small, "edit1038")->setText(QString::number(r / 10, 'g', 17));
    platform::ScriptedMessages messages({platform::IDNO});
    small.accept();
    EXPECT_EQ(small.result(), QDialog::Accepted);
    EXPECT_NEAR(record.xSpacing, r / 10, r * 1e-12);
}

TEST_F(GridDialogTest, ApplyPutsTheRecordIntoTheDocumentAndStaysOpen) {
    CDlgGrid dialog(record, &view, nullptr);
    // Intervals this large stay clear of the three-pixel question, so Apply has nothing to ask.
    Control<QLineEdit>(dialog, "edit1038")->setText("1e6");
    Control<QLineEdit>(dialog, "edit1039")->setText("2e6");
    Control<QCheckBox>(dialog, "check1035")->setChecked(true);
    Control<QPushButton>(dialog, "button1032")->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Apply reaches both places: the document's grid and the record the dialog was opened on.
    EXPECT_EQ(document.ruler.grid.xSpacing, 1e6);
    EXPECT_EQ(document.ruler.grid.ySpacing, 2e6);
    EXPECT_EQ(document.ruler.grid.style, 2);
    EXPECT_EQ(document.ruler.grid.shown, 1);
    EXPECT_EQ(record.xSpacing, 1e6);
}

TEST_F(GridDialogTest, FieldsThatDoNotReadStoreNothing) {
    struct Case {
        const char* edit;
        const char* text;
        const char* message;
    };
    for (const Case& c :
         {Case{"edit1038", "wide", "Please enter a number.\nField: Grid interval X"},
          Case{"edit1039", "-1",
               "Please enter a number between 0 and 1e+23.\nField: Grid interval Y"},
          Case{"edit1038", "2e23",
               "Please enter a number between 0 and 1e+23.\nField: Grid interval X"},
          Case{"edit1193", "1.5", "Please enter an integer.\nField: Number of Decimal Digits"}}) {
        // Taken before the dialog exists, to show afterwards that Apply left the document alone.
        const double documentSpacing = document.ruler.grid.xSpacing;
        // Each case edits its own copy, so all of them start from the spacing of 2 set in SetUp.
        CGrid edited = record;
        CDlgGrid dialog(edited, &view, nullptr);
        Control<QLineEdit>(dialog, "edit1038")->setText("1e6");
        Control<QLineEdit>(dialog, "edit1039")->setText("1e6");
        // Overwrites one of the fields with bad text, after both intervals were given good values,
        // so the message can come from that field alone.
        Control<QLineEdit>(dialog, c.edit)->setText(c.text);
        platform::ScriptedMessages messages;
        dialog.accept();
        Control<QPushButton>(dialog, "button1032")->click();
        // OK and Apply each read the fields, so the same message appears twice.
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{c.message, c.message})) << c.text;
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(edited.xSpacing, 2);
        EXPECT_EQ(document.ruler.grid.xSpacing, documentSpacing);
    }
    // Without a layout view the check fails and nothing is stored.
    CDlgGrid viewless(record, nullptr, nullptr);
    viewless.accept();
    EXPECT_NE(viewless.result(), QDialog::Accepted);
}

TEST_F(GridDialogTest, ChangeTakesTheChosenColour) {
    CDlgGrid dialog(record, &view, nullptr);
    // Large intervals keep the final OK free of the interval question, which has no scripted
    // answer here.
    Control<QLineEdit>(dialog, "edit1038")->setText("1e6");
    Control<QLineEdit>(dialog, "edit1039")->setText("1e6");
    // Must be in place before the click, because the colour dialog is modal and holds the click
    // until it is closed.
    const testsupport::ModalAnswer<QColorDialog> choose([](QColorDialog& colours) {
        // The lowest byte of the record's colour is red, so 0x0000FF appears as (255, 0, 0).
        EXPECT_EQ(colours.currentColor(), QColor(255, 0, 0));
        colours.setCurrentColor(QColor(1, 2, 3));
        colours.accept();
    });
    Control<QPushButton>(dialog, "button1006")->click();
    EXPECT_EQ(record.colour, 0x0000FFu) << "stored only by OK";
    dialog.accept();
    EXPECT_EQ(record.colour, RGB(1, 2, 3));
}

} // namespace
