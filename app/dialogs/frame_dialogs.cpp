#include "app/dialogs/frame_dialogs.h"
#include "app/dialogs/dialog_buttons.h"

#include "app/views/generate_cut.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

QLineEdit* NumberEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QCheckBox* Box(const QString& text, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

CDlgZoomFactor::CDlgZoomFactor(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Axis Scale");
    setObjectName("dialog138");
    xEdit = NumberEdit(this, "xFactor");
    yEdit = NumberEdit(this, "yFactor");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow("X axis scale", xEdit);
    form->addRow("Y axis scale", yEdit);
    layout->addLayout(form);
    layout->addWidget(DialogButtons(this));
    SetFactors(0, 0);
}

void CDlgZoomFactor::SetFactors(double newX, double newY) {
    x = newX;
    y = newY;
    xEdit->setText(QString::number(x, 'g', 15));
    yEdit->setText(QString::number(y, 'g', 15));
}

void CDlgZoomFactor::accept() {
    double readX = 0, readY = 0;
    if (!generatecut::ReadNumber(xEdit->text().toStdString(), readX) ||
        !generatecut::ReadNumber(yEdit->text().toStdString(), readY)) {
        QMessageBox::warning(this, "Tessary", "Please enter a number.");
        return;
    }
    x = readX;
    y = readY;
    QDialog::accept();
}

CDlgGlobalSettings::CDlgGlobalSettings(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Global settings");
    setObjectName("dialog171");
    taperConnect = Box("taper connect", "check1111", this);
    insideHole = Box("inside hole", "check1147", this);
    noAutocut = Box("no autocut", "check32963", this);
    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box : {taperConnect, insideHole, noAutocut})
        layout->addWidget(box);
    layout->addWidget(DialogButtons(this));
}

CDlgHalvex::CDlgHalvex(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Halvex");
    setObjectName("dialog159");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Halvex", this));
    layout->addWidget(DialogButtons(this));
}
