/*
 * Turns the program's message requests into Qt message boxes. The handler registered at the bottom
 * builds one box per request, blocks in its event loop until the user answers, and returns the
 * answer as a platform id.
 */
#include "app/views/message_box_qt.h"

#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon IconOf(platform::MessageIcon icon) {
    switch (icon) {
    case platform::MessageIcon::Information:
        return QMessageBox::Information;
    case platform::MessageIcon::Warning:
        return QMessageBox::Warning;
    case platform::MessageIcon::Error:
        return QMessageBox::Critical;
    case platform::MessageIcon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowMessageBox(const platform::MessageRequest& request) {
    // The active window becomes the parent, so the box stays above it; with no active window it is
    // null and the box stands alone.
    QMessageBox box(IconOf(request.icon), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Qt's default guesses the format, so a text holding something like <b> would lose its tags.
    box.setTextFormat(Qt::PlainText);
    switch (request.kind) {
    case platform::MessageKind::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return platform::IDOK;
    case platform::MessageKind::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // With no escape button set, Qt takes the single No button, so Escape gives IDNO.
        return box.exec() == QMessageBox::Yes ? platform::IDYES : platform::IDNO;
    case platform::MessageKind::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? platform::IDOK : platform::IDCANCEL;
    case platform::MessageKind::YesNoCancel: {
        // Escape and the box's close button are Cancel: nothing is given up.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        const int answer = box.exec();
        return answer == QMessageBox::Yes  ? platform::IDYES
               : answer == QMessageBox::No ? platform::IDNO
                                           : platform::IDCANCEL;
    }
    }
    // Reached only by a kind outside the four cases; no box appears.
    return platform::IDOK;
}

} // namespace

void InstallMessageBoxHandler() {
    platform::SetMessageHandler(ShowMessageBox);
}
