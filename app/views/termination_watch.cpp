/*
 * Keeps the first signal read from the pipe as the one to end by, then either ends the process at
 * once or stops the runs and checks every 20 ms until ending is possible.
 */
#include "app/views/termination_watch.h"

#include "app/views/main_frame.h"
#include "platform/termination_pipe.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>

namespace {
constexpr int kSettleMilliseconds = 20;
}

CTerminationWatch::CTerminationWatch(CMainFrame* frame)
    : QObject(frame), frame(frame), pipe(platform::TakeTerminationsIntoPipe()) {
    if (pipe < 0)
        return;
    notifier = new QSocketNotifier(qintptr(pipe), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &CTerminationWatch::OnSignal);
    settle.setInterval(kSettleMilliseconds);
    connect(&settle, &QTimer::timeout, this, &CTerminationWatch::EndWhenSettled);
}

void CTerminationWatch::OnSignal() {
    const bool first = signal == 0;
    for (int taken = platform::NextTermination(pipe); taken != 0;
         taken = platform::NextTermination(pipe))
        if (signal == 0)
            signal = taken;
    // The pipe is drained on each wake-up, but later signals neither replace the first nor start a
    // second stop.
    if (!first || signal == 0)
        return;
    if (!frame->RunsGoOn())
        platform::EndBySignal(signal);
    settle.start();
    // A stop waited for here (the Preview's) keeps the event loop running meanwhile.
    frame->StopAllRuns();
}

void CTerminationWatch::EndWhenSettled() {
    if (frame->RunsGoOn())
        return;
    // One modal window is cancelled per tick, so the code that waited on it can return first.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    // Level 1 is the main loop; a higher level means a nested loop's caller has yet to finish.
    if (QThread::currentThread()->loopLevel() > 1)
        return;
    platform::EndBySignal(signal);
}
