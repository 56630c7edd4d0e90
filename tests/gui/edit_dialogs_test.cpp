// The small editing dialogs with their own texts: what each refuses and what it answers,
// and the Halvex form fired by its command id.
#include "app/dialogs/cut_2d_dialog.h"
#include "app/dialogs/frame_dialogs.h"
#include "app/dialogs/halvex_dialog.h"
#include "app/dialogs/layout_dialogs.h"
#include "app/editing/command_table.h"
#include "tests/gui/modal_answer.h"
#include "tests/gui/project_frame_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <map>

namespace {

// The dialogs name their line edits after the control id, so 1065 finds "edit1065". EXPECT is used
// because ASSERT can't stand in a function that returns a value.
QLineEdit* Edit(const QDialog& dialog, int id) {
    auto* edit = dialog.findChild<QLineEdit*>(QString("edit%1").arg(id));
    EXPECT_NE(edit, nullptr) << id;
    return edit;
}

// Sets the texts, presses OK and gives the messages shown.
std::vector<std::string> Press(QDialog& dialog, const std::map<int, const char*>& texts) {
    // Local to one press, so the list returned holds only what this press showed. Fields missing
    // from texts keep what an earlier press on the same dialog typed, and several tests below
    // build on that.
    platform::ScriptedMessages messages;
    for (const auto& [id, text] : texts)
        Edit(dialog, id)->setText(text);
    dialog.accept();
    return messages.Texts();
}

using Texts = std::vector<std::string>;

TEST(EditDialogs, RepeatShapeRefusesBadFieldsAndAnswersARowAndAColumn) {
    struct Case {
        std::map<int, const char*> texts;
        const char* message;
    };
    // One bad field each, the others at their starting values. Minus one is refused as a count,
    // while 0 passes further down. 1e300 fits a double but not a float, whose limit is about
    // 3.4e38, and gets the same answer as inf.
    const Case refused[] = {
        {{{1065, "0"}}, "Layer number must be more than 0!"},
        {{{1065, "two"}}, "Please enter an integer.\nField: Layer number Pasted to"},
        {{{1064, "-1"}},
         "Repeat count in horizontal direction must more than 0!\nField: Repeat in horizontal "
         "direction: Repleat count"},
        {{{1066, "-1"}},
         "Repeat count in vertical direction must more than 0!\nField: Repeat in verticall "
         "direction: Repleat count"},
        {{{1064, "3x"}},
         "Please enter an integer.\nField: Repeat in horizontal direction: Repleat count"},
        {{{1185, "ten"}}, "Please enter a number.\nField: Repeat in horizontal direction: Shift"},
        {{{1186, "inf"}}, "Please enter a number.\nField: Repeat in verticall direction: Shift"},
        {{{1186, "1e300"}}, "Please enter a number.\nField: Repeat in verticall direction: Shift"},
    };
    for (const Case& c : refused) {
        // A new dialog for each case keeps one bad text from spoiling the next.
        CDlgRepeatShape dialog(4, nullptr);
        EXPECT_EQ(Press(dialog, c.texts), Texts{c.message}) << c.texts.begin()->second;
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }

    CDlgRepeatShape dialog(4, nullptr);
    // The 4 given to the constructor comes back as the suggested layer.
    EXPECT_EQ(Edit(dialog, 1065)->text().toStdString(), "4");
    EXPECT_EQ(Edit(dialog, 1064)->text().toStdString(), "0");
    EXPECT_EQ(Edit(dialog, 1185)->text().toStdString(), "0.0000");
    EXPECT_TRUE(
        Press(dialog, {{1065, "2"}, {1064, "3"}, {1185, "10"}, {1066, "0"}, {1186, "5"}}).empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const RepeatShapeAnswer answer = dialog.GetAnswer();
    EXPECT_EQ(answer.layer, 2);
    EXPECT_EQ(answer.xCount, 3);
    EXPECT_EQ(answer.xPitch, 10.0f);
    EXPECT_EQ(answer.yCount, 0);
    EXPECT_EQ(answer.yPitch, 5.0f);
}

TEST(EditDialogs, PasteToAndMoveRefuseTextsThatAreNoNumbers) {
    PasteToValues initial{"15", "15", "100", "50", 3};
    CDlgPastePolygonsTo paste(initial, nullptr);
    EXPECT_TRUE(Edit(paste, 1171)->isReadOnly());
    EXPECT_EQ(Press(paste, {{1062, "12abc"}}), Texts{"Please enter a number.\nField: Paste to: x"});
    // The x is mended in the same press, so the layer is the one field left to refuse: 1.5 is a
    // number but not a whole one.
    EXPECT_EQ(Press(paste, {{1062, "12"}, {1065, "1.5"}}),
              Texts{"Please enter an integer.\nField: Layer number Pasted to"});
    EXPECT_NE(paste.result(), QDialog::Accepted);
    // Field 1062 still holds 12 from the refused press. A negative layer passes here, unlike 0 in
    // the repeat dialog, and targetY comes back as typed, blanks included.
    EXPECT_TRUE(Press(paste, {{1065, "-2"}, {1063, " -7.5 "}}).empty());
    EXPECT_EQ(paste.result(), QDialog::Accepted);
    EXPECT_EQ(paste.GetValues().layer, -2);
    EXPECT_EQ(paste.GetValues().targetY, " -7.5 ");

    CDlgMovePolylines move(nullptr);
    EXPECT_EQ(Press(move, {{1185, "1.5"}, {1186, "nan"}}),
              Texts{"Please enter a number.\nField: Move in verticall direction: Shift"});
    // Field 1186 still holds nan, so both shifts are bad now, yet one message appears: the
    // horizontal shift is checked first and its refusal ends the check.
    EXPECT_EQ(Press(move, {{1185, "abc"}}),
              Texts{"Please enter a number.\nField: Move in horizontal direction: Shift"});
    EXPECT_NE(move.result(), QDialog::Accepted);
    EXPECT_TRUE(Press(move, {{1185, "1.5"}, {1186, "-2"}}).empty());
    EXPECT_EQ(move.GetAnswer().dx, 1.5);
    EXPECT_EQ(move.GetAnswer().dy, -2);
}

TEST(EditDialogs, AxisScaleRefusesFactorsOfZeroAndBelow) {
    CDlgZoomFactor dialog;
    dialog.SetFactors(1, 2.5);
    EXPECT_EQ(Edit(dialog, 1039)->text().toStdString(), "2.5");
    // -0 compares equal to zero, so it is refused like 0. After each refusal GetX still gives the
    // 1 from SetFactors, so a bad text leaves the stored factor alone.
    for (const char* text : {"0", "-1", "-0"}) {
        EXPECT_EQ(Press(dialog, {{1040, text}}), Texts{"Zoom ratio must be more than 0!"}) << text;
        EXPECT_EQ(dialog.GetX(), 1);
    }
    for (const char* text : {"x", "inf"}) {
        EXPECT_EQ(Press(dialog, {{1040, text}}),
                  Texts{"Please enter a number.\nField: Zoom Ratio X"})
            << text;
        EXPECT_EQ(dialog.GetX(), 1);
    }
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Press(dialog, {{1040, "0.25"}}).empty());
    EXPECT_EQ(dialog.GetX(), 0.25);
    EXPECT_EQ(dialog.GetY(), 2.5);
}

// "2D Simulation" keeps what the converter cuts as given, or refuses it on its field.
TEST(EditDialogs, TwoDCutTakesXOrYAndALocationTheProjectFileKeeps) {
    CDlg2DCut dialog(nullptr);
    auto* direction = dialog.findChild<QComboBox*>("combo1197");
    ASSERT_NE(direction, nullptr);
    direction->setCurrentText("z");
    Texts shown = Press(dialog, {{1198, "2.5"}});
    ASSERT_EQ(shown.size(), 1u);
    // rfind with position 0 matches only at the start, which makes this a starts-with test; the
    // text between it and the field name is left open.
    EXPECT_EQ(shown[0].rfind("The cut direction must be x or y, not \"z\"", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("\nField: Cut direction"), std::string::npos) << shown[0];
    direction->setCurrentText(" y ");
    // Six significant digits turn 123.4567 into 123.457, so the cut would shift; the dialog
    // refuses instead of rounding silently. 123.457 passes below because it survives unchanged.
    shown = Press(dialog, {{1198, "123.4567"}});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("would cut at 123.457"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("\nField: Cut location"), std::string::npos) << shown[0];
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    EXPECT_TRUE(Press(dialog, {{1198, "123.457"}}).empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The combo box still holds " y " with its blanks; the request carries it trimmed.
    EXPECT_EQ(dialog.GetRequest().direction, "y");
    EXPECT_EQ(dialog.GetRequest().location, 123.457f);
}

TEST(EditDialogs, GlobalSettingsHideInsideHole) {
    CDlgGlobalSettings dialog;
    // Children of a dialog that isn't shown report isVisible() as false, so without this the
    // InsideHole check would pass whatever the dialog did.
    dialog.show();
    EXPECT_TRUE(dialog.TaperConnect()->isChecked());
    EXPECT_FALSE(dialog.NoAutocut()->isChecked());
    EXPECT_FALSE(dialog.InsideHole()->isVisible());
    EXPECT_TRUE(dialog.NoAutocut()->isVisible());
}

using HalvexTest = ProjectFrameTest;

TEST_F(HalvexTest, TheFormIsShownByItsCommandAndItsValuesGoNowhere) {
    // Set inside the callback: if the command opened no such dialog, the checks in there would be
    // skipped unnoticed.
    bool shown = false;
    const testsupport::ModalAnswer<CDlgHalvex> answer([&](CDlgHalvex& dialog) {
        shown = true;
        auto* numbers = dialog.findChild<QGroupBox*>("group1101");
        auto* spacings = dialog.findChild<QGroupBox*>("group1102");
        EXPECT_TRUE(numbers->isVisible());
        EXPECT_FALSE(spacings->isVisible());
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("radio1077")->isChecked());
        dialog.findChild<QRadioButton*>("radio1078")->click();
        EXPECT_FALSE(numbers->isVisible());
        EXPECT_TRUE(spacings->isVisible());
        EXPECT_EQ(Edit(dialog, 1080)->text().toStdString(), "0");
        EXPECT_EQ(Press(dialog, {{1080, "5."}, {1097, "thirty"}}),
                  Texts{"Please enter an integer.\nField: Vertical and horizontal meshline "
                        "numbers(eg:50 30): Hori"});
        EXPECT_TRUE(dialog.isVisible());
        // Field 1080 keeps "5." from the refused press and reads as 5, while 1083 takes two
        // numbers and is handed back as text. meshLineControl is 1 after the click on radio1078.
        EXPECT_TRUE(
            Press(dialog, {{1097, "30"}, {1089, "0.1"}, {1083, "2. 3."}, {1086, "15"}}).empty());
        EXPECT_EQ(dialog.GetOptions().xSize, 5);
        EXPECT_EQ(dialog.GetOptions().xDensifyMin, "2. 3.");
        EXPECT_EQ(dialog.GetOptions().meshLineControl, 1);
        // A dialog left open here would keep FireCommand from returning, and the test would hang.
        if (dialog.isVisible())
            dialog.reject();
    });
    frame.FireCommand(command::HALVEX);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(project.IsModified());
}

} // namespace
