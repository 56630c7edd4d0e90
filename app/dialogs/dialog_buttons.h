// The button row of a dialog: its buttons accept or reject the dialog.
#pragma once

#include <QDialogButtonBox>

class QDialog;

QDialogButtonBox* DialogButtons(QDialog* dialog,
                                QDialogButtonBox::StandardButtons which = QDialogButtonBox::Ok |
                                                                          QDialogButtonBox::Cancel);
