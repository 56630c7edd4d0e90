// Keeps the main window with the user while the program waits for a child program: a box
// names the running program and the time so far and offers Cancel, which stops the run;
// the windows repaint; the user's input to anything but the box is dropped, never kept to
// act after the run. The status bar names the program meanwhile. A run that is stopping
// (platform::WaitForStop) is waited for alike, its box saying that it stops.
#pragma once

#include "platform/process_runner.h"

#include <QPointer>

#include <functional>
#include <vector>

class QLabel;

class CChildRunIndicator {
public:
    // Reports runs in `statusPane`; installs itself as the runs' observer.
    explicit CChildRunIndicator(QLabel* statusPane);
    ~CChildRunIndicator(); // gives the previous observer back
    CChildRunIndicator(const CChildRunIndicator&) = delete;
    CChildRunIndicator& operator=(const CChildRunIndicator&) = delete;

    bool IsBusy() const { return depth > 0; }
    // Every run waited for is asked to end, as its Cancel asks; the waits go on until each
    // has ended.
    void StopAll();

private:
    void Wait(platform::ChildRunWatch& watch, const std::function<bool()>& ended);

    QPointer<QLabel> statusPane;
    int depth = 0;
    std::vector<platform::ChildRunWatch*> watches; // the runs waited for, innermost last
    platform::ChildRunObserver previous;
};
