/*
 * Shows a modal box and runs a nested event loop while a timer keeps retrying a folder, until a
 * try gives a final result, the user cancels or the time bound passes. The timer and the cancel
 * handler share one result code, which is also what the wait returns.
 */
#include "app/views/folder_wait_qt.h"

#include "platform/folder_lock.h"
#include "platform/folder_wait.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <cerrno>
#include <chrono>

namespace {

constexpr int kPollMilliseconds = 50;

int WaitWithEventsRunning(const std::string& text, const platform::FolderTry& tryOnce) {
    const auto end = std::chrono::steady_clock::now() + platform::FolderLockWaitBound();
    // EWOULDBLOCK doubles as "still waiting"; any other value ends the loop.
    int result = EWOULDBLOCK;
    QEventLoop loop;
    QProgressDialog box(QString::fromStdString(text), QStringLiteral("Cancel"), 0, 0,
                        QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(platform::APPLICATION_CAPTION));
    // No other action starts while this one waits; the windows still paint.
    box.setWindowModality(Qt::ApplicationModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(0);
    // Cancel, Escape and closing the box end the wait alike.
    QObject::connect(&box, &QProgressDialog::canceled, &loop, [&] {
        result = ECANCELED;
        loop.quit();
    });
    QTimer poll;
    poll.setInterval(kPollMilliseconds);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // A tick that comes after Cancel must not try again, or it could take the folder for a
        // wait that has already ended.
        if (result != EWOULDBLOCK)
            return;
        result = tryOnce();
        if (result == EWOULDBLOCK && std::chrono::steady_clock::now() >= end)
            result = ETIMEDOUT;
        if (result != EWOULDBLOCK)
            loop.quit();
    });
    box.show();
    poll.start();
    loop.exec();
    poll.stop();
    QObject::disconnect(&box, nullptr, &loop, nullptr);
    return result;
}

} // namespace

void InstallFolderWaitHandler() {
    platform::SetFolderWaitHook(WaitWithEventsRunning);
}
