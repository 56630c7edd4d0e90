/*
 * Builds a dialog's button box, wired to the virtual QDialog slots so that a dialog's own accept
 * and reject run.
 */
#include "app/dialogs/dialog_buttons.h"

#include <QDialog>

QDialogButtonBox* DialogButtons(QDialog* dialog, QDialogButtonBox::StandardButtons which) {
    auto* buttons = new QDialogButtonBox(which, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
