/*
 * Asks for the direction and the location of one cut and hands them out as a request. The
 * constructor shows the request's initial values, and accept replaces them once both texts have
 * passed their checks, so GetRequest is meant to be read after the dialog was accepted.
 */
#include "app/dialogs/cut_2d_dialog.h"
#include "app/dialogs/dialog_buttons.h"
#include "app/dialogs/line_edit_fields.h"
#include "app/model/field_number.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CDlg2DCut::CDlg2DCut(QWidget* parent) : QDialog(parent) {
    setWindowTitle("2D Simulation");
    setObjectName("dialog228");
    directionCombo = new QComboBox(this);
    directionCombo->setObjectName("combo1197");
    directionCombo->setEditable(true);
    directionCombo->addItems({"x", "y"});
    directionCombo->setCurrentText(QString::fromStdString(request.direction));
    // lineEdit() is null until the combo has been made editable, so setEditable must come first.
    directionCombo->lineEdit()->setAccessibleName("Cut direction");
    // Shown with six significant digits, so a float such as 0.1 appears as "0.1" and not with the
    // extra digits it gains as a double.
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
    const std::string location = locationEdit->text().toStdString();
    if (const std::string problem = Cut2DLocationProblem(location); !problem.empty()) {
        RefuseField(locationEdit, problem);
        return;
    }
    const std::string direction = directionCombo->currentText().trimmed().toStdString();
    if (const std::string problem = Cut2DDirectionProblem(direction); !problem.empty()) {
        RefuseField(directionCombo->lineEdit(), problem);
        return;
    }
    // Both members are set after both checks, so a refused OK leaves the old request whole and no
    // half-changed pair can be read.
    request.direction = direction;
    request.location = static_cast<float>(ReadFieldNumber(location).value_or(0.0));
    QDialog::accept();
}
