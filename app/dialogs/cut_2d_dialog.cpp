#include "app/dialogs/cut_2d_dialog.h"
#include "app/dialogs/dialog_buttons.h"
#include "app/dialogs/line_edit_fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

CDlg2DCut::CDlg2DCut(QWidget* parent) : QDialog(parent) {
    setWindowTitle("2D Simulation");
    setObjectName("dialog228");
    directionCombo = new QComboBox(this);
    directionCombo->setObjectName("combo1197");
    directionCombo->setEditable(true);
    directionCombo->addItems({"x", "y"});
    directionCombo->setCurrentText(QString::fromStdString(request.direction));
    locationEdit = new QLineEdit(QString::number(double(request.location)), this);
    locationEdit->setObjectName("edit1198");
    locationEdit->setAccessibleName("Cut location");
    auto* form = new QFormLayout;
    form->addRow("Cut direction", directionCombo);
    form->addRow("Cut location", locationEdit);
    auto* buttons = DialogButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CDlg2DCut::accept() {
    bool ok = false;
    const float location = locationEdit->text().trimmed().toFloat(&ok);
    if (!ok || !std::isfinite(location)) {
        RefuseField(locationEdit, "Please enter a number.");
        return;
    }
    request.direction = directionCombo->currentText().toStdString();
    request.location = location;
    QDialog::accept();
}
