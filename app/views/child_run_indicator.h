// Keeps the main window with the user while the program waits for a child program: a box
// names the running program and the time so far and offers Cancel, which stops the run;
// the windows repaint; the user's input to anything but the box is dropped, never kept to
// act after the run. The status bar names the program meanwhile.
#pragma once

#include "platform/process_runner.h"

#include <QPointer>

#include <functional>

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
    void Wait(platform::ChildRunWatch& watch, const std::function<bool()>& ended);

    QPointer<QLabel> statusPane;
    int depth = 0;
    platform::ChildRunObserver previous;
};
