// Keeps the main window alive while the program waits for a child program: the window
// repaints, shows the wait cursor and names the running program in the status bar. User
// input waits until the run has ended, so no other command starts meanwhile.
#pragma once

#include "platform/process_runner.h"

#include <QPointer>
#include <QString>

#include <string>

class QLabel;

class CChildRunIndicator {
public:
    // Reports runs in `statusPane`; installs itself as the runs' observer.
    explicit CChildRunIndicator(QLabel* statusPane);
    ~CChildRunIndicator(); // gives the previous observer back
    CChildRunIndicator(const CChildRunIndicator&) = delete;
    CChildRunIndicator& operator=(const CChildRunIndicator&) = delete;

    bool IsBusy() const { return depth > 0; }

private:
    void Begin(const std::string& program);
    void End();

    QPointer<QLabel> statusPane;
    QString savedStatus;
    int depth = 0;
    platform::ChildRunObserver previous;
};
