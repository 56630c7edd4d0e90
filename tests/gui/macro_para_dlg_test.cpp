// Dialog 272 on a small macro library: rows shown by variable count (also when the
// dialog is reused), the description, and OK refusing a field without a number.
#include "app/zsegment/macro_para_dlg.h"
#include "app/zstructure/macro_file.h"
#include "platform/message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// Free-style statements keep their names; "m<n>" has n variables v1, v2, ...
CMacFileInfo Library() {
    CMacFileInfo library;
    for (int n : {0, 3, 6, 7}) {
        std::string call = "load_macro name=m" + std::to_string(n);
        for (int i = 1; i <= n; ++i)
            call += " var" + std::to_string(i) + "=v" + std::to_string(i);
        library.AddStatementText(call, "$ free-style m" + std::to_string(n) + "\r\n");
    }
    return library;
}

struct Rows {
    std::vector<bool> shown;
    std::vector<std::string> labels;
};

Rows ShownRows(CMacroParaDlg& dialog) {
    Rows rows;
    for (int k = 0; k < CMacroParaDlg::ROW_COUNT; ++k) {
        auto* label = dialog.findChild<QLabel*>(QString("static%1").arg(1059 + k));
        auto* value = dialog.findChild<QLineEdit*>(QString("edit%1").arg(1052 + k));
        EXPECT_EQ(label->isHidden(), value->isHidden());
        rows.shown.push_back(!label->isHidden());
        rows.labels.push_back(label->text().toStdString());
    }
    return rows;
}

TEST(MacroParaDlg, RowsFollowTheVariableCountAcrossShowings) {
    CMacFileInfo library = Library();
    CMacroParaDlg dialog("", &library);
    const std::vector<std::string> six = {"v1", "v2", "v3", "v4", "v5", "v6"};
    struct Showing {
        std::string name;
        std::vector<bool> shown;
        std::vector<std::string> labels;
        std::string description;
    };
    const std::vector<Showing> showings = {
        {"m3",
         {true, true, true, false, false, false},
         {"v1", "v2", "v3", "", "", ""},
         "$ free-style m3\n"},
        {"m6", std::vector<bool>(6, true), six, "$ free-style m6\n"},
        // More variables than rows: no label is set, all six rows are offered.
        {"m7", std::vector<bool>(6, true), six, "$ free-style m7\n"},
        {"m3", {true, true, true, false, false, false}, six, "$ free-style m3\n"},
        // A name that is not in the library: an empty description, every row offered.
        {"m9", std::vector<bool>(6, true), six, ""},
        {"m0", std::vector<bool>(6, false), six, "$ free-style m0\n"},
    };
    for (const Showing& showing : showings) {
        SCOPED_TRACE(showing.name);
        dialog.SetMacroName(showing.name);
        dialog.show();
        const Rows rows = ShownRows(dialog);
        EXPECT_EQ(rows.shown, showing.shown);
        EXPECT_EQ(rows.labels, showing.labels);
        EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("edit1058")->toPlainText().toStdString(),
                  showing.description);
        dialog.hide();
    }
}

TEST(MacroParaDlg, OkReadsEveryValueAndRefusesOneWithoutANumber) {
    CMacFileInfo library = Library();
    CMacroParaDlg dialog("m3", &library);
    const double start[6] = {1, 2, 3, 4, 5.5, 6e-7};
    dialog.SetValues(start, 3);
    dialog.show();
    auto edit = [&](int k) {
        return dialog.findChild<QLineEdit*>(QString("edit%1").arg(1052 + k));
    };
    EXPECT_EQ(edit(4)->text().toStdString(), "5.5");
    EXPECT_EQ(edit(5)->text().toStdString(), "6e-07");

    for (const char* refused : {"", "abc", "1.5x", "inf"}) {
        platform::ScriptedMessages messages;
        edit(1)->setText(refused);
        dialog.accept();
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please enter a number.\nField: v2"})
            << refused;
        EXPECT_TRUE(dialog.isVisible());
    }
    double values[6] = {};
    dialog.GetValues(values);
    EXPECT_EQ(std::vector<double>(values, values + 6), std::vector<double>(start, start + 6));

    edit(1)->setText(" -2.5e3 ");
    edit(2)->setText("0");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    dialog.GetValues(values);
    // The hidden rows 4 to 6 are read back with the values they were given.
    EXPECT_EQ(std::vector<double>(values, values + 6),
              (std::vector<double>{1, -2500, 0, 4, 5.5, 6e-7}));
}

} // namespace
