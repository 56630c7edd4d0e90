/*
 * Edits a copy of a set of grading values: two end values and one of four directions. The caller
 * fills `values` before running the dialog; showing it copies them into the controls, and OK reads
 * the controls back. A field that cannot be read stops OK and keeps the dialog open, and Cancel
 * leaves `values` as the caller set it.
 */
#include "app/zsegment/grading_dialog.h"

#include "app/dialogs/dialog_buttons.h"
#include "app/zstructure/sheet_fields.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

CGrading::CGrading(QWidget* parent) : QDialog(parent) {
    setWindowTitle("DialogBox Of Composition_grading");
    auto* layout = new QGridLayout(this);
    from = new QLineEdit(this);
    from->setObjectName("edit1035");
    to = new QLineEdit(this);
    to->setObjectName("edit1036");
    layout->addWidget(new QLabel("grading_from:", this), 0, 0);
    layout->addWidget(from, 0, 1);
    layout->addWidget(new QLabel("grading_to:", this), 1, 0);
    layout->addWidget(to, 1, 1);
    layout->addWidget(new QLabel("Direction:", this), 2, 0);
    auto* group = new QButtonGroup(this);
    // The button id is the direction number, and two radios share a row: index 3 lands in row 4,
    // column 1.
    for (int index = 0; index < 4; ++index) {
        directions[index] =
            new QRadioButton(QString::fromStdString(GRADING_DIRECTIONS[index]), this);
        directions[index]->setObjectName(QString("radio%1").arg(1031 + index));
        group->addButton(directions[index], index);
        layout->addWidget(directions[index], 3 + index / 2, index % 2);
    }
    layout->addWidget(DialogButtons(this), 5, 0, 1, 2);
}

void CGrading::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (values.mode == 1)
        from->setFocus();
    const bool readOnly = values.mode == 2;
    from->setReadOnly(readOnly);
    to->setReadOnly(readOnly);
    from->setText(QString::number(double(values.from), 'g', 6));
    to->setText(QString::number(double(values.to), 'g', 6));
    // A direction without a radio leaves all four unchecked.
    QButtonGroup* group = directions[0]->group();
    // An exclusive group refuses to uncheck its checked button, so without this a choice from an
    // earlier showing would remain.
    group->setExclusive(false);
    for (QRadioButton* radio : directions)
        radio->setChecked(false);
    group->setExclusive(true);
    if (values.direction >= 0 && values.direction < 4)
        directions[values.direction]->setChecked(true);
}

bool CGrading::UpdateData() {
    // Reading into a copy keeps the members that have no control, such as `mode`, and leaves
    // `values` unchanged when either field fails.
    CGradingValues read = values;
    if (!ReadNumberField(from->text().toStdString(), read.from, "grading_from")) {
        from->setFocus();
        return false;
    }
    if (!ReadNumberField(to->text().toStdString(), read.to, "grading_to")) {
        to->setFocus();
        return false;
    }
    // Stays -1 when no radio is checked, the state that showEvent produces for a direction outside
    // 0 to 3.
    read.direction = -1;
    for (int index = 0; index < 4; ++index)
        if (directions[index]->isChecked())
            read.direction = index;
    values = read;
    return true;
}

void CGrading::accept() {
    if (UpdateData())
        QDialog::accept();
}
