#include "app/views/color_edit.h"

#include <QKeyEvent>

CColorEdit::CColorEdit(QWidget* parent) : QLineEdit(parent) {
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    SetBkColor(background);
}

void CColorEdit::SetBkColor(COLORREF colour) {
    background = colour;
    setStyleSheet(QString("QLineEdit { background-color: rgb(%1, %2, %3); }")
                      .arg(GetRValue(colour))
                      .arg(GetGValue(colour))
                      .arg(GetBValue(colour)));
    update();
}

void CColorEdit::keyPressEvent(QKeyEvent* event) {
    // A key that types a character (backspace and control characters too) is swallowed;
    // Delete, the arrows and the other keys without a character go on.
    if (event->key() != Qt::Key_Delete && !event->text().isEmpty()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CColorEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    if (notifyOnDoubleClick)
        emit DoubleClicked(this);
}
