#include "app/views/child_run_indicator.h"

#include <QApplication>
#include <QLabel>

namespace {

// Repaints and every other pending event except the user's input.
void KeepWindowAlive() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
}

} // namespace

CChildRunIndicator::CChildRunIndicator(QLabel* statusPane) : statusPane(statusPane) {
    previous =
        platform::SetChildRunObserver({[this](const std::string& program) { Begin(program); },
                                       KeepWindowAlive, [this]() { End(); }});
}

CChildRunIndicator::~CChildRunIndicator() {
    platform::SetChildRunObserver(previous);
}

void CChildRunIndicator::Begin(const std::string& program) {
    if (depth++ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (statusPane) {
            savedStatus = statusPane->text();
            statusPane->setText(
                QString("Running %1, please wait...").arg(QString::fromStdString(program)));
        }
    }
    KeepWindowAlive();
}

void CChildRunIndicator::End() {
    if (--depth > 0)
        return;
    if (statusPane)
        statusPane->setText(savedStatus);
    QApplication::restoreOverrideCursor();
}
