/*
 * Two small dialogs of number fields and check boxes. CDlgZoomFactor keeps its factors in x and y:
 * SetFactors copies them to the fields, and accept copies them back once both have passed its
 * checks. CDlgGlobalSettings only builds its boxes, and callers reach them through the accessors.
 */
#include "app/dialogs/frame_dialogs.h"
#include "app/dialogs/cut_file_pages.h"
#include "app/dialogs/dialog_buttons.h"

#include "platform/message_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

QCheckBox* Box(const QString& text, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

CDlgZoomFactor::CDlgZoomFactor(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Axis Scale");
    setObjectName("dialog138");
    xEdit = MakeEdit(this, 1040, "Zoom Ratio X");
    yEdit = MakeEdit(this, 1039, "Zoom Ratio Y");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Zoom Ratio X:", this));
    layout->addWidget(xEdit);
    layout->addWidget(new QLabel("Zoom Ratio Y:", this));
    layout->addWidget(yEdit);
    layout->addWidget(DialogButtons(this));
    // The fields start at 0, which accept refuses, so OK works only after SetFactors or the user
    // has supplied real factors.
    SetFactors(0, 0);
}

void CDlgZoomFactor::SetFactors(double newX, double newY) {
    x = newX;
    y = newY;
    ExchangeNumber(xEdit, x, false);
    ExchangeNumber(yEdit, y, false);
}

// Reads into locals so that x and y change together or not at all. With 2 for X and 0 for Y, the
// message appears, Y gets the focus and x keeps its old value. NaN fails the comparison with 0,
// and infinity fails isfinite.
void CDlgZoomFactor::accept() {
    double readX = x, readY = y;
    if (!ExchangeNumber(xEdit, readX, true) || !ExchangeNumber(yEdit, readY, true))
        return;
    // A factor of 0 or below would collapse or mirror the layout.
    for (auto [edit, factor] : {std::pair{xEdit, readX}, {yEdit, readY}})
        if (!(factor > 0) || !std::isfinite(factor)) {
            platform::ShowMessage("Zoom ratio must be more than 0!");
            edit->setFocus();
            edit->selectAll();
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
    taperConnect->setChecked(true);
    noAutocut = Box("no autocut", "check32963", this);
    // "inside hole" is kept hidden and unused.
    insideHole = Box("inside hole", "check1147", this);
    // Showing a dialog also shows its children, except those hidden explicitly like this.
    insideHole->hide();
    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box : {taperConnect, noAutocut, insideHole})
        layout->addWidget(box);
    layout->addWidget(DialogButtons(this));
}
