/*
 * Asks for up to six numbers that belong to a named macro and shows the macro's text beside them.
 * Name and values are set before the dialog runs; the macro is looked up when the dialog is shown,
 * so one dialog object can serve several macros in turn. OK parses all the fields into a copy and
 * stores it when the last one has passed, after which the caller fetches the values.
 */
#include "app/zsegment/macro_para_dlg.h"

#include "app/dialogs/dialog_buttons.h"
#include "app/model/field_number.h"
#include "app/zstructure/macro_file.h"
#include "platform/message_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The value of a field that holds one number and nothing else.
bool ReadNumber(const QString& text, double& value) {
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

QString WithLineFeeds(const std::string& text) {
    return QString::fromStdString(text).replace("\r\n", "\n");
}

} // namespace

CMacroParaDlg::CMacroParaDlg(std::string macroName, CMacFileFunc* library, QWidget* parent)
    : QDialog(parent), macroName(std::move(macroName)), library(library) {
    setWindowTitle("Set Macro Parameter");
    setObjectName("dialog272");
    auto* group = new QGroupBox(this);
    auto* rows = new QGridLayout(group);
    // Row k pairs label static(1059 + k) with field edit(1052 + k). The fields end at edit1057,
    // which leaves edit1058 for the description.
    for (int k = 0; k < ROW_COUNT; ++k) {
        labelControls[k] = new QLabel(group);
        labelControls[k]->setObjectName(QString("static%1").arg(1059 + k));
        labelControls[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valueControls[k] = new QLineEdit(group);
        valueControls[k]->setObjectName(QString("edit%1").arg(1052 + k));
        rows->addWidget(labelControls[k], k, 0);
        rows->addWidget(valueControls[k], k, 1);
    }
    descriptionControl = new QPlainTextEdit(this);
    descriptionControl->setObjectName("edit1058");
    descriptionControl->setReadOnly(true);
    descriptionControl->setLineWrapMode(QPlainTextEdit::NoWrap);
    descriptionControl->setMinimumSize(380, 260);

    auto* left = new QVBoxLayout;
    left->addWidget(group);
    left->addStretch();
    left->addWidget(DialogButtons(this));
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(descriptionControl, 1);
}

// The reference to an array makes the compiler insist on exactly six doubles, so the full copy
// cannot overrun whatever count is passed.
void CMacroParaDlg::SetValues(const double (&in)[ROW_COUNT], int /*count*/) {
    std::copy(std::begin(in), std::end(in), values.begin());
}

void CMacroParaDlg::GetValues(double (&out)[ROW_COUNT]) const {
    std::copy(values.begin(), values.end(), std::begin(out));
}

void CMacroParaDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CStatement statement;
    const bool found = library != nullptr && library->FindStatement(macroName, statement);
    descriptionControl->setPlainText(
        found ? WithLineFeeds(statement.GetComment() + statement.GetBlockText()) : QString());
    // Must come before the loop, which copies `labels` into the controls.
    ShowParameters(found ? &statement : nullptr);
    for (int k = 0; k < ROW_COUNT; ++k) {
        labelControls[k]->setText(QString::fromStdString(labels[k]));
        // Fifteen significant digits show 0.1 as "0.1"; seventeen would show 0.10000000000000001.
        valueControls[k]->setText(QString::number(values[k], 'g', 15));
    }
}

// With three variables, labels 0 to 2 are replaced and rows 3 to 5 hidden; with none, all rows are
// hidden. `labels` lives as long as the dialog, so an unusable count shows what an earlier macro
// left there.
void CMacroParaDlg::ShowParameters(const CStatement* statement) {
    const int count = statement != nullptr ? statement->GetVariableCount() : -1;
    if (count >= 0 && count <= ROW_COUNT) {
        for (int k = 0; k < count; ++k)
            labels[k] = statement->GetParameterValue(k);
    }
    // Rows beyond the variables are hidden; a macro without a usable count (missing, or
    // more variables than rows) offers all six rows with their earlier labels.
    const int shown = count >= 0 && count < ROW_COUNT ? count : ROW_COUNT;
    for (int k = 0; k < ROW_COUNT; ++k) {
        labelControls[k]->setVisible(k < shown);
        valueControls[k]->setVisible(k < shown);
    }
}

void CMacroParaDlg::accept() {
    // Hidden rows are read too. Their fields still hold the text written by showEvent, so their
    // values pass through OK.
    std::array<double, ROW_COUNT> read = values;
    for (int k = 0; k < ROW_COUNT; ++k) {
        if (!ReadNumber(valueControls[k]->text(), read[k])) {
            platform::ShowMessage(
                FieldMessage("Please enter a number.", labelControls[k]->text().toStdString()));
            valueControls[k]->setFocus();
            valueControls[k]->selectAll();
            return;
        }
    }
    values = read;
    QDialog::accept();
}
